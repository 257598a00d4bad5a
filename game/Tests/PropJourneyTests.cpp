// Journeys through the small scripts the tank's scenes and prefabs carry: the first launch's
// welcome with its rewards, tips and tap-block notice, the review prompt, the clock, the old
// chest's clip calls and a decoration's tips, seen in the real player's state dump, log and
// saved preferences.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <fstream>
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

// Where a world point shows on the portrait 320x480 screen (in view points, from the top left)
// through the tank camera, which looks straight down the tank with a field of view of 16
// degrees narrowed by its zoom; false when it is outside the screen.
bool ScreenPoint(const JourneyResult& result, const Json& world, double& x, double& y)
{
    const Json camera = Only(result, "Main Camera");
    if (!camera.contains("position") || !world.is_array())
        return false;
    const Json zoom = Field(result, "Main Camera", "CameraTouchControl.zoom");
    const double fieldOfView = 16.0 - 3.0 * (zoom.is_number() ? zoom.get<double>() : 0.0);
    const double halfHeight =
        (world[2].get<double>() - camera["position"][2].get<double>()) * std::tan(fieldOfView / 2.0 * M_PI / 180.0);
    const double halfWidth = halfHeight * 320.0 / 480.0;
    x = 160.0 + (world[0].get<double>() - camera["position"][0].get<double>()) / halfWidth * 160.0;
    y = 240.0 - (world[1].get<double>() - camera["position"][1].get<double>()) / halfHeight * 240.0;
    return halfHeight > 0.0 && x >= 0.0 && x < 320.0 && y >= 0.0 && y < 480.0;
}

bool InView(const JourneyResult& result, const std::string& name)
{
    double x = 0.0, y = 0.0;
    return ScreenPoint(result, Only(result, name).value("position", Json()), x, y);
}

std::string Tap(int frame, double x, double y)
{
    const std::string at = " " + std::to_string(static_cast<int>(x)) + " " + std::to_string(static_cast<int>(y)) + "\n";
    return std::to_string(frame) + " touch began 0" + at + std::to_string(frame + 1) + " touch ended 0" + at;
}

// The angle in degrees of a rotation given as a quaternion (x, y, z, w).
double TurnDegrees(const Json& rotation)
{
    return 2.0 * std::acos(std::min(1.0, std::fabs(rotation[3].get<double>()))) * 180.0 / M_PI;
}

// The session clock's reference date that many minutes ago, whole minutes of local time. An
// absence between two hours and two days brings no return prompt, so no tip of its own.
void SetAwayFor(std::map<std::string, int>& start, int minutes)
{
    const std::time_t then = std::time(nullptr) - minutes * 60;
    std::tm local{};
    localtime_r(&then, &local);
    start["ClockYear"] = local.tm_year + 1900;
    start["ClockMonth"] = local.tm_mon + 1;
    start["ClockDay"] = local.tm_mday;
    start["ClockHour"] = local.tm_hour;
    start["ClockMinute"] = local.tm_min;
}

JourneyResult Launch(JourneyRun& journey, int frames, std::vector<std::string> dumpFields, std::string events = "")
{
    JourneyLaunch launch;
    launch.frames = frames;
    launch.dumpFields = std::move(dumpFields);
    launch.events = std::move(events);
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
            Launch(journey, step.frames, {"MainMenu.currentPageNumber", "MainMenu.lastPageChange", "AtlasOffset.cell"});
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
// nothing and stays put. Both stand in view, as does the old chest, whose opening clip has had
// it keep its mesh's arrays and the open lid's pose; the menu pages' frames are built as
// nine-slice meshes.
TEST(PropJourneyTest, AReturningTanksDecorationsLeaveTheirTipsAndTheChestsClipKeepsWhatItWasTold)
{
    struct Tank
    {
        const char* placed;
        const char* decoration;
        bool tipShown;
        int tipThreeShown; // -1: not saved
    };
    // The deep diver, even as the first decoration, only closes the tips: the decorations' tip
    // is left for the next one.
    const Tank tanks[] = {
        {"Item1Placed", "Coral(Clone)", true, 1},
        {"Item80Placed", "Diver(Clone)", false, -1},
    };
    for (const Tank& tank : tanks)
    {
        SCOPED_TRACE(tank.placed);
        JourneyRun journey;
        std::map<std::string, int> start = {
            {"WelcomeDone", 1}, {"UnlocksInitialised", 1}, {"Points", 50}, {tank.placed, 1}, {"Clock24Hour", 1}};
        SetAwayFor(start, 300);
        journey.StartFrom(start);
        // The chest's lid opens three seconds into the tank and stays open from 0.6 s to 2.4 s
        // of its clip; the snapshot is taken 1.5 s into it.
        const JourneyResult result = Launch(
            journey, kTankFrame + 5 * 30,
            {"MainMenu.currentPageNumber", "AtlasOffset.cell", "PositionColorLerp.lookOffset", "PositionColorLerp.eye",
             "TransformSnapshot.savedPosition", "TransformSnapshot.savedRotation", "MeshArrayCache.cachedVertices",
             "MeshArrayCache.cachedUv", "BoxMeshBuilder.mesh", "CameraTouchControl.zoom"});
        const std::time_t end = std::time(nullptr);
        ExpectCleanRun(result);

        ExpectClockShowsTheEnd(result, end, true);
        EXPECT_EQ(journey.SavedInt("TipThreeShown"), tank.tipThreeShown);
        EXPECT_EQ(journey.SavedInt("TipRequest"), 0);
        EXPECT_TRUE(InView(result, tank.decoration)) << tank.decoration;
        EXPECT_TRUE(InView(result, "Old Chest"));
        EXPECT_EQ(Field(result, "Menus", "MainMenu.currentPageNumber"), 9);
        EXPECT_EQ(Active(result, "Tip Text"), tank.tipShown);
        if (!tank.tipShown)
        {
            EXPECT_EQ(Field(result, "Diver Helmet", "PositionColorLerp.lookOffset"), Json::array({0, 0, 0}));
            EXPECT_TRUE(Field(result, "Diver Helmet", "PositionColorLerp.eye").is_string());
        }

        // The open lid: 35 degrees about x at its hinge along the back of the box, as the clip
        // keys it, so that its front edge rises.
        const Json lid = Only(result, "Old Chest Lid");
        const Json rotation = Field(result, "Old Chest", "TransformSnapshot.savedRotation");
        ASSERT_TRUE(rotation.is_array() && lid.contains("position")) << result.state.dump(1);
        const double open[] = {0.3007, 0.0, 0.0, 0.9537};
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(rotation[i].get<double>(), open[i], 1e-3) << i;
        EXPECT_EQ(Field(result, "Old Chest", "TransformSnapshot.savedPosition"), lid["position"]);
        EXPECT_TRUE(Field(result, "Old Chest", "MeshArrayCache.cachedVertices").is_string());
        EXPECT_TRUE(Field(result, "Old Chest", "MeshArrayCache.cachedUv").is_string());

        for (const char* page : {"Items", "Theme", "Extras", "Settings", "About", "Share"})
            EXPECT_TRUE(Field(result, std::string(page) + " Background", "BoxMeshBuilder.mesh").is_string()) << page;
    }
}

// The props answer a returning player in the default view: the clam, tapped, plays its reaction
// and opens wide; a tap at the right edge of the tank tosses a pebble in that drifts across
// the tank in view and comes to rest on the sand; the sparkles burst at one of their spots; the old chest stands in
// view and its bubbles run only between its opening clip's start and stop events, while the clip shows its lit frame;
// and the things the spawner brings each land at a place of their own.
TEST(PropJourneyTest, ThePropsPlayInViewAndAnswerTheirTaps)
{
    // The chest's clip starts three seconds into the tank: its bubbles from 0.7 s to 3.1 s of
    // it, its lit frame from 0.6 s to 2.4 s.
    constexpr int kBeforeOpening = kTankFrame + 60, kOpen = kTankFrame + 155;
    constexpr int kSideTap = kOpen - 60, kClamTap = kOpen - 30;
    const std::vector<std::string> fields = {"RandomAnimatedProp.emitting", "RandomAnimatedProp.frameValue",
                                             "SideTapParticles.landed", "CameraTouchControl.zoom"};
    const std::map<std::string, int> returning = {{"WelcomeDone", 1}, {"UnlocksInitialised", 1}};
    JourneyRun look;
    look.StartFrom(returning);
    const JourneyResult before = Launch(look, kBeforeOpening, fields);
    ExpectCleanRun(before);
    EXPECT_EQ(Field(before, "Old Chest", "RandomAnimatedProp.emitting"), false);
    EXPECT_TRUE(InView(before, "Old Chest"));
    const Json clam = Only(before, "Clam");
    ASSERT_TRUE(clam.contains("position"));
    Json clamCentre = clam["position"];
    clamCentre[1] = clamCentre[1].get<double>() + 1.0;
    double clamX = 0.0, clamY = 0.0;
    ASSERT_TRUE(ScreenPoint(before, clamCentre, clamX, clamY)) << clamCentre;

    JourneyRun journey;
    journey.StartFrom(returning);
    JourneyLaunch launch;
    launch.frames = kOpen;
    launch.dumpFields = fields;
    const std::string screenshot = journey.GetFolder() + "/props.png";
    launch.arguments = {"--screenshot", screenshot};
    launch.events = Tap(kSideTap, 300, 200) + Tap(kClamTap, clamX, clamY);
    const JourneyResult result = journey.Launch(launch);
    ExpectCleanRun(result);

    // A second into its reaction the clam's lid stands open by far more than its idle nod.
    EXPECT_GT(TurnDegrees(Only(result, "Clam Top")["rotation"]), 45.0);
    EXPECT_LT(TurnDegrees(Only(before, "Clam Top")["rotation"]), 10.0);

    // Two seconds after the tap the pebble is still on its way, in view and inside the glass;
    // a run two seconds longer finds it resting where it met the sand (or a rock on it), in
    // view, its body hidden for its burst.
    const std::vector<Json> pebbles = result.GameObjectsNamed("Drifting Pebble(Clone)");
    ASSERT_EQ(pebbles.size(), 1u);
    EXPECT_EQ(pebbles[0]["fields"]["SideTapParticles.landed"], false);
    EXPECT_TRUE(InView(result, "Drifting Pebble(Clone)")) << pebbles[0];
    JourneyRun later;
    later.StartFrom(returning);
    const JourneyResult rested = Launch(later, kOpen + 60, fields, Tap(kSideTap, 300, 200));
    ExpectCleanRun(rested);
    const Json pebble = Only(rested, "Drifting Pebble(Clone)");
    EXPECT_EQ(pebble["fields"]["SideTapParticles.landed"], true);
    EXPECT_TRUE(InView(rested, "Drifting Pebble(Clone)")) << pebble;
    for (const Json& at : {pebbles[0]["position"], pebble["position"]})
    {
        EXPECT_GT(at[0].get<double>(), -36.0) << at;
        EXPECT_LT(at[0].get<double>(), 36.0) << at;
        EXPECT_GT(at[2].get<double>(), 8.5) << at;
    }
    EXPECT_LT(pebble["position"][1].get<double>(), 8.0);
    EXPECT_LT(pebble["position"][0].get<double>(), pebbles[0]["position"][0].get<double>());
    EXPECT_FALSE(Active(rested, "Pebble Body"));

    bool atASpot = false;
    const Json sparkles = Only(result, "Sparkles")["position"];
    for (const char* spot : {"Sparkle Spot 0", "Sparkle Spot 1", "Sparkle Spot 2"})
    {
        Json expected = Only(result, spot)["position"];
        expected[2] = expected[2].get<double>() + 3.0;
        atASpot |= std::fabs(sparkles[0].get<double>() - expected[0].get<double>()) < 1e-3 &&
                   std::fabs(sparkles[1].get<double>() - expected[1].get<double>()) < 1e-3 &&
                   std::fabs(sparkles[2].get<double>() - expected[2].get<double>()) < 1e-3;
    }
    EXPECT_TRUE(atASpot) << sparkles;

    EXPECT_TRUE(InView(result, "Old Chest"));
    EXPECT_EQ(Field(result, "Old Chest", "RandomAnimatedProp.emitting"), true);
    EXPECT_EQ(Field(result, "Old Chest", "RandomAnimatedProp.frameValue"), 1.0);

    std::vector<Json> spawned;
    for (const Json& gameObject : result.state["gameObjects"])
    {
        const std::string name = gameObject.value("name", std::string());
        for (const char* ambient : {"Shell", "Pebbles", "Weed", "Starfish"})
        {
            if (name.rfind(ambient, 0) == 0 && name.find("(Clone)") != std::string::npos)
                spawned.push_back(gameObject);
        }
    }
    // Two fixed ones, one chosen at start and at least one of the later ones by now.
    EXPECT_GE(spawned.size(), 4u);
    for (size_t i = 0; i < spawned.size(); ++i)
    {
        EXPECT_TRUE(InView(result, spawned[i]["name"].get<std::string>())) << spawned[i]["name"];
        for (size_t j = i + 1; j < spawned.size(); ++j)
        {
            double apart = 0.0;
            for (int axis : {0, 2})
                apart += std::pow(
                    spawned[i]["position"][axis].get<double>() - spawned[j]["position"][axis].get<double>(), 2);
            EXPECT_GT(std::sqrt(apart), 3.0) << spawned[i]["name"] << " and " << spawned[j]["name"];
        }
    }
    std::ifstream picture(screenshot, std::ios::binary);
    EXPECT_TRUE(picture.good()) << screenshot;
}
