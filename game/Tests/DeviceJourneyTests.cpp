// Journeys through the device as this host plays it, on the real player: a player killed
// without warning keeps what it had saved a second before, so a placed decoration comes back
// and the launch counter counts the runs that never closed; the on-screen keyboard renames the
// tank and the name is kept, and while it is open its field shows the text as typed; tilting
// the device turns the screen, whose picture fills the surface and whose menu buttons still
// answer taps where they are seen, and every page is laid out for the landscape screen.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "PlatformDependent/iPhonePlayer/Tests/JourneyRun.h"
#include "game/Tests/GameJourneySupport.h"

namespace
{
using Json = nlohmann::json;

// Screen points of the menu's buttons: the menu camera shows 20 units of height around the
// centre of the screen, 24 points a unit on the upright 320x480 screen and 16 on its landscape
// 480x320 turn.
constexpr const char* kHomeCatalogue = "57 420";
constexpr const char* kCatalogueRename = "275 26";
constexpr const char* kCatalogueFirstRow = "160 146";
constexpr const char* kLandscapeHomeCatalogue = "43 302";
constexpr const char* kPageField = "MainMenu.currentPageNumber";
constexpr const char* kOrientationCodeField = "ScreenInfo.orientationCode";

Json Field(const JourneyResult& result, const std::string& name, const std::string& field)
{
    const std::vector<Json> found = result.GameObjectsNamed(name);
    if (found.size() != 1 || !found[0].contains("fields"))
        return Json();
    return found[0]["fields"].value(field, Json());
}

// Whether the picture is (nearly) black in count pixels from (x, y) in steps of (dx, dy).
bool IsBlackLine(const JourneyScreenshot& picture, int x, int y, int dx, int dy, int count)
{
    for (int i = 0; i < count; ++i, x += dx, y += dy)
    {
        const uint8_t* pixel = picture.At(x, y);
        if (pixel[0] > 8 || pixel[1] > 8 || pixel[2] > 8)
            return false;
    }
    return true;
}

// A 480x320 picture with something drawn in its first, middle and last columns and rows: no
// black band where the frame did not reach.
void ExpectLandscapeFilled(const std::string& screenshot)
{
    constexpr int kLandscapeWidth = JourneyScreenshot::kHeight;
    constexpr int kLandscapeHeight = JourneyScreenshot::kWidth;
    const JourneyScreenshot picture(screenshot, kLandscapeWidth, kLandscapeHeight);
    ASSERT_FALSE(picture.IsEmpty()) << "no 480x320 picture in " << screenshot;
    for (const int x : {0, 160, 320, 400, 479})
        EXPECT_FALSE(IsBlackLine(picture, x, 0, 0, 1, kLandscapeHeight)) << "column " << x;
    for (const int y : {0, 160, 319})
        EXPECT_FALSE(IsBlackLine(picture, 0, y, 1, 0, kLandscapeWidth)) << "row " << y;
}

// A decoration put into the tank from the catalogue reaches the preferences file within about
// a second, so a player killed then finds it again at the next launch.
TEST(DeviceJourneyTest, ADecorationPlacedBeforeTheProcessIsKilledIsBackAtTheNextLaunch)
{
    JourneyRun journey;
    journey.StartFrom({{"WelcomeDone", 1}, {"Points", 100}});
    JourneyLaunch placing;
    placing.events = JourneyTap(100, kHomeCatalogue) + JourneyTap(150, kCatalogueFirstRow);
    placing.killOnceSaved = {"Placed=1"};
    const JourneyResult killed = journey.Launch(placing);
    ASSERT_TRUE(killed.killedOnceSaved) << killed.log;

    const std::string saved = ReadJourneyFile(journey.GetPreferencesPath());
    const size_t placedAt = saved.find("Placed=1");
    ASSERT_NE(placedAt, std::string::npos) << saved;
    // "i Item<id>Placed=1": the decoration's item number.
    const size_t keyStart = saved.rfind("i Item", placedAt);
    const std::string itemKey = saved.substr(keyStart + 2, placedAt + 6 - keyStart - 2);

    JourneyLaunch again;
    again.events = "120 terminate\n";
    const JourneyResult restored = journey.Launch(again);
    ExpectCleanJourney(restored);
    EXPECT_EQ(journey.SavedInt(itemKey), 1) << itemKey;
    int clones = 0;
    for (const Json& gameObject : restored.state["gameObjects"])
    {
        const std::string name = gameObject.value("name", std::string());
        clones += name.find("(Clone)") != std::string::npos && gameObject.value("active", false) ? 1 : 0;
    }
    EXPECT_GT(clones, 0) << restored.state.dump(1);
}

// The event script's background and foreground come in the device's order: the application
// resigns (the player pauses, the tank's run closes and the preferences are written) before it
// enters the background, and comes to the foreground before it becomes active again.
TEST(DeviceJourneyTest, BackgroundAndForegroundComeInTheDevicesOrder)
{
    JourneyRun journey;
    journey.StartFrom({{"WelcomeDone", 1}});
    JourneyLaunch launch;
    launch.events = "100 background\n130 foreground\n160 terminate\n";
    const JourneyResult result = journey.Launch(launch);
    ExpectCleanJourney(result);
    size_t at = 0;
    for (const char* line :
         {"-> applicationDidResignActive()", "The tank's run ends cleanly", "-> applicationDidEnterBackground()",
          "-> applicationWillEnterForeground()", "-> applicationDidBecomeActive()", "-> applicationWillTerminate()"})
    {
        const size_t found = result.log.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << "\n" << result.log;
        at = found;
    }
}

// Each run marks itself open when the tank starts and reaches the disk with it; three runs
// killed in a row make the next launch count three unclean launches and show the alert.
TEST(DeviceJourneyTest, ThreeRunsKilledInARowBringTheAlertAtTheNextLaunch)
{
    JourneyRun journey;
    journey.StartFrom({{"WelcomeDone", 1}});
    for (int run = 0; run < 3; ++run)
    {
        JourneyLaunch cut;
        cut.killOnceSaved = {"CleanExit=0"};
        if (run > 0)
            cut.killOnceSaved.push_back("UncleanLaunches=" + std::to_string(run));
        const JourneyResult killed = journey.Launch(cut);
        ASSERT_TRUE(killed.killedOnceSaved) << "run " << run << "\n" << killed.log;
    }
    EXPECT_EQ(journey.SavedInt("UncleanLaunches"), 2);

    JourneyLaunch next;
    next.events = "100 terminate\n";
    const JourneyResult alerted = journey.Launch(next);
    ExpectCleanJourney(alerted);
    EXPECT_NE(alerted.log.find("Launches after an unclean exit now: 3"), std::string::npos) << alerted.log;
    EXPECT_NE(alerted.log.find("asking the player to restart the device"), std::string::npos) << alerted.log;
    // The clean quit closes the run and resets the count.
    EXPECT_EQ(journey.SavedInt("CleanExit"), 1);
    EXPECT_EQ(journey.SavedInt("UncleanLaunches"), 0);
}

// Rename on the catalogue page opens the keyboard with the name; the player takes it back,
// types a new one and presses Return. The name label shows it, and so does the next launch.
TEST(DeviceJourneyTest, TheTankRenamedThroughTheKeyboardKeepsItsNameAtTheNextLaunch)
{
    JourneyRun journey;
    journey.StartFrom({{"WelcomeDone", 1}, {"Points", 40}});
    std::string typing;
    for (int i = 0; i < 7; ++i) // "My Tank"
        typing += "160 key backspace\n";
    typing += "161 text Coral Bay\n165 key return\n";
    JourneyLaunch renaming;
    renaming.frames = 200;
    renaming.events = JourneyTap(100, kHomeCatalogue) + JourneyTap(140, kCatalogueRename) + typing;
    const JourneyResult renamed = journey.Launch(renaming);
    ExpectCleanJourney(renamed);
    const std::vector<Json> labels = renamed.GameObjectsNamed("Items Name");
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0].value("text", std::string()), "Coral Bay - Points: 40");
    EXPECT_NE(ReadJourneyFile(journey.GetPreferencesPath()).find("s TankName=Coral%20Bay\n"), std::string::npos);

    // Escape hides the keyboard without taking what was typed.
    JourneyLaunch cancelling;
    cancelling.frames = 200;
    cancelling.events =
        JourneyTap(100, kHomeCatalogue) + JourneyTap(140, kCatalogueRename) + "160 text Abandoned\n161 key escape\n";
    const JourneyResult cancelled = journey.Launch(cancelling);
    ExpectCleanJourney(cancelled);
    const std::vector<Json> kept = cancelled.GameObjectsNamed("Items Name");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].value("text", std::string()), "Coral Bay - Points: 40");
}

// While the keyboard is open its area covers the bottom of the picture and its text field
// stands above it with the text as typed: dark letters on the white field, reaching into the
// field's right half only once the typed text is long, over keys drawn in grey.
TEST(DeviceJourneyTest, TheOpenKeyboardShowsItsFieldWithTheTypedText)
{
    // The field's bar: 48 points above the keyboard's 216 at the bottom of the 480-point screen.
    constexpr int kFieldTop = 222, kFieldBottom = 258, kFieldMiddle = 160;
    JourneyRun journey;
    journey.StartFrom({{"WelcomeDone", 1}});
    const std::string screenshot = journey.GetFolder() + "/typing.png";
    JourneyLaunch typing;
    typing.frames = 150;
    typing.events = JourneyTap(100, kHomeCatalogue) + JourneyTap(140, kCatalogueRename) + "145 text WWWWWWWW\n";
    typing.arguments = {"--screenshot", screenshot};
    const JourneyResult typed = journey.Launch(typing);
    ExpectCleanJourney(typed);
    const JourneyScreenshot picture(screenshot);
    ASSERT_FALSE(picture.IsEmpty());
    int dark[2] = {0, 0};
    int bright = 0;
    for (int y = kFieldTop; y < kFieldBottom; ++y)
    {
        for (int x = 0; x < JourneyScreenshot::kWidth; ++x)
        {
            const uint8_t* rgb = picture.At(x, y);
            if (rgb[0] < 90 && rgb[1] < 90 && rgb[2] < 90)
                ++dark[x < kFieldMiddle ? 0 : 1];
            else if (rgb[0] > 200 && rgb[1] > 200 && rgb[2] > 200)
                ++bright;
        }
    }
    EXPECT_GT(dark[0], 100);
    EXPECT_GT(dark[1], 100);
    EXPECT_GT(bright, 4000);
    // The keys' area in the bottom corner: a grey, neither the tank's blue nor the page's.
    const uint8_t* corner = picture.At(4, JourneyScreenshot::kHeight - 4);
    EXPECT_NEAR(corner[0], 51, 12);
    EXPECT_NEAR(corner[1], 56, 12);
    EXPECT_NEAR(corner[2], 66, 12);
}

// On the upright screen the device is stood on its left edge: the game turns the screen to
// landscape, the layout scripts see a landscape-shaped screen, the picture fills the turned
// surface to its last column and row, and the catalogue button is where it is seen.
TEST(DeviceJourneyTest, ATiltToLandscapeTurnsTheScreenAndTheMenuStillAnswersTaps)
{
    JourneyRun journey;
    journey.StartFrom({{"WelcomeDone", 1}});
    const std::string screenshot = journey.GetFolder() + "/landscape.png";
    JourneyLaunch tilted;
    tilted.frames = 190;
    tilted.events = "80 accel -1 0 0\n" + JourneyTap(120, kLandscapeHomeCatalogue);
    tilted.dumpFields = {kPageField, kOrientationCodeField};
    tilted.arguments = {"--screenshot", screenshot};
    const JourneyResult result = journey.Launch(tilted);
    ExpectCleanJourney(result);
    EXPECT_EQ(Field(result, "Menus", kPageField), 2) << result.state.dump(1);
    bool landscapeCode = false;
    for (const Json& gameObject : result.state["gameObjects"])
    {
        if (gameObject.contains("fields") && gameObject["fields"].contains(kOrientationCodeField))
            landscapeCode = gameObject["fields"][kOrientationCodeField] == 2;
    }
    EXPECT_TRUE(landscapeCode) << result.state.dump(1);

    ExpectLandscapeFilled(screenshot);
}

// Every page on a landscape screen is laid out for it: its buttons stand inside the screen
// and apart from each other, and the pages with a frame spread it across the screen, so that
// the picture's sides show the frame where a portrait column would leave the tank.
TEST(DeviceJourneyTest, EveryPageIsLaidOutForALandscapeScreen)
{
    // The landscape screen's points: 16 a unit around its centre.
    const auto at = [](double x, double y) {
        return std::to_string(static_cast<int>(240 + 16 * x)) + " " + std::to_string(static_cast<int>(160 - 16 * y));
    };
    const std::string toExtras = JourneyTap(100, at(7.4, -8.9));
    struct Case
    {
        int page;
        std::string taps;
        bool framed;
    };
    const Case cases[] = {
        {1, "", false},
        {2, JourneyTap(100, at(-12.3, -8.9)), true},
        {4, JourneyTap(100, at(-7.4, -8.9)), true},
        {3, toExtras, true},
        {6, toExtras + JourneyTap(140, at(-7.0, 4.6)), true},
        {7, toExtras + JourneyTap(140, at(7.0, 4.6)), true},
        {11, toExtras + JourneyTap(140, at(-7.0, 1.2)), true},
        {12, toExtras + JourneyTap(140, at(7.0, -2.2)), true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("page " + std::to_string(c.page));
        JourneyRun journey;
        journey.StartFrom({{"WelcomeDone", 1}, {"UnlocksInitialised", 1}, {"Points", 40}});
        const std::string screenshot = journey.GetFolder() + "/page.png";
        JourneyLaunch launch;
        launch.frames = 180;
        launch.events = c.taps;
        launch.dumpFields = {kPageField, "MenuButtonCode.buttonCode"};
        launch.arguments = {"--size", "480x320", "--screenshot", screenshot};
        const JourneyResult result = journey.Launch(launch);
        ExpectCleanJourney(result);
        ASSERT_EQ(Field(result, "Menus", kPageField), c.page);
        const std::vector<Json> rigs = result.GameObjectsNamed("Menu View Rig");
        ASSERT_EQ(rigs.size(), 1u);
        const double rigX = rigs[0]["position"][0].get<double>(), rigY = rigs[0]["position"][1].get<double>();
        std::vector<std::pair<double, double>> buttons;
        for (const Json& gameObject : result.state["gameObjects"])
        {
            if (!gameObject.value("active", false) || !gameObject.contains("fields") ||
                !gameObject["fields"].contains("MenuButtonCode.buttonCode"))
                continue;
            const double x = gameObject["position"][0].get<double>() - rigX;
            const double y = gameObject["position"][1].get<double>() - rigY;
            if (std::fabs(x) > 50.0)
                continue; // a button of another page
            EXPECT_LT(std::fabs(x), 15.0 - 1.9) << gameObject["name"];
            EXPECT_LT(std::fabs(y), 10.0 - 0.6) << gameObject["name"];
            for (const auto& [otherX, otherY] : buttons)
                EXPECT_TRUE(std::fabs(x - otherX) > 1.9 || std::fabs(y - otherY) > 1.0) << gameObject["name"];
            buttons.emplace_back(x, y);
        }
        EXPECT_GE(buttons.size(), 1u);
        const JourneyScreenshot picture(screenshot, JourneyScreenshot::kHeight, JourneyScreenshot::kWidth);
        ASSERT_FALSE(picture.IsEmpty());
        if (!c.framed)
            continue;
        // The frame's dark backdrop at both sides, a little inside the picture's edges.
        for (const int x : {24, 455})
        {
            const uint8_t* rgb = picture.At(x, 120);
            EXPECT_LT(rgb[0] + rgb[1] + rgb[2], 200) << "column " << x;
        }
    }
}

// A window asked for wider than tall is a device held on its side: once the tank runs, the
// screen is landscape and its picture fills the whole surface.
TEST(DeviceJourneyTest, ALandscapeSurfaceShowsTheTankAcrossAllOfIt)
{
    JourneyRun journey;
    journey.StartFrom({{"WelcomeDone", 1}});
    const std::string screenshot = journey.GetFolder() + "/wide.png";
    JourneyLaunch wide;
    wide.frames = 150;
    wide.arguments = {"--size", "480x320", "--screenshot", screenshot};
    const JourneyResult result = journey.Launch(wide);
    ExpectCleanJourney(result);
    ExpectLandscapeFilled(screenshot);
}
} // namespace
