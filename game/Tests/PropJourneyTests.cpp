// Journeys through the small scripts the tank's scenes and prefabs carry: the first launch's
// welcome with its rewards, tips and tap-block notice, the review prompt, the clock, the old
// chest's clip calls and a decoration's tips, seen in the real player's state dump, log and
// saved preferences.
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "PlatformDependent/iPhonePlayer/Tests/JourneyRun.h"

namespace
{
using Json = nlohmann::json;

// The tank scene loads at this frame, after the start-up scene's two seconds.
constexpr int kTankFrame = 63;
constexpr double kSecondsPerFrame = 1.0 / 30.0;
// The welcome's steps, in seconds after it shows: the early reward, then the welcome's own.
constexpr double kEarlyReward = 6.0;
constexpr double kWelcomeReward = 18.0;
constexpr const char* kReviewAsked = "Asking the player for a review";
constexpr const char* kClockDigits[] = {"Clock Hour Tens", "Clock Hour Units", "Clock Minute Tens",
                                        "Clock Minute Units"};

// The frame by which that many seconds of the welcome have passed; it shows with the tank.
int WelcomeFrame(double seconds)
{
    return kTankFrame + 2 + static_cast<int>(std::ceil(seconds / kSecondsPerFrame));
}

Json Only(const JourneyResult& result, const std::string& name)
{
    const std::vector<Json> found = result.GameObjectsNamed(name);
    EXPECT_EQ(found.size(), 1u) << name;
    return found.empty() ? Json::object() : found.front();
}

bool Active(const JourneyResult& result, const std::string& name)
{
    const Json gameObject = Only(result, name);
    return gameObject.value("active", false);
}

Json Field(const JourneyResult& result, const std::string& name, const std::string& field)
{
    const Json gameObject = Only(result, name);
    return gameObject.contains("fields") ? gameObject["fields"].value(field, Json()) : Json();
}

// The scripts' own log lines are no fault; errors, warnings and exceptions are.
void ExpectCleanRun(const JourneyResult& result)
{
    EXPECT_EQ(result.status, 0) << result.log;
    for (const std::string& line : result.ProblemLines())
    {
        for (const char* fault : {"rror", "arning", "xception"})
            EXPECT_EQ(line.find(fault), std::string::npos) << line;
    }
}

// The four digits the clock shows at that time, in its 12- or 24-hour form.
std::vector<int> ClockAt(std::time_t time, bool twentyFourHours)
{
    std::tm local{};
    localtime_r(&time, &local);
    int hour = local.tm_hour;
    if (!twentyFourHours && hour > 12)
        hour -= 12;
    return {hour / 10, hour % 10, local.tm_min / 10, local.tm_min % 10};
}

std::vector<int> ClockShown(const JourneyResult& result)
{
    std::vector<int> digits;
    for (const char* digit : kClockDigits)
    {
        const Json cell = Field(result, digit, "AtlasOffset.cell");
        digits.push_back(cell.is_number() ? cell.get<int>() : -1);
    }
    return digits;
}

// The clock reads the local time of the run's last frame: the minute the run ended in, or the
// one before when the minute turned while the player shut down.
void ExpectClockShowsTheEnd(const JourneyResult& result, std::time_t end, bool twentyFourHours)
{
    const std::vector<int> shown = ClockShown(result);
    EXPECT_TRUE(shown == ClockAt(end, twentyFourHours) || shown == ClockAt(end - 60, twentyFourHours))
        << testing::PrintToString(shown);
}

JourneyResult Launch(JourneyRun& journey, int frames, std::vector<std::string> dumpFields)
{
    JourneyLaunch launch;
    launch.frames = frames;
    launch.dumpFields = std::move(dumpFields);
    return journey.Launch(launch);
}
} // namespace

// A first launch opens on the welcome, whose steps follow on their own: six seconds in, the
// early reward pays the first point and asks for the next tip while the tap-block notice is up;
// at eighteen the welcome's reward pays the second, marks the welcome done and asks for another
// tip, and the notice has gone with the messages. Ten seconds into the tank the review prompt
// armed at its start is asked for. The clock shows the time in its 12-hour form throughout.
TEST(PropJourneyTest, TheFirstLaunchsWelcomePaysItsPointsStepByStepAndTheNoticeFallsWithItsMessages)
{
    struct Step
    {
        int frames;
        int points;
        int welcomeDone; // -1: not saved yet
        int tapBlocked;
        bool welcomeShown;
        bool noticeShown;
        // Game time after which the tips page was last shown: the tank loads about two seconds
        // in, and the step before this one showed it six seconds earlier.
        double tipAskedAfter;
        bool reviewAsked;
    };
    const Step steps[] = {
        {WelcomeFrame(kEarlyReward) + 40, 1, -1, 1, true, true, kEarlyReward + 1.0, false},
        {WelcomeFrame(kWelcomeReward) + 40, 2, 1, 0, false, false, kWelcomeReward + 1.0, true},
    };
    for (const Step& step : steps)
    {
        JourneyRun journey;
        const JourneyResult result =
            Launch(journey, step.frames,
                   {"MainMenu.currentPageNumber", "MainMenu.lastPageChange", "AtlasOffset.cell"});
        const std::time_t end = std::time(nullptr);
        ExpectCleanRun(result);
        SCOPED_TRACE("after " + std::to_string(step.frames) + " frames");
        EXPECT_EQ(journey.SavedInt("Points"), step.points);
        EXPECT_EQ(journey.SavedInt("RewardTaken"), 1);
        EXPECT_EQ(journey.SavedInt("EarlyProgress"), 1);
        // The bonus pop-up has taken the early reward's point.
        EXPECT_EQ(journey.SavedInt("PendingBonus"), 0);
        EXPECT_EQ(journey.SavedInt("WelcomeDone"), step.welcomeDone);
        EXPECT_EQ(journey.SavedInt("TapBlocked"), step.tapBlocked);
        // Every request was served: the menu went back to the tips page for it.
        EXPECT_EQ(journey.SavedInt("TipRequest"), 0);
        EXPECT_EQ(Field(result, "Menus", "MainMenu.currentPageNumber"), 9);
        const Json tipAsked = Field(result, "Menus", "MainMenu.lastPageChange");
        ASSERT_TRUE(tipAsked.is_number()) << result.state.dump(1);
        EXPECT_GT(tipAsked.get<double>(), step.tipAskedAfter);
        EXPECT_EQ(Active(result, "Tips Welcome"), step.welcomeShown);
        EXPECT_EQ(Active(result, "Tips Welcome Back"), !step.welcomeShown);
        EXPECT_EQ(Active(result, "Tips Tap Block"), step.noticeShown);
        EXPECT_EQ(journey.SavedInt("ReviewArmed"), 1);
        EXPECT_EQ(result.log.find(kReviewAsked) != std::string::npos, step.reviewAsked) << result.log;
        ExpectClockShowsTheEnd(result, end, false);
    }
}

// A returning player's tank with a decoration, and the 24-hour clock. The first decoration to
// arrive leaves its tip once (the menu shows the tips page with it); the deep diver closes the
// tips half a second after it arrives (the tips page shows without a tip), and its eye watches
// nothing and stays put. In both the old chest's lid clip has had the chest keep its mesh's
// arrays and the open lid's pose, and the menu pages' frames are built as nine-slice meshes.
TEST(PropJourneyTest, AReturningTanksDecorationsLeaveTheirTipsAndTheChestsClipKeepsWhatItWasTold)
{
    struct Tank
    {
        const char* placed;
        int tipThreeShownBefore; // -1: not saved
        bool tipShown;
    };
    const Tank tanks[] = {
        {"Item1Placed", -1, true},
        {"Item80Placed", 1, false},
    };
    for (const Tank& tank : tanks)
    {
        SCOPED_TRACE(tank.placed);
        JourneyRun journey;
        std::map<std::string, int> start = {
            {"WelcomeDone", 1}, {"UnlocksInitialised", 1}, {"Points", 50}, {tank.placed, 1}, {"Clock24Hour", 1}};
        if (tank.tipThreeShownBefore >= 0)
            start["TipThreeShown"] = tank.tipThreeShownBefore;
        journey.StartFrom(start);
        // The chest's lid opens three seconds into the tank and stays open from 0.6 s to 2.4 s
        // of its clip; the snapshot is taken 1.5 s into it.
        const JourneyResult result = Launch(
            journey, kTankFrame + 5 * 30,
            {"MainMenu.currentPageNumber", "AtlasOffset.cell", "PositionColorLerp.lookOffset", "PositionColorLerp.eye",
             "TransformSnapshot.savedPosition", "TransformSnapshot.savedRotation", "MeshArrayCache.cachedVertices",
             "MeshArrayCache.cachedUv", "BoxMeshBuilder.mesh"});
        const std::time_t end = std::time(nullptr);
        ExpectCleanRun(result);

        ExpectClockShowsTheEnd(result, end, true);
        EXPECT_EQ(journey.SavedInt("TipThreeShown"), 1);
        EXPECT_EQ(journey.SavedInt("TipRequest"), 0);
        EXPECT_EQ(Field(result, "Menus", "MainMenu.currentPageNumber"), 9);
        EXPECT_EQ(Active(result, "Tip Text"), tank.tipShown);
        if (!tank.tipShown)
        {
            EXPECT_EQ(Field(result, "Diver Helmet", "PositionColorLerp.lookOffset"), Json::array({0, 0, 0}));
            EXPECT_TRUE(Field(result, "Diver Helmet", "PositionColorLerp.eye").is_string());
        }

        // The open lid: 50 degrees about -x at its hinge, as the clip keys it.
        const Json lid = Only(result, "Old Chest Lid");
        const Json rotation = Field(result, "Old Chest", "TransformSnapshot.savedRotation");
        ASSERT_TRUE(rotation.is_array() && lid.contains("position")) << result.state.dump(1);
        const double open[] = {-0.4226, 0.0, 0.0, 0.9063};
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(rotation[i].get<double>(), open[i], 1e-3) << i;
        EXPECT_EQ(Field(result, "Old Chest", "TransformSnapshot.savedPosition"), lid["position"]);
        EXPECT_TRUE(Field(result, "Old Chest", "MeshArrayCache.cachedVertices").is_string());
        EXPECT_TRUE(Field(result, "Old Chest", "MeshArrayCache.cachedUv").is_string());

        for (const char* page : {"Items", "Theme", "Extras", "Settings", "About", "Share"})
            EXPECT_TRUE(Field(result, std::string(page) + " Background", "BoxMeshBuilder.mesh").is_string()) << page;
    }
}
