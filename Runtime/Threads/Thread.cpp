// POSIX thread wrapper with engine priorities.
#include "Runtime/Threads/Thread.h"

#include "Runtime/Utilities/LogAssert.h"

#include <cerrno>
#include <cmath>
#include <ctime>

namespace
{
struct MainThreadRecord
{
    std::atomic<bool> isSet{false};
    pthread_t handle{};
};

MainThreadRecord& GetMainThreadRecord()
{
    static MainThreadRecord record;
    return record;
}

// Unprivileged processes often cannot change scheduling parameters; say so once.
void ReportPriorityFailure(const char* call, int result)
{
    static std::atomic<bool> reported{false};
    if (!reported.exchange(true))
        LogMessage(call, result, "Runtime/Threads/Thread", __LINE__, kLogEngineError, 0, 0);
}
} // namespace

Thread::Thread() = default;

Thread::~Thread()
{
    if (IsRunning())
    {
        PrintConsole("***Thread was not cleaned up!***\n");
        return;
    }
    Join();
}

void Thread::Join(const char* failureMessage)
{
    if (!m_Joinable)
        return;
    const int joined = pthread_join(m_Thread, nullptr);
    if (joined != 0)
    {
        LogMessage(failureMessage, joined, "Runtime/Threads/Thread", __LINE__, kLogEngineError, 0, 0);
        return;
    }
    m_Joinable = false;
}

void* Thread::RunThreadWrapper(void* self)
{
    // Nothing cancels the worker outside the cancellable scopes it opens itself.
    pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, nullptr);
    Thread* thread = static_cast<Thread*>(self);
    // Clears the running flag when the entry function returns and when a cancellation unwinds it.
    struct FinishedMark
    {
        Thread* thread;
        ~FinishedMark()
        {
            thread->m_Running.store(false, std::memory_order_seq_cst);
            std::atomic_thread_fence(std::memory_order_seq_cst);
        }
    } finished{thread};
    return thread->m_EntryPoint(thread->m_UserData);
}

void Thread::Run(EntryFunction entry, void* userData)
{
    // A thread that ran before and finished on its own is joined before the object is reused.
    Join();
    m_EntryPoint = entry;
    m_UserData = userData;
    m_QuitRequested.store(false, std::memory_order_release);
    m_Running.store(true, std::memory_order_release);
    const int created = pthread_create(&m_Thread, nullptr, RunThreadWrapper, this);
    if (created != 0)
    {
        m_Running.store(false, std::memory_order_release);
        LogMessage("pthread_create(&thread, NULL, RunThreadWrapper, this)", created, "Runtime/Threads/Thread", __LINE__,
                   kLogEngineError, 0, 0);
        return;
    }
    m_Joinable = true;

    // A short entry point may already have returned: the scheduler then no longer knows the
    // thread (ESRCH), which is not a failure, and there is no priority left to apply.
    int policy = 0;
    sched_param param{};
    const int result = pthread_getschedparam(m_Thread, &policy, &param);
    if (result == ESRCH)
        return;
    if (result != 0)
        LogMessage("pthread_getschedparam(thread, &policy, &param)", result, "Runtime/Threads/Thread", __LINE__,
                   kLogEngineError, 0, 0);
    else
        m_DefaultPriority = param.sched_priority;

    // A priority stored before the thread started takes effect now.
    if (m_Priority != 2)
        ApplyPriority(m_Priority);
}

void Thread::SetPriority(int priority)
{
    if (IsRunning() && priority != m_Priority)
        ApplyPriority(priority);
    m_Priority = priority;
}

void Thread::ApplyPriority(int priority)
{
    int policy = 0;
    sched_param param{};
    const int result = pthread_getschedparam(m_Thread, &policy, &param);
    if (result == ESRCH)
        return;
    if (result != 0)
    {
        ReportPriorityFailure("pthread_getschedparam(thread, &policy, &param)", result);
        return;
    }
    const int minimum = sched_get_priority_min(policy);
    const int maximum = sched_get_priority_max(policy);
    switch (priority)
    {
    case 1:
        param.sched_priority = minimum + (m_DefaultPriority - minimum) / 2;
        break;
    case 2:
        param.sched_priority = m_DefaultPriority;
        break;
    case 4:
        param.sched_priority = maximum;
        break;
    default:
        param.sched_priority = minimum;
        break;
    }
    const int set = pthread_setschedparam(m_Thread, policy, &param);
    if (set != 0 && set != ESRCH)
        ReportPriorityFailure("pthread_setschedparam(thread, policy, &param)", set);
}

void Thread::WaitForExit()
{
    StopAndJoin("Error joining threads");
}

void Thread::StopAndJoin(const char* failureMessage)
{
    if (!IsRunning())
    {
        // Finished on its own: nothing to stop, but the thread still has to be joined.
        Join(failureMessage);
        return;
    }
    m_QuitRequested.store(true, std::memory_order_release);
    Join(failureMessage);
    if (IsRunning())
        LogMessage("Thread shouldn't be running anymore", 0, "Runtime/Threads/Thread", __LINE__, kLogEngineError, 0, 0);
    m_Running.store(false, std::memory_order_release);
}

void Thread::Kill()
{
    if (IsRunning())
    {
        // A thread cannot wait for its own end.
        if (IsCurrentThread(m_Thread))
        {
            LogMessage("Error canceling thread", 0, "Runtime/Threads/Thread", __LINE__, kLogEngineError, 0, 0);
            return;
        }
        m_QuitRequested.store(true, std::memory_order_release);
        const int cancelled = pthread_cancel(m_Thread);
        if (cancelled != 0)
            LogMessage("Error canceling thread", cancelled, "Runtime/Threads/Thread", __LINE__, kLogEngineError, 0, 0);
    }
    StopAndJoin("Error canceling thread");
}

void Thread::SplitSleepDuration(double seconds, long& wholeSeconds, long& nanoseconds)
{
    const float value = static_cast<float>(seconds);
    const float whole = std::floor(value);
    wholeSeconds = static_cast<long>(whole);
    const long microseconds = static_cast<long>((value - whole) * 1000000.0f);
    nanoseconds = microseconds * 1000;
}

void Thread::Sleep(double seconds)
{
    if (!(seconds > 0.0))
        return;
    long wholeSeconds = 0;
    long nanoseconds = 0;
    SplitSleepDuration(seconds, wholeSeconds, nanoseconds);
    timespec request{wholeSeconds, nanoseconds};
    timespec remaining{};
    while (nanosleep(&request, &remaining) == -1 && errno == EINTR)
        request = remaining;
}

void Thread::SetMainThreadID(pthread_t thread)
{
    MainThreadRecord& record = GetMainThreadRecord();
    record.handle = thread;
    record.isSet.store(true, std::memory_order_release);
}

void Thread::ClearMainThreadID()
{
    GetMainThreadRecord().isSet.store(false, std::memory_order_release);
}

bool Thread::CurrentThreadIsMainThread()
{
    const MainThreadRecord& record = GetMainThreadRecord();
    return record.isSet.load(std::memory_order_acquire) && IsCurrentThread(record.handle);
}
