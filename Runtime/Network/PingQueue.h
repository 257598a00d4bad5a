// The network manager's pings: one worker thread runs them one at a time; pings asked for while
// it runs wait in a queue and start on a later frame.
#pragma once

#include <deque>

#include "Runtime/Network/PingTime.h"
#include "Runtime/Threads/Thread.h"

class PingQueue
{
public:
    // What the worker runs for each ping: the ICMP echo of PingThreadMain, or a stand-in.
    using PingFunction = void (*)(PingTime& record);
    explicit PingQueue(PingFunction ping = &PingThreadMain) : m_Ping(ping) {}
    ~PingQueue();
    PingQueue(const PingQueue&) = delete;
    PingQueue& operator=(const PingQueue&) = delete;

    // Starts the ping at once when no ping runs, else queues it. The queue keeps the record alive
    // until the worker is done with it.
    void QueuePing(PingTime& record);
    // Once per frame: when the worker is idle, starts the next queued ping.
    void Update();
    // Cancels a running ping (it stays not done) and forgets the queued ones; returns at once
    // while the ping waits for its answer.
    void Shutdown();

    bool IsPingRunning() const { return m_PingThread.IsRunning(); }
    size_t GetPendingCount() const { return m_PendingPings.size(); }

private:
    void Start(PingTime& record);
    void ReleaseFinished();
    static void* PingThreadEntry(void* queue);

    std::deque<PingTime*> m_PendingPings;
    // The record the worker has, or had last; released once the worker is idle.
    PingTime* m_Current = nullptr;
    PingFunction m_Ping;
    Thread m_PingThread;
};
