// The fish brain: time-outs with drawn durations, the lock window after every transition,
// the transition paths of the table and events a state does not handle.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "game/Tests/GameScriptFixture.h"

namespace
{
struct BrainState
{
    int state = -1;
    float duration = 0.0f;
    float lock = 0.0f;
    float elapsed = 0.0f;
};

BrainState Parse(const std::string& text)
{
    BrainState parsed;
    std::istringstream(text) >> parsed.state >> parsed.duration >> parsed.lock >> parsed.elapsed;
    return parsed;
}

class FishBrainTest : public GameScriptFixture
{
protected:
    BrainState Step()
    {
        Frame();
        return Parse(Probe("BrainProbes", "Step"));
    }

    // Steps until the state changes; the frames taken and the state left behind.
    BrainState StepUntilLeft(int state, float& lastElapsed, int maximumFrames = 400)
    {
        BrainState now;
        for (int i = 0; i < maximumFrames; ++i)
        {
            now = Step();
            if (now.state != state)
                return now;
            lastElapsed = now.elapsed;
        }
        ADD_FAILURE() << "state " << state << " never left";
        return now;
    }
};
} // namespace

TEST_F(FishBrainTest, WanderTimesOutAfterFiveSecondsThenCruiseLastsItsDrawnDuration)
{
    const BrainState start = Parse(Probe("BrainProbes", "Create"));
    EXPECT_EQ(start.state, 0);
    EXPECT_FLOAT_EQ(start.duration, 5.0f);
    EXPECT_FLOAT_EQ(start.lock, 0.0f);

    float lastElapsed = 0.0f;
    const BrainState cruise = StepUntilLeft(0, lastElapsed);
    EXPECT_EQ(cruise.state, 1);
    // The time-out comes in the first frame whose elapsed time passes 5 s.
    EXPECT_LE(lastElapsed, 5.0f);
    EXPECT_GT(lastElapsed + 1.0f / 30.0f + 1e-4f, 5.0f);
    EXPECT_GE(cruise.duration, 2.0f);
    EXPECT_LE(cruise.duration, 4.0f);
    EXPECT_GE(cruise.lock, 0.1f);
    EXPECT_LE(cruise.lock, 0.2f);
    EXPECT_FLOAT_EQ(cruise.elapsed, 0.0f);

    const BrainState back = StepUntilLeft(1, lastElapsed);
    EXPECT_EQ(back.state, 0);
    EXPECT_LE(lastElapsed, cruise.duration);
    EXPECT_GT(lastElapsed + 1.0f / 30.0f + 1e-4f, cruise.duration);
    EXPECT_GE(back.duration, 2.0f);
    EXPECT_LE(back.duration, 4.0f);
}

TEST_F(FishBrainTest, EventsInsideTheLockWindowAreDroppedAndFireAfterIt)
{
    Probe("BrainProbes", "Create");
    const BrainState startle = Parse(Probe("BrainProbes", "Raise", 12));
    ASSERT_EQ(startle.state, 7);
    EXPECT_GE(startle.duration, 0.4f);
    EXPECT_LE(startle.duration, 0.8f);

    // MemberPicked while locked: nothing changes, not even the timers.
    const std::string locked = Probe("BrainProbes", "Raise", 14);
    EXPECT_EQ(Parse(locked).state, 7);
    EXPECT_FLOAT_EQ(Parse(locked).lock, startle.lock);

    BrainState now = startle;
    while (now.lock > 0.0f && now.state == 7)
        now = Step();
    ASSERT_EQ(now.state, 7) << "the lock (at most 0.2 s) ends before the startle (at least 0.4 s)";
    const BrainState chase = Parse(Probe("BrainProbes", "Raise", 14));
    EXPECT_EQ(chase.state, 9);
    EXPECT_GE(chase.duration, 2.0f);
    EXPECT_LE(chase.duration, 4.0f);
}

TEST_F(FishBrainTest, EventPathsFromWanderReachTheirStatesWithTheirDurations)
{
    struct Case
    {
        const char* events;
        int state;
        float minimum;
        float maximum;
    };
    // Events by number: 0 time-out, 1 food in reach, 4 aligned, 5 bite done, 7 food gone,
    // 8 drag held, 9 drag released, 10 drag near, 11 drag far, 12 tapped, 13 gather call,
    // 14 member picked, 15 member reached.
    const Case cases[] = {
        {"", 0, 5.0f, 5.0f},       {"12", 7, 0.4f, 0.8f},
        {"12,0", 0, 0.15f, 0.3f},  {"12,14", 9, 2.0f, 4.0f},
        {"14", 9, 2.0f, 4.0f},     {"14,0", 0, 1.0f, 2.0f},
        {"14,15", 10, 2.0f, 4.0f}, {"14,15,0", 0, 2.0f, 4.0f},
        {"1", 2, 2.0f, 4.0f},      {"1,0,8,12,14", 2, 2.0f, 4.0f},
        {"1,7", 1, 2.0f, 4.0f},    {"1,13", 8, 2.0f, 4.0f},
        {"13,0", 0, 2.0f, 4.0f},   {"8", 5, 2.0f, 4.0f},
        {"8,10", 6, 2.0f, 4.0f},   {"8,10,11", 5, 2.0f, 4.0f},
        {"8,10,9", 1, 2.0f, 4.0f}, {"8,0", 1, 2.0f, 4.0f},
        {"8,1", 2, 2.0f, 4.0f},    {"0,12", 7, 0.4f, 0.8f},
        {"0,0", 0, 2.0f, 4.0f},    {"4,5,15,9,10", 0, 5.0f, 5.0f},
    };
    for (const Case& c : cases)
    {
        const BrainState reached = Parse(Probe("BrainProbes", "Path", std::string(c.events)));
        EXPECT_EQ(reached.state, c.state) << "events " << c.events;
        EXPECT_GE(reached.duration, c.minimum) << "events " << c.events;
        EXPECT_LE(reached.duration, c.maximum) << "events " << c.events;
    }
}

TEST_F(FishBrainTest, AnUnhandledEventChangesNothing)
{
    Probe("BrainProbes", "Create");
    Step();
    ASSERT_EQ(Parse(Probe("BrainProbes", "Raise", 1)).state, 2);
    BrainState seeking = Step();
    while (seeking.lock > 0.0f)
        seeking = Step();
    const std::string before = Probe("BrainProbes", "Describe");
    // Seeking food has no time-out and ignores a held drag or a tap, lock or no lock.
    EXPECT_EQ(Probe("BrainProbes", "Raise", 0), before);
    EXPECT_EQ(Probe("BrainProbes", "Raise", 8), before);
    EXPECT_EQ(Probe("BrainProbes", "Raise", 12), before);
}
