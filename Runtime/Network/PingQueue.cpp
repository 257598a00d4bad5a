// The ping worker and its queue.
#include "Runtime/Network/PingQueue.h"

#include "Runtime/Network/PingTime.h"

PingQueue::~PingQueue()
{
    Shutdown();
}

void PingQueue::QueuePing(PingTime& record)
{
    // The reference is taken on both paths. ReleaseFinished gives it back for a record that was
    // started, Shutdown for one still queued.
    record.Retain();
    if (m_PingThread.IsRunning())
    {
        m_PendingPings.push_back(&record);
        return;
    }
    Start(record);
}

void PingQueue::Update()
{
    if (m_PingThread.IsRunning())
        return;
    // This comes before the test for an empty queue, so the last record is released even when no
    // ping follows it.
    ReleaseFinished();
    if (m_PendingPings.empty())
        return;
    PingTime* next = m_PendingPings.front();
    m_PendingPings.pop_front();
    Start(*next);
}

void PingQueue::Shutdown()
{
    // The worker uses m_Current, so it is stopped before that record's reference is dropped.
    m_PingThread.Kill();
    ReleaseFinished();
    for (PingTime* record : m_PendingPings)
        record->Release();
    m_PendingPings.clear();
}

void PingQueue::Start(PingTime& record)
{
    // QueuePing can get here before Update has released the previous record; overwriting m_Current
    // without this would leak its reference.
    ReleaseFinished();
    m_Current = &record;
    m_PingThread.Run(&PingThreadEntry, this);
}

void PingQueue::ReleaseFinished()
{
    if (m_Current == nullptr)
        return;
    m_Current->Release();
    m_Current = nullptr;
}

void* PingQueue::PingThreadEntry(void* queue)
{
    // m_Current stays set until the worker is idle again.
    const PingQueue& self = *static_cast<PingQueue*>(queue);
    self.m_Ping(*self.m_Current);
    return nullptr;
}
