// The one-slot hand-over of frame requests between the pacing thread and the main thread.
#include "PlatformDependent/iPhonePlayer/MainThreadDispatcher.h"

#include <chrono>

// Passes one frame request at a time between two threads through a pending flag, under one mutex
// and condition variable. PerformAndWait sets the flag, WaitForRequest sees it without clearing
// it, and FinishRequest clears it to release the requester. Close is final and wakes both sides.
bool MainThreadDispatcher::PerformAndWait()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    if (m_Closed)
        return false;
    m_Pending = true;
    m_Changed.notify_all();
    m_Changed.wait(lock, [this] { return !m_Pending || m_Closed; });
    return !m_Closed;
}

bool MainThreadDispatcher::WaitForRequest(double timeoutSeconds)
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    // The condition is checked again on each wake-up, so spurious ones do no harm.
    m_Changed.wait_for(lock, std::chrono::duration<double>(timeoutSeconds), [this] { return m_Pending || m_Closed; });
    return m_Pending && !m_Closed;
}

void MainThreadDispatcher::FinishRequest()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Pending = false;
    m_Changed.notify_all();
}

void MainThreadDispatcher::Close()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Closed = true;
    m_Pending = false;
    m_Changed.notify_all();
}
