// A reference count guarded by a mutex of its own, for objects that more than one thread holds
// (the main thread and the loading thread, a download and its stream).
#pragma once

#include "Runtime/Threads/Mutex.h"

class RefCounter
{
public:
    explicit RefCounter(int count = 0) : m_Counter(count) {}
    RefCounter(const RefCounter&) = delete;
    RefCounter& operator=(const RefCounter&) = delete;

    // The count after the change.
    int Retain()
    {
        Mutex::AutoLock lock(m_Mutex);
        return ++m_Counter;
    }
    int Release()
    {
        Mutex::AutoLock lock(m_Mutex);
        return --m_Counter;
    }
    int GetCount()
    {
        Mutex::AutoLock lock(m_Mutex);
        return m_Counter;
    }
    // Held around decisions that must see the count unchanged (recursive).
    Mutex& GetMutex() { return m_Mutex; }

private:
    int m_Counter;
    Mutex m_Mutex;
};
