// Releases handed over by other threads (the managed runtime's finalizer thread) to the main
// thread, which owns the released objects: queued from anywhere, run by the main thread. The
// queue also counts the references that managed objects hold, so that the engine's quit can
// release those whose finalizers never ran (the runtime does not finalize what is alive when
// it stops).
#pragma once

#include <atomic>
#include <unordered_map>
#include <vector>

#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Thread.h"

template <class T, void (*kRelease)(T*)> class MainThreadReleaseQueue
{
public:
    // A reference that a managed object now holds; it comes back through Release.
    void Hold(T* object)
    {
        if (object == nullptr)
            return;
        Mutex::AutoLock lock(m_Mutex);
        ++m_Held[object];
    }

    // Releases at once on the main thread; queues from any other thread. A reference a managed
    // object held is no longer counted as held.
    void Release(T* object)
    {
        if (object == nullptr)
            return;
        {
            Mutex::AutoLock lock(m_Mutex);
            ForgetOneHeld(object);
            if (!Thread::CurrentThreadIsMainThread())
            {
                m_Pending.push_back(object);
                m_HasPending.store(true, std::memory_order_release);
                return;
            }
        }
        kRelease(object);
    }

    // Main thread: runs the queued releases, outside the lock so that a release may queue more.
    // Called every frame; with nothing queued it returns without taking the lock. A release
    // queued while this runs is run by the next call, as it would be behind the lock.
    void ProcessPending()
    {
        if (!m_HasPending.load(std::memory_order_acquire))
            return;
        std::vector<T*> pending;
        {
            Mutex::AutoLock lock(m_Mutex);
            m_HasPending.store(false, std::memory_order_relaxed);
            if (m_Pending.empty())
                return;
            pending.swap(m_Pending);
        }
        for (T* object : pending)
            kRelease(object);
    }

    // Main thread, at quit, once the managed runtime has stopped and no finalizer can run any
    // more: the queued releases, then every reference managed objects still held.
    void ReleaseAllHeld()
    {
        ProcessPending();
        std::unordered_map<T*, int> held;
        {
            Mutex::AutoLock lock(m_Mutex);
            held.swap(m_Held);
        }
        for (const auto& [object, count] : held)
        {
            for (int i = 0; i < count; ++i)
                kRelease(object);
        }
    }

    int GetHeldCount() const
    {
        Mutex::AutoLock lock(m_Mutex);
        int count = 0;
        for (const auto& entry : m_Held)
            count += entry.second;
        return count;
    }

private:
    void ForgetOneHeld(T* object)
    {
        auto found = m_Held.find(object);
        if (found != m_Held.end() && --found->second == 0)
            m_Held.erase(found);
    }

    mutable Mutex m_Mutex;
    std::vector<T*> m_Pending;
    // Set under the lock with every queued release, cleared under it when they are taken.
    std::atomic<bool> m_HasPending{false};
    std::unordered_map<T*, int> m_Held;
};
