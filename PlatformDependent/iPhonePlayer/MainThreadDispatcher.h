// Hands a frame request from the pacing thread to the main thread, which runs it between the
// host's events; the requester waits until the main thread has run it.
#pragma once

#include <condition_variable>
#include <mutex>

class MainThreadDispatcher
{
public:
    // Pacing thread: waits until the main thread ran the request; false once closed.
    bool PerformAndWait();
    // Main thread: whether a request waits, for up to the timeout; the caller then runs the
    // frame and calls FinishRequest.
    bool WaitForRequest(double timeoutSeconds);
    void FinishRequest();
    // Refuses further requests and releases a waiting requester.
    void Close();

private:
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    bool m_Pending = false;
    bool m_Closed = false;
};
