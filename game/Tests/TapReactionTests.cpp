// The tank's small reactions: a dropped item that lands, bursts and goes, the tip and reward
// entries with the values they leave, and the particles a sustained shake switches on.
#include <gtest/gtest.h>

#include <string>

#include "PlatformDependent/iPhonePlayer/PlayerPrefs.h"
#include "PlatformDependent/iPhonePlayer/iPhoneInputImpl.h"
#include "game/Tests/GameScriptFixture.h"

namespace
{
using TapReactionTest = GameScriptFixture;
} // namespace

TEST_F(TapReactionTest, ItemDroppedBelowTheFloorLandsOnItsFirstFrameAndGoesFourSecondsLater)
{
    Probe("ReactionProbes", "Drop", 4.0f);
    Frame();
    // Landed, body and its child hidden, trail stopped, one burst; the item still moves.
    EXPECT_EQ(Probe("ReactionProbes", "Falling"), "1 0 0 0 4 3.6");
    Frame();
    EXPECT_EQ(Probe("ReactionProbes", "Falling"), "1 0 0 0 4 3.2");
    Frames(4 * 30);
    EXPECT_EQ(Probe("ReactionProbes", "Falling"), "gone");
}

TEST_F(TapReactionTest, ItemHighInAnEmptyTankKeepsFalling)
{
    Probe("ReactionProbes", "Drop", 30.0f);
    Frames(5);
    EXPECT_EQ(Probe("ReactionProbes", "Falling"), "0 1 1 1 0 28");
}

TEST_F(TapReactionTest, RewardEntriesLeaveTheirValuesForTheMenu)
{
    struct Case
    {
        const char* entries;
        const char* values; // tip, welcome done, reward taken, points, pending bonus, early progress, tap block
    };
    const Case cases[] = {
        {"TakeWelcomeReward", "4 1 1 1 1 0 0"},
        {"TakeEarlyReward", "2 0 1 1 1 1 0"},
        {"TakeWelcomeReward,RequestTipFive", "5 1 1 1 1 0 0"},
        // The welcome's point adds to a bonus the pop-up has not shown yet.
        {"TakeEarlyReward,TakeWelcomeReward", "4 1 1 2 2 1 0"},
        {"FlagOnFirst,FlagOnSecond", "0 0 0 0 0 0 1"},
        {"FlagOnFirst,FlagOff", "0 0 0 0 0 0 0"},
    };
    for (const Case& c : cases)
    {
        PlayerPrefs::DeleteAll();
        TestLogRecorder quiet(TestLogRecorder::kMainThreadOnly);
        EXPECT_EQ(Probe("ReactionProbes", "Rewards", std::string(c.entries)), c.values) << c.entries;
    }
}

TEST_F(TapReactionTest, SustainedShakeStartsTheShakeParticlesAndCalmStopsThem)
{
    Probe("ReactionProbes", "Shake");
    Frame();
    EXPECT_EQ(Probe("ReactionProbes", "Shaking"), "0 0");
    for (int frame = 0; frame < 20; ++frame)
    {
        QueueAccelerationEvent(0.0f, 2.5f, 0.0f, 0.0);
        Frame();
    }
    EXPECT_EQ(Probe("ReactionProbes", "Shaking"), "0 1");
    QueueAccelerationEvent(0.0f, 0.0f, -1.0f, 0.0);
    Frames(80);
    // The start emitter runs three seconds into the scene.
    EXPECT_EQ(Probe("ReactionProbes", "Shaking"), "1 0");
}
