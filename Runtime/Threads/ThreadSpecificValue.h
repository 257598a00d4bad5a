// A pointer-sized value that each thread sees on its own, null until the thread sets it.
#pragma once

#include <pthread.h>

class ThreadSpecificValue
{
public:
    ThreadSpecificValue();
    ~ThreadSpecificValue();
    ThreadSpecificValue(const ThreadSpecificValue&) = delete;
    ThreadSpecificValue& operator=(const ThreadSpecificValue&) = delete;

    void* GetValue() const;
    void SetValue(void* value);

private:
    pthread_key_t m_Key;
};
