// The items page and the home page's bar: the unlocked items of the category a tab code
// picks, with the tabs' highlight; the tank's name, the points and the next unlock; the bar's
// buttons for the modes and flags; the announcement of new unlocks and the progress card.
#include <gtest/gtest.h>

#include <string>

#include "PlatformDependent/iPhonePlayer/PlayerPrefs.h"
#include "game/Tests/DeviceSceneFixture.h"

namespace
{
using CatalogueTest = DeviceSceneFixture;

// Kinds 1, 2, 3, 10 and 12 are category 0; 4 and 5 are 1; 7 is 2; 11 is 3; 6 is 4; 9 is 5; 8 is 6.
constexpr const char* kCatalogue = "1 1 0 Shell;2 4 0 Plant;3 10 50 Castle;4 7 0 Rock;5 7 500 Chest;6 12 0 Diver;"
                                   "7 6 0 Snail;8 11 0 Sign;9 3 0 Coral;10 9 0 Bubbler;11 8 0 Tool;12 5 0 Fern";
} // namespace

TEST_F(CatalogueTest, TabCodesListTheUnlockedItemsOfTheirCategory)
{
    TestLogRecorder quiet(TestLogRecorder::kMainThreadOnly);
    PlayerPrefs::SetInt("Points", 100);
    Probe("CatalogueProbes", "Catalogue", std::string(kCatalogue));
    Probe("CatalogueProbes", "Panel");
    Frame();
    EXPECT_EQ(Probe("CatalogueProbes", "Listed"), "0 | 1:Shell,3:Castle,6:Diver,9:Coral | 1,0.6,0.6,0.6,0.6,0.6,0.6");
    struct Case
    {
        int code;
        const char* listed;
    };
    const Case cases[] = {
        {3, "1 | 2:Plant,12:Fern | 0.6,1,0.6,0.6,0.6,0.6,0.6"},
        {4, "6 | 11:Tool | 0.6,0.6,0.6,0.6,0.6,0.6,1"},
        {5, "2 | 4:Rock | 0.6,0.6,1,0.6,0.6,0.6,0.6"},
        {2, "2 | 4:Rock | 0.6,0.6,1,0.6,0.6,0.6,0.6"},
        {7, "3 | 8:Sign | 0.6,0.6,0.6,1,0.6,0.6,0.6"},
        {8, "5 | 10:Bubbler | 0.6,0.6,0.6,0.6,0.6,1,0.6"},
        {9, "4 | 7:Snail | 0.6,0.6,0.6,0.6,1,0.6,0.6"},
        {24, "4 | 7:Snail | 0.6,0.6,0.6,0.6,1,0.6,0.6"},
        {6, "0 | 1:Shell,3:Castle,6:Diver,9:Coral | 1,0.6,0.6,0.6,0.6,0.6,0.6"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Probe("CatalogueProbes", "PageButton", c.code), c.listed) << c.code;
}

TEST_F(CatalogueTest, ItemsPageNamesTheTankThePointsAndTheNextUnlock)
{
    TestLogRecorder quiet(TestLogRecorder::kMainThreadOnly);
    PlayerPrefs::SetInt("Points", 100);
    PlayerPrefs::SetInt("SelectedCategory", 2);
    Probe("CatalogueProbes", "Catalogue", std::string(kCatalogue));
    Probe("CatalogueProbes", "Panel");
    Frame();
    // The category survives from the last launch.
    EXPECT_EQ(Probe("CatalogueProbes", "Listed"), "2 | 4:Rock | 0.6,0.6,1,0.6,0.6,0.6,0.6");
    EXPECT_EQ(Probe("CatalogueProbes", "OpenItems"), "My Tank: 100 points | 400 points to go | 1 2");
    PlayerPrefs::SetString("TankName", "Reef");
    Probe("CatalogueProbes", "SetPoints", 600);
    EXPECT_EQ(Probe("CatalogueProbes", "OpenItems"), "Reef: 600 points | Everything is unlocked! | 0 2");
    EXPECT_EQ(Probe("CatalogueProbes", "Listed"), "2 | 4:Rock,5:Chest | 0.6,0.6,1,0.6,0.6,0.6,0.6");
}

TEST_F(CatalogueTest, HomeArrivalAnnouncesNewUnlocksAndShowsTheProgressCard)
{
    TestLogRecorder quiet(TestLogRecorder::kMainThreadOnly);
    Probe("CatalogueProbes", "Catalogue",
          std::string("1 1 10 Shell;2 4 50 Plant;3 7 20 Rock;4 6 150 Snail;5 1 0 Free"));
    Probe("CatalogueProbes", "Bar");
    Frame();
    Probe("CatalogueProbes", "SetPoints", 100);
    Probe("CatalogueProbes", "HomeArrives");
    // Three new unlocks: the first two named, the marker for more, the queue emptied.
    EXPECT_EQ(Probe("CatalogueProbes", "Announcement"), "1 1 | 11:Shell:0 | 11:Plant:1 | 1 | 0");
    // 100 points between the thresholds 50 and 150: half full, 50 missing.
    EXPECT_EQ(Probe("CatalogueProbes", "Card"), "1 0 | 0.5 | 1 0 0 | 4");
}

TEST_F(CatalogueTest, SecondNameReturnsAfterAnAnnouncementOfOneItem)
{
    TestLogRecorder quiet(TestLogRecorder::kMainThreadOnly);
    Probe("CatalogueProbes", "Catalogue", std::string("1 1 10 Shell;2 4 50 Plant;3 7 200 Rock"));
    Probe("CatalogueProbes", "Bar");
    Frame();
    Probe("CatalogueProbes", "SetPoints", 20);
    Probe("CatalogueProbes", "HomeArrives");
    EXPECT_EQ(Probe("CatalogueProbes", "Announcement"), "1 1 | 11:Shell:0 | 00::0 | 0 | 0");
    Probe("CatalogueProbes", "SetPoints", 300);
    Probe("CatalogueProbes", "HomeArrives");
    EXPECT_EQ(Probe("CatalogueProbes", "Announcement"), "1 1 | 11:Plant:1 | 11:Rock:2 | 0 | 0");
    // Nothing new: the announcement goes; all unlocked, so no card either.
    Probe("CatalogueProbes", "HomeArrives");
    EXPECT_EQ(Probe("CatalogueProbes", "Announcement").substr(0, 3), "0 1");
    EXPECT_EQ(Probe("CatalogueProbes", "Card").substr(0, 3), "0 0");
}

TEST_F(CatalogueTest, BarButtonsFollowTheModesAndFlags)
{
    struct Case
    {
        const char* setting; // pickables, modes, early flag, kind-2 flag, theme
        int pickables;
        const char* modes;
        int early;
        int kind2;
        int theme;
        const char* buttons; // arrangeMode | catalogue arrange early tool extra arrangeIndicator feedIndicator
    };
    const Case cases[] = {
        {"no pickables", 0, "arrange", 0, 0, 0, "0 | 1000100"},
        {"arranging", 2, "arrange", 1, 1, 0, "1 | 0101010"},
        {"feeding with flags", 2, "feed", 1, 1, 0, "0 | 1111101"},
        {"theme", 1, "", 0, 1, 3, "0 | 0110100"},
    };
    TestLogRecorder quiet(TestLogRecorder::kMainThreadOnly);
    for (const Case& c : cases)
    {
        Probe("CatalogueProbes", "Catalogue", std::string("1 1 0 Shell"));
        Probe("CatalogueProbes", "Bar");
        PlayerPrefs::SetInt("EarlyProgress", c.early);
        PlayerPrefs::SetInt("Kind2Placed", c.kind2);
        PlayerPrefs::SetInt("ThemeIndex", c.theme);
        Probe("CatalogueProbes", "SetPickables", c.pickables);
        Probe("CatalogueProbes", "SetModes", std::string(c.modes));
        Frame();
        EXPECT_EQ(Probe("CatalogueProbes", "Buttons"), c.buttons) << c.setting;
        // A button goes and comes back with the label below it.
        EXPECT_EQ(Probe("CatalogueProbes", "ArrangeLabel"), std::string(1, c.buttons[5])) << c.setting;
    }
    // In theme mode the home page shows neither the announcement nor the card.
    Probe("CatalogueProbes", "SetPoints", 100);
    Probe("CatalogueProbes", "HomeArrives");
    EXPECT_EQ(Probe("CatalogueProbes", "Announcement").substr(0, 1), "0");
    EXPECT_EQ(Probe("CatalogueProbes", "Card").substr(0, 1), "0");
}
