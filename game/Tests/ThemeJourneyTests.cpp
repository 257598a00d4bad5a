// Journeys through the tank's themes on the real player: each of the nine theme values builds a
// tank of its own, seen in the screenshot's tank area against the normal tank and every other
// theme, with a bar tint of its own; the theme page opens centred on the current theme.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "game/Tests/GameJourneySupport.h"

namespace
{
using Json = nlohmann::json;

constexpr int kThemeCount = 9;
constexpr int kWidth = JourneyScreenshot::kWidth;
// The tank area of the home page: below the clock, above the button bar.
constexpr int kTankTop = 40;
constexpr int kTankBottom = 380;
// Points of the button bar between its buttons, where only the bar's own panel shows.
constexpr std::array<std::array<int, 2>, 4> kBarPoints = {{{108, 439}, {212, 439}, {10, 439}, {310, 439}}};
constexpr const char* kHomeThemes = "160 420";
// The theme carousel's spacing between two pictures.
constexpr double kSpacing = 4.4;

int ChannelDifference(const uint8_t* a, const uint8_t* b)
{
    int largest = 0;
    for (int c = 0; c < 3; ++c)
        largest = std::max(largest, std::abs(a[c] - b[c]));
    return largest;
}

// The share of the tank area's pixels whose colour differs clearly between the two pictures.
double ChangedShare(const JourneyScreenshot& a, const JourneyScreenshot& b)
{
    int changed = 0, total = 0;
    for (int y = kTankTop; y < kTankBottom; ++y)
    {
        for (int x = 0; x < kWidth; ++x, ++total)
        {
            if (ChannelDifference(a.At(x, y), b.At(x, y)) > 40)
                ++changed;
        }
    }
    return static_cast<double>(changed) / total;
}

// The largest colour difference of the bar's own points between the two pictures.
int BarDifference(const JourneyScreenshot& a, const JourneyScreenshot& b)
{
    int largest = 0;
    for (const std::array<int, 2>& point : kBarPoints)
        largest = std::max(largest, ChannelDifference(a.At(point[0], point[1]), b.At(point[0], point[1])));
    return largest;
}

// A returning player's saved game in that theme, with a single point, so that no return
// prompt brings the tips page over the tank.
std::map<std::string, int> InTheme(int theme)
{
    return {{"WelcomeDone", 1}, {"UnlocksInitialised", 1}, {"EarlyProgress", 1}, {"Points", 1}, {"ThemeIndex", theme}};
}

Json OnlyObject(const JourneyResult& result, const std::string& name)
{
    const std::vector<Json> found = result.GameObjectsNamed(name);
    return found.size() == 1 ? found.front() : Json();
}

} // namespace

// Three seconds into the tank of each theme value, as a returning player sees the home page:
// every theme's tank area differs from the normal tank's (value 0) and from every other
// theme's in a good part of its pixels; in every theme the bar takes a tint, and each theme's
// tint is its own.
TEST(ThemeJourneyTest, EveryThemeBuildsATankOfItsOwnWithABarTintOfItsOwn)
{
    std::vector<JourneyScreenshot> shots;
    std::vector<Json> tints;
    for (int theme = 0; theme < kThemeCount; ++theme)
    {
        JourneyRun journey;
        journey.StartFrom(InTheme(theme));
        JourneyLaunch launch;
        launch.frames = 150;
        const std::string screenshot = journey.GetFolder() + "/theme.png";
        launch.arguments = {"--screenshot", screenshot};
        launch.dumpFields = {"ProgressStore.sharedTint"};
        const JourneyResult result = journey.Launch(launch);
        ExpectCleanJourney(result);
        if (theme > 0)
        {
            static const char* const kNames[] = {"Reef",   "Night",   "Kelp", "Wreck",
                                                 "Arctic", "Volcano", "Neon", "Candy"};
            EXPECT_EQ(result.GameObjectsNamed(std::string(kNames[theme - 1]) + " Theme(Clone)").size(), 1u)
                << "theme " << theme;
        }
        shots.emplace_back(screenshot);
        ASSERT_FALSE(shots.back().IsEmpty()) << "theme " << theme;
        tints.push_back(OnlyObject(result, "Tank Logic")["fields"]["ProgressStore.sharedTint"]);
    }
    for (int a = 0; a < kThemeCount; ++a)
    {
        for (int b = a + 1; b < kThemeCount; ++b)
            EXPECT_GT(ChangedShare(shots[a], shots[b]), 0.25) << "themes " << a << " and " << b;
    }
    for (int theme = 1; theme < kThemeCount; ++theme)
    {
        EXPECT_GT(BarDifference(shots[0], shots[theme]), 20) << "the bar of theme " << theme;
        for (int other = theme + 1; other < kThemeCount; ++other)
        {
            ASSERT_TRUE(tints[theme].is_array() && tints[other].is_array()) << tints[theme] << tints[other];
            double distance = 0.0;
            for (int c = 0; c < 3; ++c)
                distance += std::fabs(tints[theme][c].get<double>() - tints[other][c].get<double>());
            EXPECT_GT(distance, 0.05) << "tints of themes " << theme << " and " << other;
        }
    }
}

// The theme page opens on the current theme's picture, whatever that is: the carousel has
// snapped to it once the pictures have slid in, and with the current theme snapped neither the
// apply button nor the note of the points needed shows.
TEST(ThemeJourneyTest, TheThemePageOpensOnTheCurrentTheme)
{
    for (int theme : {0, 4, 8})
    {
        JourneyRun journey;
        journey.StartFrom(InTheme(theme));
        JourneyLaunch launch;
        launch.frames = 150;
        launch.events = JourneyTap(100, kHomeThemes);
        launch.dumpFields = {"ThemeCarousel.selected", "ThemeCarousel.target", "MainMenu.currentPageNumber"};
        const JourneyResult result = journey.Launch(launch);
        ExpectCleanJourney(result);
        EXPECT_EQ(OnlyObject(result, "Menus")["fields"]["MainMenu.currentPageNumber"], 4) << "theme " << theme;
        const Json carousel = OnlyObject(result, "Theme Carousel")["fields"];
        EXPECT_EQ(carousel["ThemeCarousel.selected"], theme);
        EXPECT_NEAR(carousel["ThemeCarousel.target"].get<double>(), -theme * kSpacing, 1e-4) << "theme " << theme;
        EXPECT_FALSE(OnlyObject(result, "Theme Apply")["active"].get<bool>()) << "theme " << theme;
        EXPECT_FALSE(OnlyObject(result, "Theme Locked")["active"].get<bool>()) << "theme " << theme;
    }
}
