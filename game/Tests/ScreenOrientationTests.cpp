// The screen orientation scripts: the screen's classification and ScreenInfo's failures, an
// object that keeps a layout per orientation code, and the orientation manager's shake count
// and screen turning.
#include <gtest/gtest.h>

#include <string>

#include "Platform/Host/HostDevice.h"
#include "PlatformDependent/iPhonePlayer/iPhoneInputImpl.h"
#include "Runtime/Misc/ScreenManager.h"
#include "game/Tests/GameScriptFixture.h"

namespace
{
// These are the values SetOrientation takes, a different numbering from the code the scripts
// report: a 480x320 screen is set as 3 here but classified as 2.
constexpr uint32_t kPortrait = 1;
constexpr uint32_t kLandscapeLeft = 3;

// The host device and the screen manager are shared by the whole test process, so the fixture
// saves their state before each test and puts it back afterwards; otherwise one test's screen size
// or device orientation would leak into the next.
class ScreenOrientationTest : public GameScriptFixture
{
protected:
    void SetUp() override
    {
        GameScriptFixture::SetUp();
        m_SavedDevice = GetHostDevice();
        m_SavedWidth = GetScreenManager().GetWidth();
        m_SavedHeight = GetScreenManager().GetHeight();
        m_SavedOrientation = GetScreenManager().GetOrientation();
    }

    void TearDown() override
    {
        GetHostDevice() = m_SavedDevice;
        GetScreenManager().SetScreenSize(m_SavedWidth, m_SavedHeight);
        GetScreenManager().SetOrientation(static_cast<uint32_t>(m_SavedOrientation));
        // Queues a resting reading of 1 g, so that a strong one from a shake test is not the last
        // reading left for later tests.
        QueueAccelerationEvent(0.0f, 0.0f, -1.0f, 0.0);
        GameScriptFixture::TearDown();
    }

    // The screen's size as the device is held: landscape when wider than tall.
    static void SetScreen(int32_t width, int32_t height)
    {
        GetScreenManager().SetScreenSize(width, height);
        // The comparison is strict, so a square screen such as 400x400 counts as portrait.
        GetScreenManager().SetOrientation(width > height ? kLandscapeLeft : kPortrait);
    }

    // A frame in which the accelerometer reads the given magnitude in g.
    void AccelerationFrame(float magnitude)
    {
        QueueAccelerationEvent(0.0f, 0.0f, -magnitude, 0.0);
        Frame();
    }

private:
    HostDevice m_SavedDevice;
    int32_t m_SavedWidth = 0;
    int32_t m_SavedHeight = 0;
    int32_t m_SavedOrientation = 0;
};
} // namespace

TEST_F(ScreenOrientationTest, ScreenShapeGivesTheOrientationCode)
{
    EXPECT_EQ(Probe("ScreenProbes", "Failures"),
              "The scene has no ScreenInfo.|The orientation code can be set only in the editor.");
    struct Case
    {
        int32_t width, height;
        const char* codes; // without and with the alternate layout
    };
    for (const Case& c : {Case{320, 480, "1 3"}, Case{480, 320, "2 4"}, Case{400, 400, "1 3"}})
    {
        SetScreen(c.width, c.height);
        EXPECT_EQ(Probe("ScreenProbes", "Classify"), c.codes) << c.width << "x" << c.height;
    }
}

TEST_F(ScreenOrientationTest, OrbitingObjectRecordsAndRestoresItsLayouts)
{
    SetScreen(320, 480);
    Probe("ScreenProbes", "Orbit");
    Frames(2);
    EXPECT_EQ(Probe("ScreenProbes", "OrbitState"), "1 (1, 2, 3)");

    // The first switch to landscape only records where the object is.
    SetScreen(480, 320);
    Frames(2);
    // Moves the object away from the layout just recorded for landscape, so that the last check
    // can tell a restored position from one that was merely left alone.
    EXPECT_EQ(Probe("ScreenProbes", "MoveOrbiting"), "2 (9, 9, 9)");

    SetScreen(320, 480);
    Frames(2);
    EXPECT_EQ(Probe("ScreenProbes", "OrbitState"), "1 (1, 2, 3)");
    SetScreen(480, 320);
    Frames(2);
    // The landscape layout is still the one recorded at the first switch, (1, 2, 3); the move to
    // (9, 9, 9) was not taken over when the screen turned away.
    EXPECT_EQ(Probe("ScreenProbes", "OrbitState"), "2 (1, 2, 3)");
}

TEST_F(ScreenOrientationTest, SustainedShakingIsSavedFromTheEleventhFrameAndCalmsDownByOne)
{
    Probe("ScreenProbes", "Orienting");
    for (int frame = 1; frame <= 10; ++frame)
        AccelerationFrame(2.0f);
    // The first number is the running count, one up for each shaken frame, and the second is the
    // saved one, still 0 after ten frames. Frame eleven starts the saving, and since 1.6 g also
    // counts as shaking, frame twelve gives "12 12".
    EXPECT_EQ(Probe("ScreenProbes", "Orientation").substr(0, 4), "10 0");
    AccelerationFrame(2.0f);
    AccelerationFrame(1.6f);
    EXPECT_EQ(Probe("ScreenProbes", "Orientation").substr(0, 5), "12 12");

    // Each calm frame at 1 g takes one off the count, so ten of them bring 12 down to 2 while the
    // saved value stays at 12. It is written again only on the next frame, when the count reaches
    // 1.
    for (int frame = 1; frame <= 10; ++frame)
        AccelerationFrame(1.0f);
    EXPECT_EQ(Probe("ScreenProbes", "Orientation").substr(0, 4), "2 12");
    AccelerationFrame(1.0f);
    EXPECT_EQ(Probe("ScreenProbes", "Orientation").substr(0, 3), "1 1");
    AccelerationFrame(1.0f);
    EXPECT_EQ(Probe("ScreenProbes", "Orientation").substr(0, 3), "0 0");
}

TEST_F(ScreenOrientationTest, ScreenFollowsTheDeviceButNotFaceUpOrDown)
{
    Probe("ScreenProbes", "Orienting");
    GetHostDevice().orientation = HostDevice::kLandscapeRight;
    Frame();
    EXPECT_EQ(Probe("ScreenProbes", "Orientation"), "0 0 4 0");
    // Face up says nothing about which way the screen should turn, so the 4 set by landscape right
    // has to survive this frame.
    GetHostDevice().orientation = HostDevice::kFaceUp;
    Frame();
    EXPECT_EQ(Probe("ScreenProbes", "Orientation"), "0 0 4 0");
}
