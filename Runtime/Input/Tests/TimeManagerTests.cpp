#include "Runtime/BaseClasses/Tests/FieldListTestSupport.h"
#include "Runtime/BaseClasses/Tests/TestLogRecorder.h"
#include "Runtime/Input/FixedStepClock.h"
#include "Runtime/Input/MonotonicClock.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Input/WorldPlaying.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
constexpr double kTolerance = 1e-6;

// A time manager reading a fixed-step clock that starts at 10 s of real time.
class TimeManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Clock.SetTime(10.0);
        SetRealTimeClock(&m_Clock);
        m_Time = static_cast<TimeManager*>(Object::Produce(ClassID::TimeManager, 0, nullptr, kCreateObjectDefault));
    }
    void TearDown() override
    {
        DestroyObjectNow(m_Time);
        SetRealTimeClock(nullptr);
    }

    void Frame(double realSeconds)
    {
        m_Clock.AdvanceBy(realSeconds);
        m_Time->Update();
    }
    // The first update moves nothing, the second the default 0.02 × scale: past both.
    void PassStartFrames()
    {
        Frame(0.0);
        Frame(0.0);
    }
    double FrameTime() const { return m_Time->GetDynamicState().currentTime; }

    // Runs the fixed-step loop as the player loop does; answers the fixed times seen.
    std::vector<double> FixedSteps()
    {
        std::vector<double> times;
        while (m_Time->StepFixedTime())
        {
            EXPECT_TRUE(m_Time->IsInsideFixedStep());
            EXPECT_EQ(m_Time->GetCurTime(), m_Time->GetFixedTime());
            times.push_back(m_Time->GetFixedTime());
            if (times.size() > 100000)
                break;
        }
        EXPECT_EQ(m_Time->GetCurTime(), FrameTime());
        return times;
    }

    FixedStepClock m_Clock;
    TimeManager* m_Time = nullptr;
};
} // namespace

TEST_F(TimeManagerTest, AfterARestartTheFirstFrameStandsStillAndTheSecondTakesTheDefaultStep)
{
    EXPECT_EQ(m_Time->GetDeltaTime(), 0.02f);
    EXPECT_EQ(m_Time->GetInvDeltaTime(), 50.0f);
    m_Time->SetTimeScale(0.5f);
    Frame(0.3);
    EXPECT_EQ(FrameTime(), 0.0);
    EXPECT_EQ(m_Time->GetFrameCount(), 1);
    Frame(0.3);
    EXPECT_NEAR(FrameTime(), 0.01, kTolerance);
    EXPECT_NEAR(m_Time->GetSmoothDeltaTime(), 0.2 * 0.01, kTolerance);
    // From here on real time, measured from the end of the default step.
    Frame(0.1);
    EXPECT_NEAR(FrameTime(), 0.01 + 0.05, kTolerance);
    EXPECT_EQ(m_Time->GetRenderFrameCount(), 3);

    // Unpausing discards the paused time once more.
    m_Time->UseDefaultDeltaNextFrame();
    Frame(30.0);
    EXPECT_NEAR(FrameTime(), 0.07, kTolerance);

    SetWorldPlaying(false);
    m_Time->RestartClocks();
    EXPECT_EQ(m_Time->GetDeltaTime(), 0.0f);
    EXPECT_EQ(m_Time->GetFrameCount(), 0);
    SetWorldPlaying(true);
}

TEST_F(TimeManagerTest, FramesFollowRealTimeWithScaleClampsAndTheMinimumStep)
{
    struct Case
    {
        const char* what;
        float scale;
        int32_t captureFramerate;
        double realStep;
        double expectedStep;
    };
    const Case cases[] = {
        {"unscaled frame", 1.0f, 0, 0.25, 0.25},
        {"a stall is clamped to the maximum step", 1.0f, 0, 0.5, 1.0 / 3.0},
        {"the clamp is scaled", 2.0f, 0, 0.5, 2.0 / 3.0},
        {"a scaled frame", 2.0f, 0, 0.01, 0.02},
        {"the minimum step is not scaled", 2.0f, 0, 0.000001, 0.00001},
        {"a captured frame ignores real time", 1.0f, 30, 5.0, 1.0 / 30.0},
        {"the captured step is scaled", 0.5f, 30, 0.0, 0.5 / 30.0},
        {"a zero scale stands still", 0.0f, 0, 5.0, 0.0},
    };
    PassStartFrames();
    for (const Case& c : cases)
    {
        m_Time->SetTimeScale(c.scale);
        m_Time->SetCaptureFramerate(c.captureFramerate);
        const double before = FrameTime();
        Frame(c.realStep);
        EXPECT_NEAR(FrameTime() - before, c.expectedStep, kTolerance) << c.what;
        EXPECT_NEAR(m_Time->GetDeltaTime(), c.expectedStep, kTolerance) << c.what;
        // The next frame is measured from this one's end, so the game clock never catches up.
        EXPECT_NEAR(m_Clock.GetTimeSinceStartup() - m_Time->GetZeroTime(), FrameTime(), kTolerance) << c.what;
    }
}

TEST_F(TimeManagerTest, AnUnscaledFrameIsRealTimeMinusZeroTimeExactly)
{
    PassStartFrames();
    const double zero = m_Time->GetZeroTime();
    Frame(0.125);
    EXPECT_EQ(FrameTime(), m_Clock.GetTimeSinceStartup() - zero);
    EXPECT_EQ(m_Time->GetZeroTime(), zero);
    EXPECT_EQ(m_Time->GetDeltaTime(), 0.125f);
    EXPECT_EQ(m_Time->GetInvDeltaTime(), 8.0f);
}

TEST_F(TimeManagerTest, FixedStepsRunAtFixedTimesBelowTheFrameClock)
{
    // The first fixed step after a reset runs at 0 even before the frame clock moves.
    Frame(0.0);
    EXPECT_EQ(FixedSteps(), (std::vector<double>{0.0}));
    Frame(0.0);
    Frame(0.03);
    ASSERT_NEAR(FrameTime(), 0.05, kTolerance);
    const std::vector<double> steps = FixedSteps();
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_NEAR(steps[0], 0.02, kTolerance);
    EXPECT_NEAR(steps[1], 0.04, kTolerance);
    Frame(0.009);
    EXPECT_TRUE(FixedSteps().empty());
    Frame(0.002);
    EXPECT_EQ(FixedSteps().size(), 1u);
    EXPECT_FALSE(m_Time->IsInsideFixedStep());
}

TEST_F(TimeManagerTest, ALongFrameRunsOnlyTheStepsOfTheClampedFrameAndNoneAtScaleZero)
{
    Frame(0.0);
    FixedSteps();
    Frame(0.0);
    FixedSteps();
    // A ten-second stall advances the frame by the maximum step: 1/3 s holds 16 steps of 0.02
    // after the one at 0.02 that the default frame already covered.
    Frame(10.0);
    EXPECT_EQ(FixedSteps().size(), 16u);

    m_Time->SetTimeScale(0.0f);
    Frame(10.0);
    EXPECT_EQ(m_Time->GetDeltaTime(), 0.0f);
    EXPECT_TRUE(FixedSteps().empty());

    // A large step with a large maximum stays bounded by the maximum as well.
    m_Time->SetTimeScale(1.0f);
    m_Time->SetFixedDeltaTime(0.0001f);
    m_Time->SetMaximumDeltaTime(1.0f);
    const double fixedBefore = m_Time->GetFixedTime();
    Frame(60.0);
    const double expected = (FrameTime() - fixedBefore) / 0.0001;
    EXPECT_NEAR(static_cast<double>(FixedSteps().size()), expected, 1.0);
}

// A negative scale runs the frame clock back by scale × the real frame: the delta is negative,
// its reciprocal the safe 1, and no fixed step runs (the fixed clock stays where it was) until
// the frame clock has passed the fixed clock again.
TEST_F(TimeManagerTest, ANegativeScaleRunsTheFrameClockBackAndHoldsTheFixedSteps)
{
    PassStartFrames();
    FixedSteps();
    Frame(0.1);
    FixedSteps();
    const double frameBefore = FrameTime();
    const double fixedBefore = m_Time->GetFixedTime();
    const float smoothBefore = m_Time->GetDynamicState().smoothDeltaTime;

    m_Time->SetTimeScale(-0.5f);
    Frame(0.1);
    EXPECT_NEAR(FrameTime(), frameBefore - 0.05, kTolerance);
    EXPECT_NEAR(m_Time->GetDeltaTime(), -0.05f, kTolerance);
    EXPECT_EQ(m_Time->GetDynamicState().inverseDeltaTime, 1.0f);
    EXPECT_FLOAT_EQ(m_Time->GetDynamicState().smoothDeltaTime, 0.8f * smoothBefore + 0.2f * m_Time->GetDeltaTime());
    EXPECT_TRUE(FixedSteps().empty());
    EXPECT_EQ(m_Time->GetFixedTime(), fixedBefore);
    EXPECT_EQ(m_Time->GetCurTime(), FrameTime());

    // Back at scale 1 the frame clock follows real time from the earlier point; the fixed steps
    // resume after the fixed clock, not from the frame clock's low point.
    m_Time->SetTimeScale(1.0f);
    Frame(0.1);
    EXPECT_NEAR(FrameTime(), frameBefore + 0.05, kTolerance);
    const std::vector<double> steps = FixedSteps();
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_NEAR(steps.front(), fixedBefore + 0.02, kTolerance);
}

TEST_F(TimeManagerTest, SettingsAreClampedOrRefused)
{
    TestLogRecorder log;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();

    m_Time->SetFixedDeltaTime(0.0f);
    EXPECT_EQ(m_Time->GetFixedDeltaTime(), 0.0001f);
    m_Time->SetFixedDeltaTime(20.0f);
    EXPECT_EQ(m_Time->GetFixedDeltaTime(), 10.0f);
    EXPECT_EQ(m_Time->GetMaximumDeltaTime(), 10.0f);
    m_Time->SetFixedDeltaTime(0.02f);
    EXPECT_EQ(m_Time->GetFixedState().inverseDeltaTime, 50.0f);
    m_Time->SetMaximumDeltaTime(0.001f);
    EXPECT_EQ(m_Time->GetMaximumDeltaTime(), 0.02f);
    EXPECT_TRUE(log.GetMessages().empty());

    // Non-finite steps would make the fixed-step loop run for ever.
    m_Time->SetFixedDeltaTime(nan);
    m_Time->SetFixedDeltaTime(infinity);
    m_Time->SetMaximumDeltaTime(nan);
    m_Time->SetMaximumDeltaTime(-infinity);
    EXPECT_EQ(m_Time->GetFixedDeltaTime(), 0.02f);
    EXPECT_EQ(m_Time->GetMaximumDeltaTime(), 0.02f);
    EXPECT_EQ(log.CountContaining("Time.fixedDeltaTime needs to be a finite number."), 2u);
    EXPECT_EQ(log.CountContaining("Time.maximumDeltaTime needs to be a finite number."), 2u);

    struct ScaleCase
    {
        float scale;
        float stored;
        bool refused;
    };
    // Small, zero and negative scales are kept; 100 and above, NaN and the infinities refused.
    const ScaleCase scales[] = {{0.0f, 0.0f, false},     {0.001f, 0.001f, false},  {-1.0f, -1.0f, false},
                                {99.0f, 99.0f, false},   {100.0f, 99.0f, true},    {nan, 99.0f, true},
                                {infinity, 99.0f, true}, {-infinity, 99.0f, true}, {-250.0f, -250.0f, false}};
    size_t refusals = 0;
    for (const ScaleCase& c : scales)
    {
        m_Time->SetTimeScale(c.scale);
        EXPECT_EQ(m_Time->GetTimeScale(), c.stored) << c.scale;
        refusals += c.refused ? 1 : 0;
        EXPECT_EQ(log.CountContaining("Time.timeScale is out of range. Needs to be between 0.01 and 100."), refusals)
            << c.scale;
    }
}

TEST_F(TimeManagerTest, LevelLoadsAndRealTimeAreMeasuredFromTheirOwnStarts)
{
    PassStartFrames();
    Frame(0.5);
    m_Time->NotifyLevelLoaded();
    EXPECT_NEAR(m_Time->GetTimeSinceLevelLoad(), 0.0, kTolerance);
    Frame(0.25);
    EXPECT_NEAR(m_Time->GetTimeSinceLevelLoad(), 0.25, kTolerance);
    EXPECT_NEAR(m_Time->GetRealtimeSinceStartup(), 0.75, kTolerance);

    m_Time->IncrementSceneFrameCounter();
    EXPECT_EQ(m_Time->GetSceneFrameCounter(), 1u);
}

TEST(MonotonicClock, StartsAtZeroAndNeverGoesBack)
{
    MonotonicClock clock;
    EXPECT_EQ(clock.GetTimeSinceStartup(), 0.0);
    double previous = 0.0;
    for (int i = 0; i < 1000; ++i)
    {
        const double now = clock.GetTimeSinceStartup();
        EXPECT_GE(now, previous);
        previous = now;
    }
    EXPECT_LT(previous, 1.0);
}

namespace
{
// The three stored settings, in the time manager's field order.
struct StoredTimeSettings
{
    float fixedStep, maximumStep, timeScale;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(fixedStep, "a");
        transfer.Transfer(maximumStep, "b");
        transfer.Transfer(timeScale, "c");
    }
};

std::vector<uint8_t> StoredSettings(float fixedStep, float maximumStep, float timeScale)
{
    StoredTimeSettings stored{fixedStep, maximumStep, timeScale};
    return WriteFields(stored);
}
} // namespace

TEST_F(TimeManagerTest, TheStoredSettingsAndTheChecksTheyPassWhenLoaded)
{
    const TypeTree tree = FieldTree(*m_Time);
    EXPECT_EQ(tree.m_Type, "TimeManager");
    EXPECT_EQ(ChildrenOf(tree),
              (std::vector<std::string>{"Fixed Timestep:float:2048", "Maximum Allowed Timestep:float:2048",
                                        "m_TimeScale:float:2048"}));

    EXPECT_TRUE(ReadFields(*m_Time, StoredSettings(0.05f, 0.5f, 2.0f)));
    m_Time->PostLoadAwake(kAwakeLoadedFromDisk);
    EXPECT_EQ(m_Time->GetFixedDeltaTime(), 0.05f);
    EXPECT_EQ(m_Time->GetFixedState().smoothDeltaTime, 0.05f);
    EXPECT_EQ(m_Time->GetFixedState().inverseDeltaTime, 20.0f);
    EXPECT_EQ(m_Time->GetMaximumDeltaTime(), 0.5f);
    EXPECT_EQ(m_Time->GetTimeScale(), 2.0f);

    // A zero or non-finite step would make the fixed-step loop run for ever; a stored negative
    // scale is kept as the setter keeps it, a non-finite one is refused.
    TestLogRecorder log;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(ReadFields(*m_Time, StoredSettings(0.0f, nan, -1.0f)));
    m_Time->PostLoadAwake(kAwakeLoadedFromDisk);
    EXPECT_EQ(m_Time->GetFixedDeltaTime(), 0.0001f);
    EXPECT_EQ(m_Time->GetMaximumDeltaTime(), 1.0f / 3.0f);
    EXPECT_EQ(m_Time->GetTimeScale(), -1.0f);
    EXPECT_EQ(log.GetMessages().size(), 1u);
    EXPECT_TRUE(ReadFields(*m_Time, StoredSettings(0.02f, 1.0f, nan)));
    m_Time->PostLoadAwake(kAwakeLoadedFromDisk);
    EXPECT_EQ(m_Time->GetTimeScale(), 1.0f);
    EXPECT_EQ(log.GetMessages().size(), 2u);
    EXPECT_TRUE(ReadFields(*m_Time, StoredSettings(nan, 1.0f, 1.0f)));
    m_Time->PostLoadAwake(kAwakeLoadedFromDisk);
    EXPECT_EQ(m_Time->GetFixedDeltaTime(), 0.02f);
}
