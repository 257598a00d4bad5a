// An asynchronous operation that the preload manager's loading thread performs, with an
// optional step on the main thread afterwards.
#pragma once

#include "Runtime/Misc/AsyncOperation.h"

#include <atomic>

class PreloadManagerOperation : public AsyncOperation
{
public:
    bool IsDone() override { return m_Done.load(std::memory_order_acquire); }
    float GetProgress() override { return m_Progress.load(std::memory_order_acquire); }
    int GetPriority() override { return m_Priority.load(std::memory_order_relaxed); }
    void SetPriority(int priority) override { m_Priority.store(priority, std::memory_order_relaxed); }

    // Runs on the loading thread.
    virtual void Perform() = 0;
    // Runs on the main thread after Perform when HasIntegrateMainThread answers true; the
    // loading thread waits for it.
    virtual void IntegrateMainThread() {}
    virtual bool HasIntegrateMainThread() { return false; }
    // True makes the preload manager's frame step wait until every queued operation is done.
    virtual bool MustCompleteNextFrame() { return false; }

protected:
    // Done and progress are read on the main thread without a lock: they are published with
    // release stores.
    void SetDone(bool done) { m_Done.store(done, std::memory_order_release); }
    void SetProgress(float progress) { m_Progress.store(progress, std::memory_order_release); }

private:
    std::atomic<int> m_Priority{0};
    std::atomic<bool> m_Done{false};
    std::atomic<float> m_Progress{0.0F};
};
