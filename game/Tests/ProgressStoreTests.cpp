// The progress store: its properties in the player preferences, the away state, and what
// its wake-up and start do.
#include <gtest/gtest.h>

#include <string>

#include "game/Tests/GameScriptFixture.h"

namespace
{
using ProgressStoreTest = GameScriptFixture;

constexpr const char* kDuplicateLine =
    "A second instance of a single-instance game script woke up; it replaces the first.";
} // namespace

TEST_F(ProgressStoreTest, EachPropertyKeepsItsOwnValueInThePreferences)
{
    // The expected text holds nine zeros and then 11 to 19. Every property gets a different
    // number, so two of them sharing one saved key would show up as a repeated value.
    EXPECT_EQ(Probe("ProgressProbes", "Properties"), "0 0 0 0 0 0 0 0 0|11 12 13 14 15 16 17 18 19|11 12");
}

TEST_F(ProgressStoreTest, AwayStateFollowsTheUntendedMinutesAndAThemeKeepsTheFishNormal)
{
    struct Case
    {
        const char* minutesAndTheme;
        const char* stateAndFactor;
    };
    // Both limits are strict: 2880 minutes (two days) is still state 0 and 2881 is state 1; 7200
    // (five days) is state 1 and 7201 is state 2. A non-zero theme holds the state at 0 but not
    // the factor, so 3000 with theme 1 still gives 2.
    const Case cases[] = {
        {"0 0", "0 1"},       {"2880 0", "0 1"},    {"2881 0", "1 2"}, {"7200 0", "1 2"},
        {"7201 0", "2 0.49"}, {"9000 3", "0 0.49"}, {"3000 1", "0 2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Probe("ProgressProbes", "Away", std::string(c.minutesAndTheme)), c.stateAndFactor)
            << c.minutesAndTheme;
}

TEST_F(ProgressStoreTest, WakingSetsTheEarlyProgressFlagOnceTwoPointsAreReached)
{
    // "instance flag activePickables tintIsWhite"
    EXPECT_EQ(Probe("ProgressProbes", "WakeStore"), "1 - 0 1");
    // Its values stay in the preferences, so the next wake-up finds enough points and the flag
    // reads 1 instead of "-".
    Probe("ProgressProbes", "Properties");
    TestLogRecorder logged(TestLogRecorder::kMainThreadOnly);
    EXPECT_EQ(Probe("ProgressProbes", "WakeStore"), "1 1 0 1");
    EXPECT_TRUE(logged.HasMessage(kDuplicateLine));
}

TEST_F(ProgressStoreTest, AnArmedReviewIsAskedForTenSecondsAfterStart)
{
    Probe("ProgressProbes", "WakeStore");
    Frame();
    EXPECT_EQ(Probe("ProgressProbes", "ReviewPending"), "0");

    Probe("ProgressProbes", "ArmReview", 1);
    Probe("ProgressProbes", "WakeStore");
    Frame();
    EXPECT_EQ(Probe("ProgressProbes", "ReviewPending"), "1");
    TestLogRecorder logged(TestLogRecorder::kMainThreadOnly);
    // At 30 frames a second this ends about nine seconds in, and the next 60 frames reach eleven,
    // so the two checks bracket the ten-second mark.
    Frames(9 * 30);
    EXPECT_FALSE(logged.HasMessage("Asking the player for a review"));
    Frames(2 * 30);
    EXPECT_TRUE(logged.HasMessage("Asking the player for a review"));
    EXPECT_EQ(Probe("ProgressProbes", "ReviewPending"), "0");
}
