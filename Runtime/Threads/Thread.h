// A worker thread that runs one entry function with an engine priority
// (0 lowest, 1 below normal, 2 normal, 4 high).
#pragma once

#include <atomic>
#include <pthread.h>

class Thread
{
public:
    using EntryFunction = void* (*)(void* userData);

    Thread();
    ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Starts the entry function on a new thread and applies the stored priority.
    void Run(EntryFunction entry, void* userData);
    // Asks the entry function to quit, then joins the thread.
    void WaitForExit();
    // Cancels the thread inside its CancellableScope (its quit flag is raised too) and joins
    // it; elsewhere the worker runs on with cancellation off. A thread that cannot be
    // stopped (or that kills itself) is reported as "Error canceling thread".
    void Kill();
    void SetPriority(int priority);

    bool IsRunning() const { return m_Running.load(std::memory_order_acquire); }
    bool IsQuitSignaled() const { return m_QuitRequested.load(std::memory_order_acquire); }
    int GetPriority() const { return m_Priority; }
    int GetDefaultPriority() const { return m_DefaultPriority; }

    static void Sleep(double seconds);
    static pthread_t GetCurrentThreadID() { return pthread_self(); }
    static bool IsCurrentThread(pthread_t thread) { return pthread_equal(thread, pthread_self()) != 0; }

    // The main thread is recorded once at engine start; until then no thread is the main thread.
    static void SetMainThreadID(pthread_t thread);
    static void ClearMainThreadID();
    static bool CurrentThreadIsMainThread();

    // Thread::Sleep's split of a duration into the whole seconds and nanoseconds it sleeps.
    static void SplitSleepDuration(double seconds, long& wholeSeconds, long& nanoseconds);

private:
    static void* RunThreadWrapper(void* self);
    void ApplyPriority(int priority);
    // Joins a joinable thread; a failed join is logged with the message and leaves the thread
    // joinable, since it was not joined.
    void Join(const char* failureMessage = "Error joining threads");
    // Raises the quit flag of a running thread and joins it.
    void StopAndJoin(const char* failureMessage);

    pthread_t m_Thread{};
    int m_DefaultPriority = 0;
    void* m_UserData = nullptr;
    EntryFunction m_EntryPoint = nullptr;
    std::atomic<bool> m_Running{false};
    std::atomic<bool> m_QuitRequested{false};
    // A created thread stays joinable after its entry function returned; it is joined by
    // WaitForExit, or before the object runs again or is destroyed, so no thread is leaked.
    bool m_Joinable = false;
    int m_Priority = 2;
};
