// POSIX thread-specific key wrapper.
#include "Runtime/Threads/ThreadSpecificValue.h"

#include "Runtime/Utilities/LogAssert.h"

ThreadSpecificValue::ThreadSpecificValue()
{
    // The key has no destructor, so nothing is freed when a thread ends and whoever stored a
    // pointer still owns its target.
    const int rc = pthread_key_create(&m_Key, nullptr);
    if (rc != 0)
        LogMessage("rc != 0", 0, "Runtime/Threads/ThreadSpecificValue", __LINE__, kLogEngineError, 0, 0);
}

ThreadSpecificValue::~ThreadSpecificValue()
{
    // Deleting the key drops the stored pointers without any cleanup of their targets.
    const int rc = pthread_key_delete(m_Key);
    if (rc != 0)
        LogMessage("rc != 0", 0, "Runtime/Threads/ThreadSpecificValue", __LINE__, kLogEngineError, 0, 0);
}

void* ThreadSpecificValue::GetValue() const
{
    return pthread_getspecific(m_Key);
}

void ThreadSpecificValue::SetValue(void* value)
{
    pthread_setspecific(m_Key, value);
}
