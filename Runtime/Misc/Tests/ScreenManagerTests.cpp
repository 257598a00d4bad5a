// The screen manager: sizes by orientation, turning to suit requested sizes with the stored
// resolution preferences, and the cursor flags.
#include <gtest/gtest.h>

#include "PlatformDependent/iPhonePlayer/PlayerPrefs.h"
#include "Runtime/Misc/PlayerStartup.h"
#include "Runtime/Misc/ScreenManager.h"

namespace
{
struct StoredResolution
{
    int32_t width;
    int32_t height;
};

// The default of -1 stands for a missing key and cannot be taken for a stored size.
StoredResolution StoredPreferences()
{
    return {PlayerPrefs::GetInt("Screenmanager Resolution Width", -1),
            PlayerPrefs::GetInt("Screenmanager Resolution Height", -1)};
}

TEST(ScreenManagerTest, GivesTheSidesOfTheOrientationAndTheUnturnedResolution)
{
    ScreenManager screen;
    // A new manager starts in portrait, so the long side given as the width becomes the height:
    // 480 by 320 reads as 320 by 480.
    screen.SetScreenSize(480, 320);
    EXPECT_EQ(screen.GetLongSide(), 480);
    EXPECT_EQ(screen.GetShortSide(), 320);
    EXPECT_EQ(screen.GetWidth(), 320);
    EXPECT_EQ(screen.GetHeight(), 480);
    screen.SetOrientation(ScreenState::kLandscapeLeft);
    EXPECT_EQ(screen.GetWidth(), 480);
    EXPECT_EQ(screen.GetHeight(), 320);
    // The screen is in landscape by now, but the resolution still comes back as in portrait, 320
    // by 480.
    const ScreenResolution current = screen.GetCurrentResolution();
    EXPECT_EQ(current.width, 320);
    EXPECT_EQ(current.height, 480);
    EXPECT_EQ(current.refreshRate, 60);
    // Creating the manager is enough to make it the one that GetScreenState answers.
    EXPECT_EQ(&GetScreenState(), &screen);
}

TEST(ScreenManagerTest, TurnsToSuitARequestedSizeAndStoresTheNewSize)
{
    struct Case
    {
        const char* name;
        int32_t orientation;
        int32_t width;
        int32_t height;
        int32_t turned;
    };
    // No size is set in this test, so the manager's own 480 by 320 applies. For a foreign size
    // only the shape counts: 800 by 600 is wide and turns 4 into 3, while 500 by 500 is neither
    // wide nor tall and leaves 4 alone.
    const Case cases[] = {
        {"portrait asks for a landscape size of the device", 1, 480, 320, 3},
        {"landscape asks for a portrait size of the device", 4, 320, 480, 1},
        {"the current size keeps the orientation", 2, 320, 480, 2},
        {"a foreign wide size turns landscape right to left", 4, 800, 600, 3},
        {"a foreign tall size turns upside down to portrait", 2, 600, 800, 1},
        {"a foreign square size changes nothing", 4, 500, 500, 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ScreenManager screen;
        screen.SetOrientation(static_cast<uint32_t>(c.orientation));
        // The request succeeds even when the orientation stays the same.
        EXPECT_TRUE(screen.RequestResolution(c.width, c.height, false));
        EXPECT_EQ(screen.GetOrientation(), c.turned);
        const StoredResolution stored = StoredPreferences();
        EXPECT_EQ(stored.width, screen.GetWidth());
        EXPECT_EQ(stored.height, screen.GetHeight());
        // The request passes false as its last argument, yet the stored mode is 1.
        EXPECT_EQ(PlayerPrefs::GetInt("Screenmanager Is Fullscreen mode", 0), 1);
    }
}

TEST(ScreenManagerTest, AnOrientationOutsideTheFourStaysButTheSizeIsStoredAgain)
{
    ScreenManager screen;
    screen.SetOrientation(ScreenState::kLandscapeRight);
    // With the key deleted, the width can only be 480 below if the refused call stored it again.
    // Without that, the read would give -1.
    PlayerPrefs::DeleteKey("Screenmanager Resolution Width");
    screen.SetOrientation(5);
    EXPECT_EQ(screen.GetOrientation(), ScreenState::kLandscapeRight);
    EXPECT_EQ(StoredPreferences().width, 480);
}

TEST(ScreenManagerTest, HidesTheCursorOnlyInTheWindowAndNeverLocksIt)
{
    ScreenManager screen;
    screen.SetShowCursor(false);
    // The wish to hide the cursor is kept but has no effect until the cursor is in the window and
    // the state is applied.
    EXPECT_TRUE(screen.IsCursorShown());
    screen.SetCursorInWindow(true);
    screen.ApplyShowCursor();
    EXPECT_FALSE(screen.IsCursorShown());
    screen.SetLockCursor(true);
    // The request to lock the cursor is ignored.
    EXPECT_FALSE(screen.GetLockCursor());
}

TEST(ScreenManagerTest, MapsTheDefaultOrientationOfThePlayerSettings)
{
    // The two lists pair up by index. Defaults 2 and 3 swap into orientations 4 and 3, and the
    // values 4 and -1 both give 0.
    const int expected[] = {1, 2, 4, 3, 0, 0};
    const int defaults[] = {0, 1, 2, 3, 4, -1};
    for (size_t i = 0; i < std::size(defaults); ++i)
        EXPECT_EQ(ScreenOrientationForDefault(defaults[i]), expected[i]) << defaults[i];
}
} // namespace
