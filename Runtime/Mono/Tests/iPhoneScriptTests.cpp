// Scripts' iPhone API: the device's facts and settings, the location service, reachability,
// the iPhone input class, full-screen movies on both movie players and vibration.
#include <gtest/gtest.h>

#include <algorithm>

#include "Platform/Host/HostDevice.h"
#include "Platform/Host/HostMoviePlayer.h"
#include "Platform/Host/HostRunLoop.h"
#include "PlatformDependent/iPhonePlayer/CancelMovieView.h"
#include "PlatformDependent/iPhonePlayer/LocationService.h"
#include "PlatformDependent/iPhonePlayer/MoviePlayerContext.h"
#include "PlatformDependent/iPhonePlayer/iPhoneDeviceInfo.h"
#include "PlatformDependent/iPhonePlayer/iPhoneInputImpl.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Misc/ScreenManager.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/Tests/MonoTestEnvironment.h"
#include "Runtime/Mono/Tests/ScriptSceneFixture.h"
#include "Runtime/Serialize/FileUtilities.h"

namespace
{
class iPhoneScriptTest : public ScriptSceneFixture
{
protected:
    void SetUp() override
    {
        ScriptSceneFixture::SetUp();
        // The player pauses and resumes only once the build settings exist.
        auto* settings =
            static_cast<BuildSettings*>(Object::Produce(ClassID::BuildSettings, 0, nullptr, kCreateObjectDefault));
        settings->PostLoadAwake(kAwakeDefault);
        GetManagerContext().m_Managers[ManagerContext::kBuildSettings] = settings;
        // The movie player adds its views to the key window, so each test brings its own and can
        // inspect the subviews.
        GetHostDevice().keyWindow = &m_Window;
        // Well after any earlier movie, and never behind the host loop's clock.
        clock.SetTime(std::max(MoviePlayerContext::LastMovieEndTime(), GetHostRunLoop().GetTime()) + 100.0);
    }
    void TearDown() override
    {
        // Five seconds of loop time let pending movie work run while the window and the build
        // settings still exist.
        RunLoopFor(5.0);
        GetHostDevice().keyWindow = nullptr;
        // Both settings are static and would carry over into the next test: one chooses the movie
        // player, the other is how long a movie lasts.
        HostMovieViewController::Available() = true;
        HostMoviePlayer::DefaultDuration() = 0.0;
        DestroyObjectNow(GetManagerFromContext(ManagerContext::kBuildSettings));
        ScriptSceneFixture::TearDown();
    }

    static std::string Call(const char* method, void** arguments = nullptr, int count = 0)
    {
        return CallProbeClassString("iPhoneProbes", method, arguments, count);
    }
    static std::string PlayMovie(const char* path, int32_t controlMode)
    {
        void* arguments[] = {CreateManagedStringFromCString(path), &controlMode};
        return Call("PlayMovie", arguments, 2);
    }
    // Turns the host run loop on the engine clock's time.
    void RunLoopFor(double seconds)
    {
        // The clock must move before the loop runs, since the loop is given the new time. With 0
        // seconds nothing moves, and only work that is already due runs.
        clock.AdvanceBy(seconds);
        GetHostRunLoop().RunDue(clock.GetTimeSinceStartup());
    }

    HostView m_Window;
};

TEST_F(iPhoneScriptTest, TheDeviceReportsItsFactsAndTakesItsScreenSettings)
{
    HostDevice& device = GetHostDevice();
    // The probe's text includes the reachability, so the flags are fixed instead of being taken
    // from the machine running the test.
    device.reachabilityFlags = HostDevice::kReachable;
    EXPECT_EQ(Call("Device"), "3 iPhone OS 3.1.3 iPhone True 40 2");

    int32_t orientation = 5;
    MonoBoolean vertical = 0;
    void* arguments[] = {&orientation, &vertical};
    // 5 is not a screen orientation: portrait stays; false turns to landscape left, never right.
    EXPECT_EQ(Call("Screen", arguments, 2), "1 True 3 False");
    EXPECT_TRUE(device.idleTimerDisabled);
    // Here 4 is accepted as it is, and a true second argument turns the screen back to portrait,
    // 1.
    orientation = 4;
    vertical = 1;
    EXPECT_EQ(Call("Screen", arguments, 2), "4 False 1 False");
    // The script's setting reached the shared device and would otherwise last beyond this test.
    device.idleTimerDisabled = false;
}

TEST_F(iPhoneScriptTest, ReachabilityAndGenerationsFollowTheirTables)
{
    struct Case
    {
        bool readable;
        uint32_t flags;
        int32_t reachability;
    };
    // A connection that still has to be made counts as none, 0, unless it is over WWAN, which
    // gives 1. WWAN without the reachable flag is 0, and so is every answer when the flags cannot
    // be read.
    const Case cases[] = {
        {true, 0, 0},
        {true, HostDevice::kReachable, 2},
        {true, HostDevice::kReachable | HostDevice::kConnectionRequired, 0},
        {true, HostDevice::kReachable | HostDevice::kConnectionRequired | HostDevice::kIsWWAN, 1},
        {true, HostDevice::kReachable | HostDevice::kIsWWAN, 1},
        {true, HostDevice::kIsWWAN, 0},
        {false, HostDevice::kReachable, 0},
    };
    HostDevice& device = GetHostDevice();
    for (const Case& c : cases)
    {
        device.reachabilityReadable = c.readable;
        device.reachabilityFlags = c.flags;
        EXPECT_EQ(GetInternetReachability(), c.reachability) << c.flags;
    }
    // The last case left the device with unreadable flags, so its state is renewed before other
    // tests use it.
    device.RefreshReachabilityFromHost();

    EXPECT_EQ(GetDeviceGenerationOfMachine("iPhone1,1"), 1);
    EXPECT_EQ(GetDeviceGenerationOfMachine("iPad1,1"), 7);
    EXPECT_EQ(GetDeviceGenerationOfMachine("iPod4,1"), 9);
    // A machine name that is not in the table gives 0.
    EXPECT_EQ(GetDeviceGenerationOfMachine("x86_64"), 0);
}

TEST_F(iPhoneScriptTest, TheLocationServiceStartsRunsAndStopsAsTheManagerReports)
{
    HostDevice& device = GetHostDevice();
    int32_t form = 0;
    void* arguments[] = {&form};
    // The number is the service's status: 1 while it initialises, 2 once a location has arrived, 3
    // after a failure and 0 when stopped.
    EXPECT_EQ(Call("StartLocation", arguments, 1), "1 False");
    EXPECT_TRUE(device.locationUpdating);
    EXPECT_EQ(device.locationDesiredAccuracy, 10.0);
    EXPECT_EQ(device.locationDistanceFilter, 10.0);
    // Stopping while initialising does not stop the updates.
    EXPECT_EQ(Call("StopLocation"), "1");
    EXPECT_TRUE(device.locationUpdating);

    // The first location moves the status from 1 to 2, and only from there does stopping take
    // effect.
    LocationService::DidUpdateToLocation(59.25, 18.5, 12.0, 5.0, 7.5, 1.5e9);
    // A second start while running keeps the first accuracy in effect.
    form = 2;
    // Form 2 is passed but the accuracy stays at the 10 of form 0. After a real stop, form 1 below
    // does take effect and gives 25.
    EXPECT_EQ(Call("StartLocation", arguments, 1), "2 False");
    EXPECT_EQ(device.locationDesiredAccuracy, 10.0);
    EXPECT_EQ(Call("Location"), "59.25 18.5 12 5 7.5 1500000000");
    EXPECT_EQ(Call("StopLocation"), "0");
    EXPECT_FALSE(device.locationUpdating);

    form = 1;
    EXPECT_EQ(Call("StartLocation", arguments, 1), "1 False");
    EXPECT_EQ(device.locationDesiredAccuracy, 25.0);
    LocationService::DidFailWithError();
    // Stopping after a failure leaves the status at 3 and does not turn it into 0.
    EXPECT_EQ(Call("StopLocation"), "3");
}

TEST_F(iPhoneScriptTest, TheiPhoneInputClassReadsTheTouchTable)
{
    InitTouchInput();
    GetHostDevice().orientation = HostDevice::kFaceUp;
    // There are no touches, so both counts are 0 and reading one by index raises the message. The
    // 5 is the face-up orientation set above.
    EXPECT_EQ(Call("Touches"), "0 0 5 | Index out of bounds.");
    ShutdownTouchInput();
    GetHostDevice().orientation = HostDevice::kPortrait;
}

TEST_F(iPhoneScriptTest, AMoviePausesThePlayerUntilATouchCancelsIt)
{
    const std::string movie = ::testing::TempDir() + "vorix-intro.mp4";
    // The file only has to exist; its five bytes are never decoded by the host player.
    ASSERT_TRUE(WriteBytesToFile("movie", 5, movie));
    const int created = HostMoviePlayer::CreatedCount();
    // The movie must outlast the 0.75 seconds this test runs, so that only the touch can end it.
    HostMoviePlayer::DefaultDuration() = 30.0;
    // An absolute path is used as it is.
    EXPECT_EQ(PlayMovie(movie.c_str(), 2), "");
    EXPECT_TRUE(MoviePlayerContext::IsPlaying());
    EXPECT_EQ(GetPlayerPause(), kPlayerPaused);
    EXPECT_EQ(HostMoviePlayer::CreatedCount(), created + 1);
    // A second request while one plays is ignored.
    PlayMovie("other.mp4", 0);
    EXPECT_EQ(HostMoviePlayer::CreatedCount(), created + 1);

    // The view-controller player covers the window with its view and the cancel view.
    ASSERT_EQ(m_Window.GetSubviews().size(), 2u);
    CancelMovieView* cancel = CancelMovieView::GetShown();
    ASSERT_NE(cancel, nullptr);
    RunLoopFor(0.25);
    // A touch 0.25 seconds after the start is refused, while the one at 0.75 seconds cancels the
    // movie, so an early touch cannot skip it by accident.
    EXPECT_FALSE(cancel->TouchesEnded(static_cast<float>(clock.GetTimeSinceStartup())));
    EXPECT_TRUE(MoviePlayerContext::IsPlaying());
    RunLoopFor(0.5);
    EXPECT_TRUE(cancel->TouchesEnded(static_cast<float>(clock.GetTimeSinceStartup())));
    EXPECT_FALSE(MoviePlayerContext::IsPlaying());
    // The cancel takes effect within the touch call: the player runs again and both views are gone
    // without another turn of the loop.
    EXPECT_EQ(GetPlayerPause(), kPlayerRunning);
    EXPECT_EQ(CancelMovieView::GetShown(), nullptr);
    EXPECT_TRUE(m_Window.GetSubviews().empty());
    DeleteFileOrDirectory(movie);
}

TEST_F(iPhoneScriptTest, TheOlderPlayerWaitsAfterAMovieAndEndsAtOnceOnAMissingFile)
{
    HostMovieViewController::Available() = false;
    PlayMovie("missing.mp4", 0);
    // The player pauses on the request itself, before the loop has found out that the file is
    // missing.
    EXPECT_EQ(GetPlayerPause(), kPlayerPaused);
    {
        TestLogRecorder log(TestLogRecorder::kMainThreadOnly);
        RunLoopFor(0.0);
        EXPECT_TRUE(log.HasMessage("The movie could not be found: file://" + GetApplicationBundlePath() +
                                   "/Data/Raw/missing.mp4"));
    }
    EXPECT_FALSE(MoviePlayerContext::IsPlaying());
    EXPECT_EQ(GetPlayerPause(), kPlayerRunning);

    // Half a second after the end the next movie starts 0.35 s after its request.
    RunLoopFor(0.5);
    // The count is taken after the failed movie, so it makes no difference whether that one
    // created a player.
    const int created = HostMoviePlayer::CreatedCount();
    void* arguments[] = {CreateManagedStringFromCString("http://example.invalid/fish.mp4")};
    Call("PlayMovieURL", arguments, 1);
    EXPECT_TRUE(MoviePlayerContext::IsPlaying());
    // At 0.3 seconds the start, due at 0.35, is still waiting although the movie already counts as
    // playing. The next 0.1 makes 0.4 and passes it.
    RunLoopFor(0.3);
    EXPECT_EQ(HostMoviePlayer::CreatedCount(), created);
    // Then it loads, plays for no time on this host and ends, all in that turn of the loop.
    RunLoopFor(0.1);
    EXPECT_EQ(HostMoviePlayer::CreatedCount(), created + 1);
    EXPECT_FALSE(MoviePlayerContext::IsPlaying());
    EXPECT_EQ(GetPlayerPause(), kPlayerRunning);
}

TEST_F(iPhoneScriptTest, VibrationPlaysTheVibrationSound)
{
    // Sounds are counted across the whole process, so only the increase by one is checked.
    const int32_t played = GetHostDevice().systemSoundsPlayed;
    Call("Vibrate");
    EXPECT_EQ(GetHostDevice().systemSoundsPlayed, played + 1);
    EXPECT_EQ(GetHostDevice().lastSystemSound, 4095);
}
} // namespace
