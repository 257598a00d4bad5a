// The main thread's release queue: releases of other threads wait for the main thread, and the
// references managed objects hold are counted, so that what no finalizer gave back is
// released at quit.
#include "Runtime/Threads/MainThreadReleaseQueue.h"
#include "Runtime/Threads/Thread.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct Counted
{
    int references = 0;
};

void ReleaseCounted(Counted* counted)
{
    --counted->references;
}

using CountedQueue = MainThreadReleaseQueue<Counted, &ReleaseCounted>;

// Releases the object on a thread of its own, as the managed finalizer does.
void ReleaseOnAnotherThread(CountedQueue& queue, Counted& counted)
{
    struct Work
    {
        CountedQueue* queue;
        Counted* counted;
    } work{&queue, &counted};
    Thread finalizer;
    finalizer.Run(
        [](void* data) -> void* {
            Work& w = *static_cast<Work*>(data);
            w.queue->Release(w.counted);
            return nullptr;
        },
        &work);
    finalizer.WaitForExit();
}

class MainThreadReleaseQueueTest : public ::testing::Test
{
protected:
    void SetUp() override { Thread::SetMainThreadID(Thread::GetCurrentThreadID()); }
    void TearDown() override { Thread::ClearMainThreadID(); }

    // Each object starts with the references its managed objects hold.
    void HoldAll(std::vector<Counted>& objects, int each)
    {
        for (Counted& counted : objects)
        {
            for (int i = 0; i < each; ++i)
            {
                ++counted.references;
                queue.Hold(&counted);
            }
        }
    }

    CountedQueue queue;
};
} // namespace

TEST_F(MainThreadReleaseQueueTest, OtherThreadsReleasesWaitForTheMainThread)
{
    std::vector<Counted> objects(2);
    HoldAll(objects, 1);
    queue.Release(&objects[0]);
    EXPECT_EQ(objects[0].references, 0);

    ReleaseOnAnotherThread(queue, objects[1]);
    EXPECT_EQ(objects[1].references, 1);
    // Given back, so no longer held, even before the main thread made the release.
    EXPECT_EQ(queue.GetHeldCount(), 0);
    queue.ProcessPending();
    EXPECT_EQ(objects[1].references, 0);
}

TEST_F(MainThreadReleaseQueueTest, AtQuitEveryReferenceStillHeldIsReleasedOnce)
{
    // Three objects held twice each: one gives both back, one gives one back from the
    // finalizer's thread, one is never given back.
    std::vector<Counted> objects(3);
    HoldAll(objects, 2);
    queue.Release(&objects[0]);
    queue.Release(&objects[0]);
    ReleaseOnAnotherThread(queue, objects[1]);
    EXPECT_EQ(queue.GetHeldCount(), 3);

    queue.ReleaseAllHeld();
    for (const Counted& counted : objects)
        EXPECT_EQ(counted.references, 0);
    EXPECT_EQ(queue.GetHeldCount(), 0);
    // Nothing is released twice by a second quit.
    queue.ReleaseAllHeld();
    for (const Counted& counted : objects)
        EXPECT_EQ(counted.references, 0);
}
