// Releases handed over by other threads (the managed runtime's finalizer thread) to the main
// thread, which owns the released objects: queued from anywhere, run by the main thread.
#pragma once

#include <vector>

#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Thread.h"

template <class T, void (*kRelease)(T*)> class MainThreadReleaseQueue
{
public:
    // Releases at once on the main thread; queues from any other thread.
    void Release(T* object)
    {
        if (object == nullptr)
            return;
        if (Thread::CurrentThreadIsMainThread())
        {
            kRelease(object);
            return;
        }
        Mutex::AutoLock lock(m_Mutex);
        m_Pending.push_back(object);
    }

    // Main thread: runs the queued releases, outside the lock so that a release may queue more.
    void ProcessPending()
    {
        std::vector<T*> pending;
        {
            Mutex::AutoLock lock(m_Mutex);
            if (m_Pending.empty())
                return;
            pending.swap(m_Pending);
        }
        for (T* object : pending)
            kRelease(object);
    }

private:
    Mutex m_Mutex;
    std::vector<T*> m_Pending;
};
