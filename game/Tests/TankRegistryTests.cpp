// The tank registry: the tap window and its flags, the gather request, the nearest edible
// item, and the member and item lists.
#include <gtest/gtest.h>

#include <string>

#include "game/Tests/GameScriptFixture.h"

namespace
{
class TankRegistryTest : public GameScriptFixture
{
protected:
    void SetUp() override
    {
        GameScriptFixture::SetUp();
        ASSERT_EQ(Probe("RegistryProbes", "Create"), "1");
    }

    // "count single many gatherRequest gatherTimer"
    std::string TapState() { return Probe("RegistryProbes", "TapState"); }
};
} // namespace

// Frames are 1/30 s: the 0.25 s window after a tap is still open 7 frames later and closed
// at the 8th.
TEST_F(TankRegistryTest, OneTapSetsTheSingleFlagUntilTheWindowCloses)
{
    Frame();
    TapFrame();
    EXPECT_EQ(TapState(), "1 1 0 0 0");
    Frames(7);
    EXPECT_EQ(TapState(), "1 1 0 0 0");
    Frame();
    EXPECT_EQ(TapState(), "0 0 0 0 0");
}

TEST_F(TankRegistryTest, ABurstOfFiveTapsSetsTheManyFlagAtTheFifth)
{
    Frame();
    for (int tap = 1; tap <= 4; ++tap)
    {
        TapFrame();
        Frames(2);
    }
    EXPECT_EQ(TapState(), "4 1 0 0 0");
    TapFrame();
    EXPECT_EQ(TapState(), "5 1 1 0 0");
    Frames(7);
    EXPECT_EQ(TapState(), "5 1 1 0 0");
    Frame();
    EXPECT_EQ(TapState(), "0 0 0 0 0");
}

TEST_F(TankRegistryTest, TapsAreNotCountedWhileTheMenuBlocksTheTank)
{
    Probe("RegistryProbes", "BlockTank", 1);
    Frame();
    TapFrame();
    EXPECT_EQ(TapState(), "0 0 0 0 0");
    Probe("RegistryProbes", "BlockTank", 0);
    TapFrame();
    EXPECT_EQ(TapState(), "1 1 0 0 0");
}

TEST_F(TankRegistryTest, AGatherRequestStartsATwoSecondGatherAtTheNextUpdate)
{
    Probe("RegistryProbes", "RequestGather");
    EXPECT_EQ(TapState(), "0 0 0 1 0");
    Frame();
    EXPECT_EQ(TapState(), "0 0 0 0 2");
}

TEST_F(TankRegistryTest, OnlyTheNearestItemIsTestedAgainstItsReach)
{
    struct Case
    {
        const char* distancesAndReaches;
        const char* found;
    };
    const Case cases[] = {
        {"", "none"},         {"3/2,4/10", "none"},       {"4/10,3/3", "item1"},
        {"5/5,5/5", "item0"}, {"7/1,2/1.5,9/20", "none"}, {"6/6,200000/1000000", "item0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Probe("RegistryProbes", "Nearest", std::string(c.distancesAndReaches)), c.found)
            << c.distancesAndReaches;
}

TEST_F(TankRegistryTest, MembersArePickedRemovedWithoutDestroyingAndStayListedWhenDestroyed)
{
    TestLogRecorder logged(TestLogRecorder::kMainThreadOnly);
    // "emptyPick picksListed countAfterRemove removedAlive remaining countAfterDestroy remainingAlive"
    EXPECT_EQ(Probe("RegistryProbes", "Members"), "null 1 1 1 b 1 0");
    EXPECT_TRUE(logged.HasMessage("The tank has no members to pick from"));
}

TEST_F(TankRegistryTest, RemovingAnItemDestroysItOnlyWhenListed)
{
    // "countAfterUnlisted unlistedAlive countAfterListed"
    EXPECT_EQ(Probe("RegistryProbes", "RemoveItems"), "1 1 0");
}
