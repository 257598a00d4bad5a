// The session clock: minutes away paid out as points in ten-minute steps with the away
// state's limits, the reference moving only with a payout or a clock set back, the first
// start before the welcome, the periodic step while running, and the run's open mark.
#include <gtest/gtest.h>

#include <string>

#include "PlatformDependent/iPhonePlayer/PlayerPrefs.h"
#include "game/Tests/GameScriptFixture.h"

namespace
{
class SessionClockTest : public GameScriptFixture
{
protected:
    void TearDown() override
    {
        Probe("ClockProbes", "RestoreClock");
        GameScriptFixture::TearDown();
    }

    void SetNow(const char* time) { Probe("ClockProbes", "SetNow", std::string(time)); }
    void StoreReference(const char* time) { Probe("ClockProbes", "StoreReference", std::string(time)); }
};
} // namespace

TEST_F(SessionClockTest, PointsStepPaysWholeTenMinutesWithinTheAwayLimits)
{
    struct Case
    {
        const char* reference;
        const char* now;
        const char* setting; // points, untended minutes, whether a progress store exists
        const char* state;   // points, pending bonus, reference, away minutes, absence, untended
    };
    const Case cases[] = {
        {"2026-03-01 09:00", "2026-03-01 09:09:59", "5 0 0", "5 0 9:00 9 -1 0"},
        {"2026-03-01 09:00", "2026-03-01 09:10:00", "5 0 0", "6 1 9:10 10 -1 0"},
        {"2026-03-01 09:00", "2026-03-01 09:10:00", "0 0 0", "0 0 9:10 10 -1 0"},
        // 3000 minutes away: long absence halves; very long absence caps at 2880 and halves.
        {"2026-02-27 07:00", "2026-03-01 09:00:00", "1 3000 1", "151 150 9:00 1500 -1 3000"},
        {"2026-02-27 07:00", "2026-03-01 09:00:00", "1 8000 1", "145 144 9:00 1440 -1 8000"},
        // A clock set back restarts the measurement without points.
        {"2026-03-01 09:00", "2026-03-01 08:30:00", "5 0 0", "5 0 8:30 -30 -1 0"},
    };
    for (const Case& c : cases)
    {
        StoreReference(c.reference);
        SetNow(c.now);
        EXPECT_EQ(Probe("ClockProbes", "Step", std::string(c.setting)), c.state) << c.reference << " " << c.now;
        PlayerPrefs::DeleteAll();
    }
}

TEST_F(SessionClockTest, AStoredDateThatNamesNoDayRestartsTheMeasurementFromNow)
{
    struct Case
    {
        const char* key;
        int value; // -1: the key is missing
    };
    const Case cases[] = {
        {"ClockMonth", 0}, {"ClockMonth", -1}, {"ClockMonth", 13}, {"ClockDay", 0},
        {"ClockDay", -1},  {"ClockDay", 30},   {"ClockHour", 24},  {"ClockMinute", 60},
    };
    for (const Case& c : cases)
    {
        // The 30th of February, the 13th month, a missing day and the like.
        StoreReference("2026-02-01 09:00");
        if (c.value < 0)
            PlayerPrefs::DeleteKey(c.key);
        else
            PlayerPrefs::SetInt(c.key, c.value);
        SetNow("2026-03-01 09:10:00");
        EXPECT_EQ(Probe("ClockProbes", "Step", std::string("5 0 0")), "5 0 9:10 0 -1 0") << c.key << " " << c.value;
        // The clock pays again from the new reference.
        SetNow("2026-03-01 09:20:00");
        EXPECT_EQ(Probe("ClockProbes", "Step", std::string("5 0 0")), "6 1 9:20 10 -1 0") << c.key << " " << c.value;
        PlayerPrefs::DeleteAll();
    }
}

TEST_F(SessionClockTest, StartMeasuresTheAbsenceOnceTheWelcomeIsDone)
{
    // Before the welcome every start measures from its own moment.
    StoreReference("2026-03-01 08:00");
    SetNow("2026-03-01 09:00:00");
    Probe("ProgressProbes", "Properties");
    PlayerPrefs::SetInt("ThemeIndex", 0);
    Probe("ClockProbes", "Wake");
    Frame();
    EXPECT_EQ(Probe("ClockProbes", "State"), "11 0 9:00 0 0 16");

    PlayerPrefs::SetInt("WelcomeDone", 1);
    StoreReference("2026-03-01 08:30");
    Probe("ClockProbes", "Wake");
    Frame();
    EXPECT_EQ(Probe("ClockProbes", "State"), "14 3 9:00 30 30 46");
}

TEST_F(SessionClockTest, RunningClockStepsAfterTenSecondsOfRealTime)
{
    PlayerPrefs::SetInt("WelcomeDone", 1);
    PlayerPrefs::SetInt("Points", 1);
    StoreReference("2026-03-01 09:00");
    SetNow("2026-03-01 09:05:00");
    Probe("ClockProbes", "Wake");
    Frame();
    SetNow("2026-03-01 09:20:00");
    Frames(5 * 30);
    EXPECT_EQ(Probe("ClockProbes", "State"), "1 0 9:00 5 5 5");
    Frames(7 * 30);
    EXPECT_EQ(Probe("ClockProbes", "State"), "3 2 9:20 20 5 5");
}

TEST_F(SessionClockTest, WakingOpensTheRunAndThePauseMessageClosesOrReopensIt)
{
    EXPECT_EQ(Probe("ClockProbes", "Wake"), "0");
    EXPECT_EQ(Probe("ClockProbes", "Pause", 1), "1 0");
    EXPECT_EQ(Probe("ClockProbes", "Pause", 0), "0 4");
}
