// Journeys through the extras on the real player: Support, News and the further page with its
// restart and more-games buttons, the "+n points!" pop-up over the welcome's tips, and the about
// page's text kept inside its window while it scrolls; seen in the log, the state dump and
// screenshots.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/Tests/GameJourneySupport.h"

namespace
{
using Json = nlohmann::json;

constexpr int kWidth = JourneyScreenshot::kWidth;
// Screen points of the buttons on the player's 320x480 screen: the menu camera shows 24 points
// per unit around the centre of the screen.
constexpr const char* kHomeExtras = "263 420";
constexpr const char* kExtrasAbout = "160 154";
constexpr const char* kExtrasSupport = "160 250";
constexpr const char* kExtrasNews = "160 298";
constexpr const char* kExtrasMore = "160 346";
constexpr const char* kMoreRestart = "160 130";
constexpr const char* kMoreGames = "160 178";
constexpr const char* kBack = "160 446";
constexpr const char* kPageField = "MainMenu.currentPageNumber";
constexpr const char* kWebPageNote = "Plug-in layer: web page asked for ";
// The tank scene loads at this frame; the welcome's first reward comes six seconds after.
constexpr int kEarlyRewardFrame = 63 + 2 + 180;
// The welcome's own reward, its second point, twelve seconds later.
constexpr int kWelcomeRewardFrame = kEarlyRewardFrame + 360;

const std::map<std::string, int> kReturning = {{"WelcomeDone", 1}, {"UnlocksInitialised", 1}};

JourneyResult Launch(JourneyRun& journey, int frames, const std::string& events,
                     const std::string& screenshot = std::string())
{
    JourneyLaunch launch;
    launch.frames = frames;
    launch.events = events;
    launch.dumpFields = {kPageField};
    if (!screenshot.empty())
        launch.arguments = {"--screenshot", screenshot};
    return journey.Launch(launch);
}

int CurrentPage(const JourneyResult& result)
{
    const std::vector<Json> menus = result.GameObjectsNamed("Menus");
    if (menus.size() != 1 || !menus[0]["fields"].contains(kPageField))
        return -1;
    return menus[0]["fields"][kPageField].get<int>();
}

int Occurrences(const std::string& text, const std::string& part)
{
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// The pixels of rows [top, bottom) and columns [left, right) that differ between the two pictures.
int ChangedPixels(const JourneyScreenshot& a, const JourneyScreenshot& b, int top, int bottom, int left = 0,
                  int right = kWidth)
{
    int changed = 0;
    for (int y = top; y < bottom; ++y)
    {
        for (int x = left; x < right; ++x)
        {
            const uint8_t* p = a.At(x, y);
            const uint8_t* q = b.At(x, y);
            if (p[0] != q[0] || p[1] != q[1] || p[2] != q[2])
                ++changed;
        }
    }
    return changed;
}

// Pixels of the pop-up's pale yellow bold text in rows [top, bottom).
int PopupTextPixels(const JourneyScreenshot& shot, int top, int bottom)
{
    int count = 0;
    for (int y = top; y < bottom; ++y)
    {
        for (int x = 0; x < kWidth; ++x)
        {
            const uint8_t* p = shot.At(x, y);
            if (p[0] >= 235 && p[1] >= 210 && p[2] >= 120 && p[2] <= 200)
                ++count;
        }
    }
    return count;
}
} // namespace

// Extras: Support and News open their web pages through the plug-in layer, which notes each in
// the log; More opens page 12, whose more-games button opens its page too and whose back button
// returns to the extras; its restart button goes to the reload page, which builds the tank again.
TEST(ExtrasJourneyTest, SupportNewsAndTheFurtherPageOpenTheirPagesAndReturn)
{
    JourneyRun journey;
    journey.StartFrom(kReturning);
    const std::string toExtras = JourneyTap(100, kHomeExtras);
    const JourneyResult browsed =
        Launch(journey, 260,
               toExtras + JourneyTap(130, kExtrasSupport) + JourneyTap(150, kExtrasNews) +
                   JourneyTap(170, kExtrasMore) + JourneyTap(200, kMoreGames) + JourneyTap(230, kBack));
    ExpectCleanJourney(browsed);
    EXPECT_EQ(Occurrences(browsed.log, kWebPageNote), 3) << browsed.log;
    EXPECT_EQ(Occurrences(browsed.log, std::string(kWebPageNote) + "https://www.fennoway.example/support\n"), 1);
    EXPECT_EQ(Occurrences(browsed.log, std::string(kWebPageNote) + "https://www.fennoway.example/news\n"), 1);
    EXPECT_EQ(Occurrences(browsed.log, std::string(kWebPageNote) + "https://www.fennoway.example/games\n"), 1);
    EXPECT_EQ(CurrentPage(browsed), 3) << browsed.state.dump(1);

    journey.StartFrom(kReturning);
    const JourneyResult further = Launch(journey, 200, toExtras + JourneyTap(130, kExtrasMore));
    ExpectCleanJourney(further);
    EXPECT_EQ(CurrentPage(further), 12) << further.state.dump(1);

    journey.StartFrom(kReturning);
    const JourneyResult restarting =
        Launch(journey, 205, toExtras + JourneyTap(130, kExtrasMore) + JourneyTap(170, kMoreRestart));
    ExpectCleanJourney(restarting);
    EXPECT_EQ(CurrentPage(restarting), 10) << restarting.state.dump(1);
    // Rebuilt, the tank opens on the home page again.
    journey.StartFrom(kReturning);
    const JourneyResult restarted =
        Launch(journey, 330, toExtras + JourneyTap(130, kExtrasMore) + JourneyTap(170, kMoreRestart));
    ExpectCleanJourney(restarted);
    EXPECT_EQ(CurrentPage(restarted), 1) << restarted.state.dump(1);
}

// Each of the welcome's two points brings its tip back with the "+1 point!" pop-up over it: the
// pop-up goes with the menu's view, so it stands over the tips page and its text is in the
// picture.
TEST(ExtrasJourneyTest, TheWelcomesPointsShowTheirPopupOverTheTips)
{
    // The pop-up's text line, one unit above the middle of the screen.
    constexpr int kPopupTop = 200, kPopupBottom = 232;
    JourneyRun before;
    const std::string beforeShot = before.GetFolder() + "/before.png";
    const JourneyResult waiting = Launch(before, kEarlyRewardFrame - 5, "", beforeShot);
    ExpectCleanJourney(waiting);
    JourneyRun after;
    const std::string afterShot = after.GetFolder() + "/after.png";
    const JourneyResult paid = Launch(after, kEarlyRewardFrame + 45, "", afterShot);
    ExpectCleanJourney(paid);
    EXPECT_EQ(CurrentPage(paid), 9) << paid.state.dump(1);

    const std::vector<Json> popups = paid.GameObjectsNamed("Bonus Popup");
    const std::vector<Json> pages = paid.GameObjectsNamed("Tips Page");
    ASSERT_EQ(popups.size(), 1u);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_NEAR(popups[0]["position"][0].get<double>(), pages[0]["position"][0].get<double>(), 1e-3);
    EXPECT_NEAR(popups[0]["position"][1].get<double>(), pages[0]["position"][1].get<double>() + 1.0, 1e-3);

    const JourneyScreenshot without(beforeShot);
    const JourneyScreenshot with(afterShot);
    ASSERT_FALSE(without.IsEmpty());
    ASSERT_FALSE(with.IsEmpty());
    const int shown = PopupTextPixels(with, kPopupTop, kPopupBottom);
    EXPECT_GT(shown, 80);
    EXPECT_GT(shown, 4 * PopupTextPixels(without, kPopupTop, kPopupBottom));
    EXPECT_EQ(popups[0].value("text", std::string()), "+1 point!");

    JourneyRun second;
    const std::string secondShot = second.GetFolder() + "/second.png";
    const JourneyResult welcomed = Launch(second, kWelcomeRewardFrame + 45, "", secondShot);
    ExpectCleanJourney(welcomed);
    EXPECT_EQ(CurrentPage(welcomed), 9) << welcomed.state.dump(1);
    EXPECT_EQ(second.SavedInt("Points"), 2);
    const std::vector<Json> again = welcomed.GameObjectsNamed("Bonus Popup");
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].value("text", std::string()), "+1 point!");
    const JourneyScreenshot secondPopup(secondShot);
    ASSERT_FALSE(secondPopup.IsEmpty());
    EXPECT_GT(PopupTextPixels(secondPopup, kPopupTop, kPopupBottom),
              4 * PopupTextPixels(without, kPopupTop, kPopupBottom));
}

// Dragged up as far as it goes, the about page's text moves inside its window, but nothing of
// it is drawn above the window, where the page's title stands: that part of the picture is the
// same as in a run where the text was not moved.
TEST(ExtrasJourneyTest, TheAboutTextStaysInsideItsWindowWhileItScrolls)
{
    // The window's top edge (y 6.5 of the page) and bottom edge (y -5.5) on the screen, and the
    // page's frame above it, which holds the title (the tank shows round the frame).
    constexpr int kWindowTop = 84, kWindowBottom = 372, kFrameTop = 20, kFrameLeft = 16, kFrameRight = 304;
    const std::string toAbout = JourneyTap(100, kHomeExtras) + JourneyTap(130, kExtrasAbout);
    std::string drag = "170 touch began 0 160 330\n";
    for (int step = 1; step <= 10; ++step)
        drag += std::to_string(170 + step) + " touch moved 0 160 " + std::to_string(330 - 18 * step) + "\n";
    drag += "181 touch ended 0 160 150\n";

    JourneyRun still;
    still.StartFrom(kReturning);
    const std::string stillShot = still.GetFolder() + "/still.png";
    const JourneyResult unmoved = Launch(still, 230, toAbout, stillShot);
    ExpectCleanJourney(unmoved);
    EXPECT_EQ(CurrentPage(unmoved), 7) << unmoved.state.dump(1);

    JourneyRun dragged;
    dragged.StartFrom(kReturning);
    const std::string draggedShot = dragged.GetFolder() + "/dragged.png";
    const JourneyResult scrolled = Launch(dragged, 230, toAbout + drag, draggedShot);
    ExpectCleanJourney(scrolled);

    const JourneyScreenshot a(stillShot);
    const JourneyScreenshot b(draggedShot);
    ASSERT_FALSE(a.IsEmpty());
    ASSERT_FALSE(b.IsEmpty());
    EXPECT_GT(ChangedPixels(a, b, kWindowTop, kWindowBottom), 500);
    EXPECT_EQ(ChangedPixels(a, b, kFrameTop, kWindowTop - 1, kFrameLeft, kFrameRight), 0);
}
