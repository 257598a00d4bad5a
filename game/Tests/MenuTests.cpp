// The start-up counter, the tank camera and two menu pieces: unclean launches counted with
// the alert from the third, the tip shown and the tank loaded after it; the camera aiming at
// the first nine fish inside its window; the carousel's snap; the settings' sound switch.
#include <gtest/gtest.h>

#include <string>

#include "Platform/PluginKit/PluginEntryPoints.h"
#include "Platform/PluginKit/PluginLayer.h"
#include "PlatformDependent/iPhonePlayer/PlayerPrefs.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/Misc/ScreenManager.h"
#include "game/Tests/GameScriptFixture.h"

namespace
{
template <class Manager> Manager* Install(int slot, int32_t classID)
{
    auto* manager = static_cast<Manager*>(Object::Produce(classID, 0, nullptr, kCreateObjectDefault));
    GetManagerContext().m_Managers[slot] = manager;
    return manager;
}

void Uninstall(int slot)
{
    DestroyObjectNow(GetManagerContext().m_Managers[slot]);
    GetManagerContext().m_Managers[slot] = nullptr;
}

// The game's scene with the rendering managers a camera joins, on a portrait window.
class MenuTest : public GameScriptFixture
{
protected:
    void SetUp() override
    {
        GameScriptFixture::SetUp();
        ASSERT_FALSE(PluginKit::GetEntryPoints().empty());
        PluginKit::GetPluginLayer().Reset();
        Install<Vorix::Scene>(ManagerContext::kScene, ClassID::Scene)->PostLoadAwake(kAwakeDefault);
        Install<RenderSettings>(ManagerContext::kRenderSettings, ClassID::RenderSettings);
        Install<RenderManager>(ManagerContext::kRenderManager, ClassID::RenderManager)
            ->SetWindowRect(Rectf(0.0f, 0.0f, 320.0f, 480.0f));
    }
    void TearDown() override
    {
        PluginKit::GetPluginLayer().Reset();
        GameScriptFixture::TearDown();
        UpdateDirtyRenderers();
        for (int slot : {ManagerContext::kRenderManager, ManagerContext::kRenderSettings, ManagerContext::kScene})
            Uninstall(slot);
    }
};
} // namespace

TEST_F(MenuTest, UncleanLaunchesAreCountedAndAlertFromTheThird)
{
    const int kAlertsAfter[] = {0, 0, 1, 2};
    for (int launch = 1; launch <= 4; ++launch)
    {
        PlayerPrefs::SetInt("CleanExit", 0);
        TestLogRecorder quiet(TestLogRecorder::kMainThreadOnly);
        Probe("MenuProbes", "Launch", std::string("Feed the fish"));
        Frame();
        EXPECT_EQ(Probe("MenuProbes", "Launched"), "Feed the fish " + std::to_string(launch) + " 1") << launch;
        EXPECT_EQ(PluginKit::GetPluginLayer().GetAlertCount(), kAlertsAfter[launch - 1]) << launch;
        Probe("MenuProbes", "EndLaunch");
    }
    // A launch after a clean exit changes nothing.
    PlayerPrefs::SetInt("CleanExit", 1);
    TestLogRecorder quiet(TestLogRecorder::kMainThreadOnly);
    Probe("MenuProbes", "Launch", std::string("A tip long enough to be wrapped onto a second line of text"));
    Frame();
    EXPECT_EQ(Probe("MenuProbes", "Launched"), "A tip long enough to be wrapped onto a|second line of text 4 1");
}

TEST_F(MenuTest, TankCameraAimsAtTheFirstNineFishWithinItsWindow)
{
    GetScreenManager().SetScreenSize(320, 480);
    Probe("MenuProbes", "TankCamera", 0);
    Frame();
    // Twelve fish report; the average of the first nine (x 0 to 24) is x 12.
    Probe("MenuProbes", "ReportFish", 12);
    Frame();
    // Unzoomed in portrait the camera is held at height 18.5.
    EXPECT_EQ(Probe("MenuProbes", "CameraState"), "(12, 20, -100) (0.36, 18.5, -100) 16");
    // Zoomed in fully, the portrait window reaches 26 to the side and 11.5 to 25.5 in height,
    // and the camera closes in on the one fish three hundredths at a time.
    Probe("MenuProbes", "SetZoom", 2.0f);
    for (int i = 0; i < 300; ++i)
    {
        Probe("MenuProbes", "ReportFish", 1);
        Frame();
    }
    EXPECT_EQ(Probe("MenuProbes", "CameraState"), "(0, 20, -100) (0, 19.9998, -100) 10");
}

TEST_F(MenuTest, CarouselSnapsToTheNearestEntryWithinTheList)
{
    struct Case
    {
        const char* setting; // count, spacing, target
        const char* snapped;
    };
    // An empty list snaps to no entry and leaves the target where the fill put it.
    const Case cases[] = {{"4 10 -17", "2 -20"},
                          {"4 10 30", "0 0"},
                          {"4 10 -100", "3 -30"},
                          {"4 10 -24.9", "2 -20"},
                          {"0 10 -20", "-1 -20"}};
    for (const Case& c : cases)
        EXPECT_EQ(Probe("MenuProbes", "Snap", std::string(c.setting)), c.snapped) << c.setting;
}

TEST_F(MenuTest, ListFilledBeforeItsStartComesToRestWhereTheSceneLeftIt)
{
    // Emptied at once, the content starts 20 below its place, held, then eases back to 3.
    TestLogRecorder quiet(TestLogRecorder::kMainThreadOnly);
    Probe("MenuProbes", "FilledBeforeStart");
    EXPECT_EQ(Probe("MenuProbes", "ListContentY"), "-17");
    for (int frame = 0; frame < 60; ++frame)
        Frame();
    EXPECT_EQ(Probe("MenuProbes", "ListContentY"), "3");
}

TEST_F(MenuTest, SoundButtonFlipsTheSettingAndItsLabel)
{
    Probe("MenuProbes", "Settings");
    Frame();
    EXPECT_EQ(Probe("MenuProbes", "Press", 22), "1 Sound off");
    EXPECT_EQ(Probe("MenuProbes", "Press", 22), "0 Sound on");
    EXPECT_EQ(Probe("MenuProbes", "Press", 9), "0 Sound on");
}
