// The tank item scripts: members entering the registry, food drifting a fixed step per
// frame and leaving the tank when it expires or sinks, the stored food kind, and decor
// growing with the points earned since it was placed.
#include <gtest/gtest.h>

#include <string>

#include "game/Tests/GameScriptFixture.h"

namespace
{
using TankItemLifecycleTest = GameScriptFixture;

// Frames are 1/30 s.
constexpr int kFramesPerSecond = 30;
} // namespace

TEST_F(TankItemLifecycleTest, AMemberJoinsTheRegistryAtStartAndIsSkippedWithoutOne)
{
    Probe("RegistryProbes", "AddMember");
    Frame();
    Probe("RegistryProbes", "Create");
    Probe("RegistryProbes", "AddMember");
    EXPECT_EQ(Probe("RegistryProbes", "MemberCount"), "0");
    Frame();
    EXPECT_EQ(Probe("RegistryProbes", "MemberCount"), "1");
}

TEST_F(TankItemLifecycleTest, FoodDriftsAlongItsOwnNegativeZAndExpiresWithItsLifetime)
{
    Probe("RegistryProbes", "Create");
    // At y 20, lifetime 0.5 s, not turned: the drift does not lower it.
    Probe("RegistryProbes", "Drop", std::string("1 20 30 0.5 0"));
    Frames(3);
    EXPECT_EQ(Probe("RegistryProbes", "ItemState"), "1 1 (1, 20, 29.94)");
    Frames(kFramesPerSecond * 4 / 10 - 3);
    EXPECT_EQ(Probe("RegistryProbes", "ItemState").substr(0, 4), "1 1 ");
    Frames(kFramesPerSecond * 2 / 10);
    EXPECT_EQ(Probe("RegistryProbes", "ItemState"), "0 0 -");
}

TEST_F(TankItemLifecycleTest, FoodFacingDownLeavesInTheFrameItPassesBelowTheFloor)
{
    Probe("RegistryProbes", "Create");
    // Turned -90 degrees about x, its own negative z axis points straight down.
    Probe("RegistryProbes", "Drop", std::string("0 5.05 30 1000 -90"));
    Frames(2);
    EXPECT_EQ(Probe("RegistryProbes", "ItemState"), "1 1 (0, 5.01, 30)");
    Frame();
    EXPECT_EQ(Probe("RegistryProbes", "ItemState"), "0 0 -");
}

TEST_F(TankItemLifecycleTest, StoreKindMakesTheFoodKindTheToolChoice)
{
    EXPECT_EQ(Probe("RegistryProbes", "StoreKind", 2), "2");
}

TEST_F(TankItemLifecycleTest, DecorGrowsWithThePointsSincePlacementAfterTheIdArrives)
{
    struct Case
    {
        const char* pointsAddedAtOffsetAxes;
        const char* scale;
    };
    // Full growth at 100 points, factor 2.
    const Case cases[] = {
        {"150 100 0 y", "(1, 1.5, 1)"}, {"100 150 0 xyz", "(1, 1, 1)"}, {"10 0 15 xz", "(1.25, 1, 1.25)"},
        {"5000 0 0 xyz", "(2, 2, 2)"},  {"40 40 0 y", "(1, 1, 1)"},
    };
    Frame();
    for (const Case& c : cases)
    {
        // The growth waits 0.1 s for the id message's delayed call.
        EXPECT_EQ(Probe("RegistryProbes", "Grow", std::string(c.pointsAddedAtOffsetAxes)), "(1, 1, 1)");
        Frame();
        EXPECT_EQ(Probe("RegistryProbes", "GrownScale"), "(1, 1, 1)");
        Frames(3);
        EXPECT_EQ(Probe("RegistryProbes", "GrownScale"), c.scale) << c.pointsAddedAtOffsetAxes;
    }
}
