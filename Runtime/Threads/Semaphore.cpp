// Named POSIX semaphore wrapper.
#include "Runtime/Threads/Semaphore.h"

#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StringUtility.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace
{
// Creates and drives a counting semaphore whose name matters only while it is being opened. Create
// draws a fresh name from a process-wide counter guarded by its own mutex, opens the semaphore and
// unlinks the name. Signal and WaitForSignal then work through the handle until Destroy closes it.
struct SemaphoreNameCounter
{
    Mutex mutex;
    char first = '0';
    char second = '0';
};

SemaphoreNameCounter& GetNameCounter()
{
    static SemaphoreNameCounter counter;
    return counter;
}
} // namespace

Semaphore::~Semaphore()
{
    Destroy();
}

std::string Semaphore::FormatSemaphoreName(int processID, char first, char second)
{
    char name[32];
    snprintf(name, sizeof(name), "%d-%c%c", processID, first, second);
    return name;
}

std::string Semaphore::GenerateSemaphoreName()
{
    SemaphoreNameCounter& counter = GetNameCounter();
    Mutex::AutoLock lock(counter.mutex);
    ++counter.second;
    // The first name ends in "01"; after "0z" comes "10". The range runs through the ASCII
    // punctuation between digits and letters, but '/' lies below '0' and never appears.
    if (counter.second > 'z')
    {
        counter.second = '0';
        ++counter.first;
    }
    return FormatSemaphoreName(static_cast<int>(getpid()), counter.first, counter.second);
}

void Semaphore::ReportFailure(const char* action)
{
    // Reads errno, so call this straight after the failing call.
    LogMessageString(FormatToString("Failed to %s a semaphore (errno:%d)\n", action, errno), 0,
                     "Runtime/Threads/Semaphore", __LINE__, kLogEngineError, 0, 0);
}

bool Semaphore::Create()
{
    Destroy();
    // POSIX names need a leading slash; the exclusive create refuses a leftover.
    const std::string name = "/" + GenerateSemaphoreName();
    // The count starts at 0, so a wait blocks until the first Signal.
    sem_t* semaphore = sem_open(name.c_str(), O_CREAT | O_EXCL, 0600, 0);
    // Failure is SEM_FAILED, not null, so it must not reach m_Semaphore, which IsValid compares
    // with null.
    if (semaphore == SEM_FAILED)
    {
        ReportFailure("open");
        return false;
    }
    sem_unlink(name.c_str());
    m_Semaphore = semaphore;
    return true;
}

void Semaphore::Signal()
{
    if (m_Semaphore == nullptr)
    {
        // No system call has failed here, so errno is set for the report.
        errno = EBADF;
        ReportFailure("post to");
        return;
    }
    if (sem_post(m_Semaphore) != 0)
        ReportFailure("post to");
}

void Semaphore::WaitForSignal()
{
    if (m_Semaphore == nullptr)
    {
        errno = EBADF;
        ReportFailure("wait on");
        return;
    }
    while (sem_wait(m_Semaphore) != 0)
    {
        // A signal handler can interrupt the wait, which is then retried; other errors return
        // without a signal having been received.
        if (errno != EINTR)
        {
            ReportFailure("wait on");
            return;
        }
    }
}

void Semaphore::Destroy()
{
    if (m_Semaphore == nullptr)
        return;
    if (sem_close(m_Semaphore) != 0)
        ReportFailure("close");
    m_Semaphore = nullptr;
}
