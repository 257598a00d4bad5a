// The pacing thread's sleep after a frame, and its hand-over of frames to the main thread.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

#include "PlatformDependent/iPhonePlayer/FramePacer.h"
#include "PlatformDependent/iPhonePlayer/MainThreadDispatcher.h"

namespace
{
TEST(FramePacerTest, SleepsWhatIsLeftOfTheFrameIntervalAndOneMillisecondAfterAnOverrun)
{
    struct Case
    {
        double frameSeconds;
        double sleep;
    };
    const Case cases[] = {
        {0.0, 1.0 / 30.0},
        {0.010, 1.0 / 30.0 - 0.010},
        {1.0 / 30.0, 0.0},
        // Overruns of up to a millisecond are not followed by any sleep...
        {0.0335, 0.0},
        {1.0 / 30.0 + 0.00099, 0.0},
        // ... longer ones by one millisecond, however long the frame was.
        {1.0 / 30.0 + 0.00101, 0.001},
        {0.040, 0.001},
        {2.0, 0.001},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(FramePacingSleepSeconds(c.frameSeconds), c.sleep, 1e-12) << c.frameSeconds;
}

struct PacedFrames
{
    MainThreadDispatcher dispatcher;
    std::atomic<int> requests{0};
};

bool RequestOneFrame(void* userData)
{
    auto* paced = static_cast<PacedFrames*>(userData);
    ++paced->requests;
    return paced->dispatcher.PerformAndWait();
}

TEST(FramePacerTest, WaitsForEachFrameAndStopsWhenTheMainThreadTakesNoMore)
{
    PacedFrames paced;
    FramePacer pacer;
    pacer.Start(&RequestOneFrame, &paced);
    int served = 0;
    while (served < 3)
    {
        if (paced.dispatcher.WaitForRequest(1.0))
        {
            // The requester is still waiting for this frame: no second request meanwhile.
            EXPECT_EQ(paced.requests.load(), served + 1);
            ++served;
            paced.dispatcher.FinishRequest();
        }
    }
    paced.dispatcher.Close();
    pacer.Stop();
    EXPECT_LE(paced.requests.load(), 4);
}
TEST(FramePacerTest, UnpacedFramesFollowEachOtherWithoutSleeping)
{
    PacedFrames paced;
    FramePacer pacer;
    pacer.Start(&RequestOneFrame, &paced, false);
    const auto start = std::chrono::steady_clock::now();
    int served = 0;
    while (served < 60 && paced.dispatcher.WaitForRequest(1.0))
    {
        ++served;
        paced.dispatcher.FinishRequest();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    paced.dispatcher.Close();
    pacer.Stop();
    EXPECT_EQ(served, 60);
    // Paced, 60 frames take two seconds.
    EXPECT_LT(seconds, 1.0);
}
} // namespace
