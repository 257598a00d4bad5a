// The main menu's navigation: the first start on the tips page, page transitions with the
// messages each page gets, the button codes of every page, buttons fired through the menu
// camera's ray on press or release, tip requests, the idle return and the return prompt.
#include <gtest/gtest.h>

#include <string>

#include "Platform/PluginKit/PluginEntryPoints.h"
#include "Platform/PluginKit/PluginLayer.h"
#include "PlatformDependent/iPhonePlayer/PlayerPrefs.h"
#include "game/Tests/CameraSceneFixture.h"

namespace
{
class MainMenuTest : public CameraSceneFixture
{
protected:
    void SetUp() override
    {
        CameraSceneFixture::SetUp();
        ASSERT_FALSE(PluginKit::GetEntryPoints().empty());
        PluginKit::GetPluginLayer().Reset();
    }
    void TearDown() override
    {
        PluginKit::GetPluginLayer().Reset();
        CameraSceneFixture::TearDown();
    }

    std::string State() { return Probe("NavigationProbes", "State"); }
    std::string Journal() { return Probe("NavigationProbes", "Journal"); }
    std::string Keys() { return Probe("NavigationProbes", "Keys"); }
};

constexpr float kCentreX = CameraSceneFixture::kScreenWidth / 2.0f;
constexpr float kCentreY = CameraSceneFixture::kScreenHeight / 2.0f;
} // namespace

TEST_F(MainMenuTest, FirstStartShowsTheFirstTipAndLaterStartsTheHomePage)
{
    Probe("NavigationProbes", "Menu");
    Frame();
    // Start leaves tip request 1 and the first frame serves it on the tips page.
    EXPECT_EQ(Journal(), "tips:PageOpening,tips:ShowTip 1,tips:SetTipsVisible 1");
    EXPECT_EQ(Keys(), "0 0 0 0 0");
    EXPECT_EQ(Probe("NavigationProbes", "Rig"), "(1000, 100, -30)");
    EXPECT_EQ(State(), "0 tips 1 0 0 0");
    EXPECT_EQ(Probe("NavigationProbes", "Blocked"), "1");
    Probe("NavigationProbes", "FinishTransition");
    EXPECT_EQ(Journal(), "tips:PageArrived,tips:PageActive");
    EXPECT_EQ(Probe("NavigationProbes", "Rig"), "(900, 90, -30)");
    Frame();
    EXPECT_EQ(State(), "9 tips 0 0 0 0");
    EXPECT_EQ(Probe("NavigationProbes", "Blocked"), "0");
    EXPECT_EQ(Keys(), "0 0 1 0 0");

    PlayerPrefs::SetInt("WelcomeDone", 1);
    Probe("NavigationProbes", "Menu");
    Frame();
    EXPECT_EQ(Journal(), "home:PageOpening");
    EXPECT_EQ(Probe("NavigationProbes", "Shown"), "home");
    EXPECT_EQ(State(), "0 home 1 0 0 0");
}

TEST_F(MainMenuTest, TransitionMessagesThePagesAndMovesTheRigAtItsMidpoint)
{
    Probe("NavigationProbes", "Menu");
    Frame();
    Probe("NavigationProbes", "SettleOn", 1);
    Probe("NavigationProbes", "Button", 10);
    EXPECT_EQ(Journal(), "theme:PageOpening,home:PageClosing,theme:OpenThemes");
    EXPECT_EQ(State(), "1 theme 1 0 0 0");
    // Presses during the transition are ignored and leave the catalogue flag alone.
    Probe("NavigationProbes", "AddButton", std::string("25,1,5"));
    Probe("NavigationProbes", "SetCatalogueOpen", 1);
    PressFrame(kCentreX, kCentreY);
    EXPECT_EQ(State(), "1 theme 1 0 0 1");

    Probe("NavigationProbes", "Menu");
    Frame();
    Probe("NavigationProbes", "SettleOn", 1);
    Probe("NavigationProbes", "Button", 10);
    Journal();
    Probe("NavigationProbes", "FinishTransition");
    EXPECT_EQ(Journal(), "home:PageHidden,theme:PageArrived,theme:PageActive");
    EXPECT_EQ(Probe("NavigationProbes", "Rig"), "(400, 40, -30)");
    EXPECT_EQ(Probe("NavigationProbes", "Shown"), "theme");
    EXPECT_EQ(State(), "4 theme 0 0 0 0");
}

TEST_F(MainMenuTest, EachPageHandlesItsOwnCodes)
{
    struct Case
    {
        int page;
        int code;
        const char* target; // the page being shown, or the page the menu stays on
        const char* messages;
        const char* webPage;
    };
    const Case cases[] = {
        {1, 0, "items", "items:PageOpening,home:PageClosing,items:OpenItems", ""},
        {1, 1, "extras", "extras:PageOpening,home:PageClosing", ""},
        {1, 10, "theme", "theme:PageOpening,home:PageClosing,theme:OpenThemes", ""},
        {1, 2, "home", "", ""},
        {2, 2, "home", "home:PageOpening,items:PageClosing", ""},
        {2, 5, "items", "items:PageButton 5", ""},
        {3, 2, "home", "home:PageOpening,extras:PageClosing", ""},
        {3, 15, "extras", "", "https://www.fennoway.example/support"},
        {3, 16, "extras1", "extras1:PageOpening,extras:PageClosing", ""},
        {3, 17, "extras2", "extras2:PageOpening,extras:PageClosing", ""},
        {3, 18, "extras", "", "https://www.fennoway.example/news"},
        {3, 20, "extras3", "tips:SetTipsVisible 0,extras3:PageOpening,extras:PageClosing", ""},
        {4, 2, "home", "home:PageOpening,theme:PageClosing,theme:CloseThemes", ""},
        {4, 13, "reload", "theme:ApplyTheme,theme:CloseThemes,reload:PageOpening,theme:PageClosing", ""},
        {5, 2, "quiet", "", ""},
        {6, 2, "extras", "extras:PageOpening,extras1:PageClosing", ""},
        {6, 7, "extras1", "extras1:SubPageButton 7", ""},
        {7, 2, "extras", "extras:PageOpening,extras2:PageClosing", ""},
        {7, 16, "extras2", "", ""},
        {8, 2, "extras3", "", ""},
        {9, 0, "items", "items:PageOpening,tips:PageClosing,items:OpenItems", ""},
        {9, 2, "home", "home:PageOpening,tips:PageClosing", ""},
        {10, 2, "reload", "", ""},
        {11, 2, "home", "home:PageOpening,share:PageClosing", ""},
        {12, 28, "reload", "reload:PageOpening,more:PageClosing", ""},
        {12, 29, "more", "", "https://www.fennoway.example/games"},
    };
    Probe("NavigationProbes", "Menu");
    Frame();
    for (const Case& c : cases)
    {
        PluginKit::GetPluginLayer().Reset();
        Probe("NavigationProbes", "SettleOn", c.page);
        Probe("NavigationProbes", "Button", c.code);
        const std::string where = std::to_string(c.page) + " " + std::to_string(c.code);
        EXPECT_EQ(Journal(), c.messages) << where;
        // The first two words of the state: the page the menu is on and the page it shows.
        const std::string state = State();
        EXPECT_EQ(state.substr(0, state.find(' ', state.find(' ') + 1)), std::to_string(c.page) + " " + c.target)
            << where;
        EXPECT_EQ(PluginKit::GetPluginLayer().GetLastWebPage(), c.webPage) << where;
    }
}

TEST_F(MainMenuTest, HomePageCodesSwitchTheTankModes)
{
    Probe("NavigationProbes", "Menu");
    Frame();
    Probe("NavigationProbes", "SettleOn", 1);
    Probe("NavigationProbes", "Button", 25);
    EXPECT_EQ(State(), "1 home 0 1 0 0");
    Probe("NavigationProbes", "Button", 12);
    EXPECT_EQ(State(), "1 home 0 0 1 0");
    // Feeding is not switched again while it is on; arranging switches it off.
    Probe("NavigationProbes", "Button", 25);
    EXPECT_EQ(State(), "1 home 0 1 0 0");
    Probe("NavigationProbes", "Button", 12);
    Probe("NavigationProbes", "Button", 12);
    EXPECT_EQ(State(), "1 home 0 0 1 0");
    // Leaving the welcome page with code 2 marks the welcome done.
    Probe("NavigationProbes", "SettleOn", 2);
    Probe("NavigationProbes", "Button", 2);
    EXPECT_EQ(PlayerPrefs::GetInt("WelcomeDone", 0), 1);
}

TEST_F(MainMenuTest, ButtonsOnTheRayFireOnTheirOwnEdgeOfTheTouch)
{
    Probe("NavigationProbes", "Menu");
    Frame();
    Probe("NavigationProbes", "SettleOn", 2);
    // Two press buttons one behind the other, a release button, and a press button on another layer.
    for (const char* button : {"5,1,5", "6,1,8", "7,0,11", "8,1,14,0"})
        Probe("NavigationProbes", "AddButton", std::string(button));
    Probe("NavigationProbes", "SetCatalogueOpen", 1);
    PressFrame(kCentreX, kCentreY);
    const std::string pressed = Journal();
    EXPECT_TRUE(pressed == "items:PageButton 5,items:PageButton 6" ||
                pressed == "items:PageButton 6,items:PageButton 5")
        << pressed;
    EXPECT_EQ(State(), "2 items 0 0 0 0");
    ReleaseFrame(kCentreX, kCentreY);
    EXPECT_EQ(Journal(), "items:PageButton 7");
    // A touch beside the buttons fires nothing.
    TapAt(0.0f, 0.0f);
    EXPECT_EQ(Journal(), "");
}

TEST_F(MainMenuTest, TipRequestsOfOtherScriptsAreServedInTheNextFrame)
{
    Probe("NavigationProbes", "Menu");
    Frame();
    Probe("NavigationProbes", "SettleOn", 9);
    PlayerPrefs::SetInt("TipRequest", 3);
    Frame();
    EXPECT_EQ(Journal(), "tips:PageOpening,tips:PageClosing,tips:ShowTip 3,tips:SetTipsVisible 1");
    EXPECT_EQ(Keys(), "0 0 1 0 0");

    Probe("NavigationProbes", "SettleOn", 9);
    PlayerPrefs::SetInt("TipRequest", -1);
    Frame();
    EXPECT_EQ(Journal(), "tips:PageOpening,tips:PageClosing,tips:SetTipsVisible 0");
    EXPECT_EQ(Keys(), "0 1 1 0 0");
}

TEST_F(MainMenuTest, IdleHomePageReturnsToTheHiddenTipsAfterFiveSeconds)
{
    Probe("NavigationProbes", "Menu");
    Frame();
    Probe("NavigationProbes", "SettleOn", 1);
    Frames(140);
    EXPECT_EQ(Journal(), "");
    // Arrange mode half-way keeps the page; the five seconds start again when it is left.
    Probe("NavigationProbes", "Button", 25);
    Frames(200);
    EXPECT_EQ(Journal(), "");
    Probe("NavigationProbes", "Button", 25);
    Frames(140);
    EXPECT_EQ(Journal(), "");
    Frames(20);
    EXPECT_EQ(Journal(), "tips:PageOpening,home:PageClosing,tips:SetTipsVisible 0");
}

// The progress card keeps the home page up however long it shows; the press that clears its
// flag is no idle moment, so the button released under the finger still opens its page, and the
// five seconds start again from the press.
TEST_F(MainMenuTest, APressOnTheHomePageAfterTheCardWasUpLongStillFiresItsButton)
{
    Probe("NavigationProbes", "Menu");
    Frame();
    Probe("NavigationProbes", "SettleOn", 1);
    Probe("NavigationProbes", "AddButton", std::string("1,0,5"));
    Probe("NavigationProbes", "SetCatalogueOpen", 1);
    Frames(200);
    EXPECT_EQ(Journal(), "");
    PressFrame(kCentreX, kCentreY);
    EXPECT_EQ(Journal(), "");
    ReleaseFrame(kCentreX, kCentreY);
    EXPECT_EQ(Journal(), "extras:PageOpening,home:PageClosing");

    Probe("NavigationProbes", "SettleOn", 1);
    Probe("NavigationProbes", "SetCatalogueOpen", 1);
    Frames(200);
    TapAt(0.0f, 0.0f);
    Frames(140);
    EXPECT_EQ(Journal(), "");
    Frames(20);
    EXPECT_EQ(Journal(), "tips:PageOpening,home:PageClosing,tips:SetTipsVisible 0");
}

TEST_F(MainMenuTest, ReturnPromptDependsOnTheAbsence)
{
    struct Case
    {
        int points;
        int absence; // minutes; -2 leaves the key missing
        const char* messages;
        char promptDone;
    };
    const Case cases[] = {
        {2, -2, "", '1'},
        {2, 2880, "", '1'},
        {2, 2881, ",tips:PageOpening,tips:ShowLongAbsenceTip,tips:SetTipsVisible 1", '1'},
        {2, 120, "", '1'},
        {1, 2881, "", '0'},
    };
    TestLogRecorder quiet(TestLogRecorder::kMainThreadOnly);
    for (const Case& c : cases)
    {
        PlayerPrefs::DeleteAll();
        PlayerPrefs::SetInt("WelcomeDone", 1);
        if (c.absence != -2)
            PlayerPrefs::SetInt("AwayMinutes", c.absence);
        Probe("NavigationProbes", "SetPoints", c.points);
        Probe("NavigationProbes", "Menu");
        Frames(70);
        EXPECT_EQ(Journal(), std::string("home:PageOpening") + c.messages) << c.absence;
        EXPECT_EQ(Keys()[6], c.promptDone) << c.absence;
    }
}

TEST_F(MainMenuTest, ReturnPromptWaitsTwoSecondsIntoTheLevel)
{
    PlayerPrefs::SetInt("WelcomeDone", 1);
    PlayerPrefs::SetInt("AwayMinutes", 5000);
    Probe("NavigationProbes", "SetPoints", 2);
    Probe("NavigationProbes", "Menu");
    Frame();
    Probe("NavigationProbes", "SettleOn", 1);
    // Nothing is decided in the frames that end at or before two seconds into the level.
    auto sinceLoad = [this] {
        const std::string clock = Probe("NavigationProbes", "Clock");
        return std::stof(clock.substr(clock.find(' ') + 1));
    };
    int frames = 0;
    while (frames < 100 && sinceLoad() + 1.0f / 30.0f <= 2.0f)
    {
        Frame();
        ++frames;
    }
    EXPECT_GT(frames, 50);
    EXPECT_EQ(Journal(), "");
    EXPECT_EQ(Keys()[6], '0');
    Frames(2);
    EXPECT_EQ(Journal(), "tips:PageOpening,home:PageClosing,tips:ShowLongAbsenceTip,tips:SetTipsVisible 1")
        << Probe("NavigationProbes", "Clock");
}
