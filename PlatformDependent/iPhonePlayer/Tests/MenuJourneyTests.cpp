// The menus as a player uses them, on the Fennoway executable and the built data folder: a
// menu button opens its page and the back button returns, and the theme chooser applies a
// theme the points allow and refuses one they do not. The runs start from a saved game of
// their own and are read from the state they dump and the preferences they save at the quit.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "PlatformDependent/iPhonePlayer/Tests/JourneyRun.h"

namespace
{
// Screen points of the menu's buttons on the player's 320x480 screen: the menu camera shows
// 24 points per unit around the centre of the screen.
constexpr const char* kHomeExtras = "263 420";
constexpr const char* kHomeThemes = "160 420";
constexpr const char* kExtrasSettings = "160 106";
constexpr const char* kSettingsSound = "177 187";
constexpr const char* kBack = "160 446";
constexpr const char* kThemeApply = "160 341";
constexpr const char* kPageField = "MainMenu.currentPageNumber";

// A drag across the theme carousel from right to left, 30 points a frame.
std::string SwipeLeft(int frame, int steps)
{
    std::string events = std::to_string(frame) + " touch began 0 " + std::to_string(100 + 30 * steps) + " 192\n";
    for (int step = 1; step <= steps; ++step)
        events +=
            std::to_string(frame + step) + " touch moved 0 " + std::to_string(100 + 30 * (steps - step)) + " 192\n";
    return events + std::to_string(frame + steps + 1) + " touch ended 0 100 192\n";
}

class MenuJourneyTest : public ::testing::Test
{
protected:
    // The saved game the next launch starts from: integer preferences by key.
    void StartFrom(const std::map<std::string, int>& values) const { journey.StartFrom(values); }

    // A launch of that many frames with the events; the dump names the menu's page.
    JourneyResult Launch(int frames, const std::string& events)
    {
        JourneyLaunch launch;
        launch.frames = frames;
        launch.events = events;
        launch.dumpFields = {kPageField};
        return journey.Launch(launch);
    }

    int Saved(const std::string& key) const { return journey.SavedInt(key); }

    static int CurrentPage(const JourneyResult& result)
    {
        const std::vector<nlohmann::json> menus = result.GameObjectsNamed("Menus");
        if (menus.size() != 1 || !menus[0]["fields"].contains(kPageField))
            return -1;
        return menus[0]["fields"][kPageField].get<int>();
    }

    static bool Active(const JourneyResult& result, const std::string& name)
    {
        const std::vector<nlohmann::json> found = result.GameObjectsNamed(name);
        return found.size() == 1 && found[0]["active"].get<bool>();
    }

    // The scripts' own log lines are no fault; errors, warnings and exceptions are.
    static void ExpectCleanRun(const JourneyResult& result)
    {
        EXPECT_EQ(result.status, 0) << result.log;
        for (const std::string& line : result.ProblemLines())
        {
            for (const char* fault : {"rror", "arning", "xception"})
                EXPECT_EQ(line.find(fault), std::string::npos) << line;
        }
    }

    JourneyRun journey;
};

TEST_F(MenuJourneyTest, AMenuButtonOpensItsPageAndTheBackButtonReturns)
{
    // A returning player starts on the home page (page 1) once the tank scene is up.
    const std::map<std::string, int> returning = {{"WelcomeDone", 1}, {"UnlocksInitialised", 1}};
    const std::string toSettings = JourneyTap(100, kHomeExtras) + JourneyTap(130, kExtrasSettings);
    StartFrom(returning);
    const JourneyResult opened = Launch(165, toSettings + JourneyTap(160, kSettingsSound));
    ExpectCleanRun(opened);
    // Home -> extras (page 3) -> settings (page 6), which takes its own sound button.
    EXPECT_EQ(CurrentPage(opened), 6) << opened.state.dump(1);
    EXPECT_EQ(Saved("SoundMuted"), 1);

    StartFrom(returning);
    const JourneyResult returned = Launch(240, toSettings + JourneyTap(170, kBack) + JourneyTap(200, kBack));
    ExpectCleanRun(returned);
    EXPECT_EQ(CurrentPage(returned), 1) << returned.state.dump(1);
}

TEST_F(MenuJourneyTest, TheThemeChooserAppliesAThemeThePointsAllowAndRefusesOneTheyDoNot)
{
    // The same gestures each time: open the themes, swipe two pictures on to the night theme
    // (5000 points), tap where its apply button shows.
    const std::string events = JourneyTap(100, kHomeThemes) + SwipeLeft(140, 5) + JourneyTap(170, kThemeApply);
    StartFrom({{"Points", 6000}, {"WelcomeDone", 1}, {"EarlyProgress", 1}, {"UnlocksInitialised", 1}});
    const JourneyResult allowed = Launch(200, events);
    ExpectCleanRun(allowed);
    EXPECT_EQ(Saved("ThemeIndex"), 2);
    // Applied, the menu goes to the reload page (page 10) to build the tank in its theme.
    EXPECT_EQ(CurrentPage(allowed), 10) << allowed.state.dump(1);

    StartFrom({{"Points", 4000}, {"WelcomeDone", 1}, {"EarlyProgress", 1}, {"UnlocksInitialised", 1}});
    const JourneyResult refused = Launch(200, events);
    ExpectCleanRun(refused);
    // The note of the points needed shows instead of the apply button; the tap finds nothing.
    EXPECT_TRUE(Active(refused, "Theme Locked")) << refused.state.dump(1);
    EXPECT_FALSE(Active(refused, "Theme Apply")) << refused.state.dump(1);
    EXPECT_EQ(CurrentPage(refused), 4) << refused.state.dump(1);
    EXPECT_EQ(Saved("ThemeIndex"), -1);
}
} // namespace
