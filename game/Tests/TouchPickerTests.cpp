// Sliding a placed item with the finger in arrange mode: the item follows the finger along
// x within the tank's width at its own height, every move is stored as its saved x, and a
// release ends the drag whatever the mode.
#include <gtest/gtest.h>

#include <string>

#include "game/Tests/CameraSceneFixture.h"

namespace
{
using TouchPickerTest = CameraSceneFixture;
constexpr float kCentreX = CameraSceneFixture::kScreenWidth / 2.0f;
constexpr float kCentreY = CameraSceneFixture::kScreenHeight / 2.0f;
} // namespace

TEST_F(TouchPickerTest, DragInArrangeModeFollowsTheFingerAlongXAtTheItemsHeight)
{
    TestLogRecorder quiet(TestLogRecorder::kMainThreadOnly);
    Probe("PickerProbes", "Scene", 1);
    input->SetMousePosition(Vector2f(kCentreX, kCentreY));
    Probe("PickerProbes", "BeginDrag");
    // The right edge of the screen lies 50 to the side at the item's depth: held at 31.
    HoldFrame(kScreenWidth, kCentreY);
    EXPECT_EQ(Probe("PickerProbes", "Item"), "1 (31, 20, 30) 31");
    // Up the screen and back to the middle: the height stays, the depth is the item's.
    HoldFrame(kCentreX + 32.0f, kScreenHeight);
    EXPECT_EQ(Probe("PickerProbes", "Item"), "1 (10.0074, 20, 30) 10.0074");
    ReleaseFrame(kScreenWidth, kCentreY);
    EXPECT_EQ(Probe("PickerProbes", "Item"), "0 (10.0074, 20, 30) 10.0074");
    // After the release the finger no longer moves the item.
    HoldFrame(0.0f, kCentreY);
    EXPECT_EQ(Probe("PickerProbes", "Item"), "0 (10.0074, 20, 30) 10.0074");
}

TEST_F(TouchPickerTest, OutsideArrangeModeNothingMovesButTheReleaseEndsTheDrag)
{
    TestLogRecorder quiet(TestLogRecorder::kMainThreadOnly);
    Probe("PickerProbes", "Scene", 0);
    input->SetMousePosition(Vector2f(kCentreX, kCentreY));
    Probe("PickerProbes", "BeginDrag");
    HoldFrame(kScreenWidth, kScreenHeight);
    EXPECT_EQ(Probe("PickerProbes", "Item"), "1 (0, 20, 30) -1");
    ReleaseFrame(kScreenWidth, kScreenHeight);
    EXPECT_EQ(Probe("PickerProbes", "Item"), "0 (0, 20, 30) -1");
}

TEST_F(TouchPickerTest, EnabledPickablesAreCounted)
{
    TestLogRecorder quiet(TestLogRecorder::kMainThreadOnly);
    EXPECT_EQ(Probe("PickerProbes", "EnableAndDisable", 3), "2");
}
