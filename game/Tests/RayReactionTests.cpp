// The reactions that cast a ray from the main camera through the touch: the surfaces that
// drop food where they are tapped (at most once every half second), the item that plays its
// clip once when tapped and then sinks away, and the upward swipe that squirts particles.
#include <gtest/gtest.h>

#include <string>

#include "game/Tests/CameraSceneFixture.h"

namespace
{
using RayReactionTest = CameraSceneFixture;
constexpr float kCentreX = CameraSceneFixture::kScreenWidth / 2.0f;
constexpr float kCentreY = CameraSceneFixture::kScreenHeight / 2.0f;
// A tap a fifth of the half-width right of the centre meets the surface's front 9.93 to the right.
constexpr float kRightOfCentre = kCentreX + 32.0f;
// The rock's middle on the screen, left of the surface.
constexpr float kOnTheRock = 73.0f;
} // namespace

TEST_F(RayReactionTest, SurfaceDropsFoodWhereItIsTappedAtMostTwiceASecond)
{
    struct Case
    {
        const char* kind;
        const char* drop;
    };
    const Case cases[] = {{"top", "9.93,50,1"}, {"side", "9.93,20,1"}};
    for (const Case& c : cases)
    {
        Probe("TapProbes", "Surface", std::string(c.kind));
        Frames(30);
        // A tap on another collider drops nothing.
        TapAt(kOnTheRock, kCentreY);
        EXPECT_EQ(Probe("TapProbes", "Drops"), "0") << c.kind;
        TapAt(kRightOfCentre, kCentreY);
        EXPECT_EQ(Probe("TapProbes", "Drops"), std::string("1 ") + c.drop) << c.kind;
        // 0.3 seconds later: refused; 0.6 seconds after the drop: a second one.
        Frames(7);
        TapAt(kRightOfCentre, kCentreY);
        EXPECT_EQ(Probe("TapProbes", "Drops"), std::string("1 ") + c.drop) << c.kind;
        Frames(7);
        TapAt(kRightOfCentre, kCentreY);
        EXPECT_EQ(Probe("TapProbes", "Drops"), std::string("2 ") + c.drop + " " + c.drop) << c.kind;
    }
}

TEST_F(RayReactionTest, TappedItemPlaysOnceThenSinksAndGoes)
{
    Probe("TapProbes", "Animated");
    Frame();
    EXPECT_EQ(Probe("TapProbes", "AnimatedState"), "0 0 0 0 20 ");
    // Taps do nothing until the item is enabled.
    TapAt(kCentreX, kCentreY);
    EXPECT_EQ(Probe("TapProbes", "AnimatedState"), "0 0 0 0 20 ");
    Probe("TapProbes", "EnableTap");
    TapAt(kCentreX, kCentreY);
    // Every collider on the ray hears the tap, in the physics kit's order; the camera hears of
    // the reaction.
    EXPECT_EQ(Probe("TapProbes", "AnimatedState"), "1 1 1 0 20 behind:TapReaction,main camera:OnItemReacted");
    TapAt(kCentreX, kCentreY);
    EXPECT_EQ(Probe("TapProbes", "AnimatedState"), "1 1 1 0 20 behind:TapReaction");
    // Two seconds after the reaction the item sinks 0.11 a frame, and six seconds later it is gone.
    Frames(58);
    EXPECT_EQ(Probe("TapProbes", "AnimatedState"), "1 1 1 -0.11 19.89 ");
    Frames(10);
    EXPECT_EQ(Probe("TapProbes", "AnimatedState"), "1 1 1 -0.11 18.79 ");
    Frames(6 * 30);
    EXPECT_EQ(Probe("TapProbes", "AnimatedState"), "gone ");
}

TEST_F(RayReactionTest, UpwardSwipeFromTheItemSquirtsFasterTheLongerItIs)
{
    struct Case
    {
        float rise; // pixels up the screen between press and release
        const char* squirt;
    };
    const Case cases[] = {
        {40.0f, "0 0 (0, 0, 0)"},    {-100.0f, "0 0 (0, 0, 0)"},   {41.0f, "3.8333 4 (0, 20, 29)"},
        {90.0f, "12 4 (0, 20, 29)"}, {150.0f, "16 4 (0, 20, 29)"}, {400.0f, "16 4 (0, 20, 29)"},
    };
    for (const Case& c : cases)
    {
        Probe("TapProbes", "Swipe", 10);
        Frame();
        PressFrame(kCentreX, kCentreY);
        EXPECT_EQ(Probe("TapProbes", "SwipeState").front(), '1') << c.rise;
        HoldFrame(kCentreX, kCentreY + c.rise / 2.0f);
        ReleaseFrame(kCentreX, kCentreY + c.rise);
        const std::string squirt(c.squirt);
        EXPECT_EQ(Probe("TapProbes", "SwipeState"), "0 | " + squirt + " | " + squirt) << c.rise;
    }
    // An item on another layer is never pressed.
    Probe("TapProbes", "Swipe", 0);
    Frame();
    PressFrame(kCentreX, kCentreY);
    ReleaseFrame(kCentreX, kCentreY + 200.0f);
    EXPECT_EQ(Probe("TapProbes", "SwipeState"), "0 | 0 0 (0, 0, 0) | 0 0 (0, 0, 0)");
}
