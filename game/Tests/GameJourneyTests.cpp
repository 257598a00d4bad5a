// Journeys through the shipped game: the real Fennoway executable on the built data folder,
// headless on its fixed clock and unpaced, driven by event scripts, read back through its
// state dump, its log and its preferences file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "PlatformDependent/iPhonePlayer/Tests/JourneyRun.h"
#include "game/Tests/GameJourneySupport.h"

namespace
{
using Json = nlohmann::json;

// The tank scene loads at this frame: the start-up scene shows its tip for two seconds first.
constexpr int kTankFrame = 63;
constexpr int kFishCount = 8;

// The player's preferences file: one "<kind> <key>=<value>" line per key, kind i, f or s.
class Preferences
{
public:
    static Preferences Read(const std::string& path)
    {
        Preferences preferences;
        std::istringstream lines(ReadJourneyFile(path));
        std::string line;
        std::getline(lines, line);
        while (std::getline(lines, line))
        {
            const size_t equals = line.find('=');
            if (line.size() < 3 || equals == std::string::npos)
                continue;
            preferences.m_Values[line.substr(2, equals - 2)] = {line[0], line.substr(equals + 1)};
        }
        return preferences;
    }

    void Write(const std::string& path) const
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file << "VorixUserDefaults 1\n";
        for (const auto& [key, value] : m_Values)
            file << value.first << ' ' << key << '=' << value.second << '\n';
    }

    void SetInt(const std::string& key, int value) { m_Values[key] = {'i', std::to_string(value)}; }
    void SetFloat(const std::string& key, float value) { m_Values[key] = {'f', std::to_string(value)}; }
    bool Has(const std::string& key) const { return m_Values.count(key) != 0; }
    int GetInt(const std::string& key, int fallback = -1) const
    {
        const auto found = m_Values.find(key);
        return found == m_Values.end() ? fallback : std::stoi(found->second.second);
    }

    // The reference date of the session clock, whole minutes of local time.
    void SetClock(std::time_t time)
    {
        std::tm local{};
        localtime_r(&time, &local);
        SetInt("ClockYear", local.tm_year + 1900);
        SetInt("ClockMonth", local.tm_mon + 1);
        SetInt("ClockDay", local.tm_mday);
        SetInt("ClockHour", local.tm_hour);
        SetInt("ClockMinute", local.tm_min);
    }

private:
    std::map<std::string, std::pair<char, std::string>> m_Values;
};

// The log's problems but the scripts' own diagnostic lines, which the game prints by design
// and which the console cannot tell from a script's warning unless they name one.
std::vector<std::string> ProblemsBesidesScriptLogs(const JourneyResult& result)
{
    std::vector<std::string> problems;
    for (const std::string& entry : result.ProblemLines())
    {
        const bool scriptLog =
            entry.find("(Filename: Runtime/Export/Generated/BaseClass Line: 0)") != std::string::npos;
        std::string lower(entry);
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const bool namesProblem = lower.find("error") != std::string::npos ||
                                  lower.find("warning") != std::string::npos ||
                                  lower.find("exception") != std::string::npos;
        if (!scriptLog || namesProblem)
            problems.push_back(entry);
    }
    return problems;
}

Json OnlyObject(const JourneyResult& result, const std::string& name)
{
    const std::vector<Json> found = result.GameObjectsNamed(name);
    EXPECT_EQ(found.size(), 1u) << name;
    return found.empty() ? Json() : found.front();
}

double Distance(const Json& a, const Json& b)
{
    double sum = 0.0;
    for (int i = 0; i < 3; ++i)
        sum += (a[i].get<double>() - b[i].get<double>()) * (a[i].get<double>() - b[i].get<double>());
    return std::sqrt(sum);
}

// The angle in degrees between two rotations given as quaternions (x, y, z, w).
double TurnDegrees(const Json& a, const Json& b)
{
    double dot = 0.0;
    for (int i = 0; i < 4; ++i)
        dot += a[i].get<double>() * b[i].get<double>();
    return 2.0 * std::acos(std::min(1.0, std::fabs(dot))) * 180.0 / M_PI;
}

float Zoom(const JourneyResult& result)
{
    const Json camera = OnlyObject(result, "Main Camera");
    return camera["fields"]["CameraTouchControl.zoom"].get<float>();
}

// The camera's field of view in a portrait view, as the touch camera sets it from its zoom.
float PortraitFieldOfView(float zoom)
{
    return 16.0f - 3.0f * zoom;
}

// Food dropped in feed mode is named "Food" and a number.
int DroppedFood(const JourneyResult& result)
{
    int count = 0;
    for (const Json& gameObject : result.state["gameObjects"])
    {
        const std::string name = gameObject.value("name", std::string());
        count += name.size() > 4 && name.rfind("Food", 0) == 0 && std::isdigit(static_cast<unsigned char>(name[4]));
    }
    return count;
}

// The samples of a 16-bit PCM WAV file with the plain 44-byte header the player writes.
std::vector<int16_t> WavSamples(const std::string& file)
{
    constexpr size_t kHeaderBytes = 44;
    if (file.size() < kHeaderBytes || file.compare(0, 4, "RIFF") != 0 || file.compare(8, 4, "WAVE") != 0)
        return {};
    std::vector<int16_t> samples((file.size() - kHeaderBytes) / 2);
    std::memcpy(samples.data(), file.data() + kHeaderBytes, samples.size() * 2);
    return samples;
}

// The largest magnitude of one second of stereo samples from the given sample frame.
int PeakLevel(const std::vector<int16_t>& samples, size_t firstFrame, size_t frames)
{
    int peak = 0;
    for (size_t i = firstFrame * 2; i < std::min(samples.size(), (firstFrame + frames) * 2); ++i)
        peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
    return peak;
}

// Waits until the local clock has this many seconds left in its minute, so that runs started
// now read the same whole minute.
void WaitForRoomInTheMinute(int seconds)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    if (60 - local.tm_sec < seconds)
        std::this_thread::sleep_for(std::chrono::seconds(61 - local.tm_sec));
}
} // namespace

// The fish swim on their own from the tank's first frame, the tank's sounds have their
// sources and its music is heard, and a start and a quit of the game print nothing but the
// scripts' diagnostics.
TEST(GameJourneyTest, AfterThreeHundredFramesEveryFishHasMovedAndTurnedInsideTheTank)
{
    JourneyLaunch launch;
    launch.events = "301 terminate\n";
    launch.dumpFields = {"TouchDragInput.touchSound", "AudioMuteToggle.source"};
    JourneyRun first;
    launch.frames = kTankFrame;
    const JourneyResult start = first.Launch(launch);
    ASSERT_EQ(start.status, 0) << start.log;
    JourneyRun second;
    launch.frames = 0;
    const std::string sound = second.GetFolder() + "/sound.wav";
    launch.arguments = {"--sound", sound};
    const JourneyResult later = second.Launch(launch);
    ASSERT_EQ(later.status, 0) << later.log;
    // Ten seconds of 44.1 kHz stereo: the start-up scene is quiet, the tank's second is not.
    const std::vector<int16_t> samples = WavSamples(ReadJourneyFile(sound));
    ASSERT_EQ(samples.size(), 300u * 1470u * 2u);
    EXPECT_EQ(PeakLevel(samples, 0, 44100), 0);
    EXPECT_GT(PeakLevel(samples, 4 * 44100, 44100), 1000);
    EXPECT_EQ(later.state["frames"], 300);
    EXPECT_EQ(ProblemsBesidesScriptLogs(later), std::vector<std::string>()) << later.log;
    // The stir's sound is the camera's source; the music and the chest's bubbles have theirs,
    // each with the sound switch.
    EXPECT_FALSE(OnlyObject(later, "Stir")["fields"]["TouchDragInput.touchSound"].is_null());
    for (const char* sounding : {"Main Camera", "Menu Music", "Old Chest"})
        EXPECT_FALSE(OnlyObject(later, sounding)["fields"]["AudioMuteToggle.source"].is_null()) << sounding;

    for (int fish = 1; fish <= kFishCount; ++fish)
    {
        const std::string name = "Fish " + std::to_string(fish);
        const Json before = OnlyObject(start, name);
        const Json after = OnlyObject(later, name);
        ASSERT_TRUE(before.is_object() && after.is_object()) << name;
        EXPECT_GT(Distance(before["position"], after["position"]), 2.0) << name;
        EXPECT_GT(TurnDegrees(before["rotation"], after["rotation"]), 5.0) << name;
        const Json& position = after["position"];
        EXPECT_TRUE(position[0] >= -35.0 && position[0] <= 35.0) << name << " " << position;
        EXPECT_TRUE(position[1] >= 5.0 && position[1] <= 40.0) << name << " " << position;
        EXPECT_TRUE(position[2] >= 10.0 && position[2] <= 60.0) << name << " " << position;
    }
}

// The screen point (portrait 320x480, in view points) of a menu object while its page is the
// current one: the menu camera then stands at the page's x and y, orthographic with a
// half-height of 10 units.
std::string MenuTap(int frame, const JourneyResult& look, const std::string& name, const std::string& page)
{
    const Json object = OnlyObject(look, name);
    const Json origin = OnlyObject(look, page);
    if (!object.is_object() || !origin.is_object())
        return std::string();
    const double halfHeight = 10.0, halfWidth = halfHeight * 320.0 / 480.0;
    const int x = static_cast<int>(160.0 + (object["position"][0].get<double>() - origin["position"][0].get<double>()) /
                                               halfWidth * 160.0);
    const int y = static_cast<int>(240.0 - (object["position"][1].get<double>() - origin["position"][1].get<double>()) /
                                               halfHeight * 240.0);
    std::ostringstream events;
    events << frame << " touch began 0 " << x << ' ' << y << '\n'
           << frame + 1 << " touch ended 0 " << x << ' ' << y << '\n';
    return events.str();
}

// Feed mode comes from the menu's feed button on the home page; a tap on the water then drops
// one morsel, a fish eats it, and its skin slot records the food's kind in the preferences.
TEST(GameJourneyTest, InFeedModeATapDropsFoodThatAFishEats)
{
    constexpr int kMenuFrame = 200;
    JourneyLaunch launch;
    launch.dumpFields = {"MainMenu.feedMode"};
    launch.events = std::to_string(kMenuFrame + 1) + " terminate\n";
    Preferences welcomed;
    welcomed.SetInt("WelcomeDone", 1);

    JourneyRun look;
    welcomed.Write(look.GetPreferencesPath());
    const JourneyResult menu = look.Launch(launch);
    ASSERT_EQ(menu.status, 0) << menu.log;
    ASSERT_EQ(OnlyObject(menu, "Menus")["fields"]["MainMenu.feedMode"], false) << menu.state.dump(1);
    const std::string feedTap = MenuTap(kMenuFrame, menu, "Home Feed", "Home Page");
    ASSERT_FALSE(feedTap.empty()) << menu.state.dump(1);

    JourneyRun enter;
    welcomed.Write(enter.GetPreferencesPath());
    launch.events = feedTap + std::to_string(kMenuFrame + 10) + " terminate\n";
    const JourneyResult entered = enter.Launch(launch);
    ASSERT_EQ(entered.status, 0) << entered.log;
    ASSERT_EQ(OnlyObject(entered, "Menus")["fields"]["MainMenu.feedMode"], true) << feedTap;

    JourneyRun feed;
    welcomed.Write(feed.GetPreferencesPath());
    // The water is tapped where no fish swims at that moment: a fish already at the morsel eats it
    // in the frame it is dropped, before the dump could count it.
    std::ostringstream events;
    events << feedTap << kMenuFrame + 30 << " touch began 0 160 160\n" << kMenuFrame + 31 << " touch ended 0 160 160\n";
    // The food falls for 40 s before it expires; a fish is at it well before.
    const int eatenBy = kMenuFrame + 31 + 20 * 30;
    launch.events = events.str() + std::to_string(kMenuFrame + 40) + " terminate\n";
    const JourneyResult dropped = feed.Launch(launch);
    ASSERT_EQ(dropped.status, 0) << dropped.log;
    // One tap, one morsel: the drop ends feed mode.
    EXPECT_EQ(DroppedFood(dropped), 1);
    EXPECT_EQ(OnlyObject(dropped, "Menus")["fields"]["MainMenu.feedMode"], false);

    JourneyRun eat;
    welcomed.Write(eat.GetPreferencesPath());
    launch.events = events.str() + std::to_string(eatenBy) + " terminate\n";
    const JourneyResult eaten = eat.Launch(launch);
    ASSERT_EQ(eaten.status, 0) << eaten.log;
    EXPECT_EQ(DroppedFood(eaten), 0);
    const Preferences saved = Preferences::Read(eat.GetPreferencesPath());
    EXPECT_TRUE(saved.Has("FishSkin0") || saved.Has("FishSkin1"));
}

// The food is chosen in the catalogue: each of the three feeders (flakes, a pellet, a worm) put
// into the tank makes its food the one the feed button drops, and the home page's tool icon
// shows it. Dropped and eaten, each food leaves its own kind in the skin slot of the fish that
// ate it. A returning player with 20 points has the feeders among the first rows of the
// catalogue's first tab: Coral, Sea Plant, then the three feeders.
TEST(GameJourneyTest, EachFoodChosenInTheCatalogueIsDroppedAndEatenIntoItsOwnSkin)
{
    constexpr int kOpen = 200, kChoose = 240, kDone = 270, kFeed = 310, kDrop = 340;
    constexpr int kFirstFeederRow = 2;
    constexpr double kRowTop = 3.9, kRowSpacing = 1.6;
    const char* const feeders[] = {"Flake Feeder", "Pellet Feeder", "Worm Feeder"};
    Preferences returning;
    returning.SetInt("WelcomeDone", 1);
    returning.SetInt("UnlocksInitialised", 1);
    returning.SetInt("Points", 20);

    JourneyLaunch launch;
    launch.events = "100 terminate\n";
    JourneyRun look;
    returning.Write(look.GetPreferencesPath());
    const JourneyResult layout = look.Launch(launch);
    ASSERT_EQ(layout.status, 0) << layout.log;
    const std::string open = MenuTap(kOpen, layout, "Home Items", "Home Page");
    const std::string done = MenuTap(kDone, layout, "Items Back", "Items Page");
    const std::string feed = MenuTap(kFeed, layout, "Home Feed", "Home Page");
    ASSERT_FALSE(open.empty() || done.empty() || feed.empty()) << layout.state.dump(1);

    launch.dumpFields = {"QuadFrameSelector.frameIndex", "ExpiringTankItem.kind"};
    for (int kind = 0; kind < 3; ++kind)
    {
        SCOPED_TRACE(feeders[kind]);
        const int row = static_cast<int>(240.0 - (kRowTop - kRowSpacing * (kFirstFeederRow + kind)) * 24.0);
        std::ostringstream events;
        events << open << kChoose << " touch began 0 160 " << row << '\n'
               << kChoose + 1 << " touch ended 0 160 " << row << '\n'
               << done << feed << kDrop << " touch began 0 160 220\n"
               << kDrop + 1 << " touch ended 0 160 220\n";
        // A fish is at the food well within its 40 s.
        launch.events = events.str() + std::to_string(kDrop + 20 * 30) + " terminate\n";
        JourneyRun journey;
        returning.Write(journey.GetPreferencesPath());
        const JourneyResult result = journey.Launch(launch);
        ASSERT_EQ(result.status, 0) << result.log;
        const Preferences saved = Preferences::Read(journey.GetPreferencesPath());
        EXPECT_EQ(saved.GetInt("Item" + std::to_string(7 + kind) + "Placed"), 1) << "the feeder row at y " << row;
        EXPECT_EQ(saved.GetInt("ToolChoice"), kind);
        EXPECT_EQ(saved.GetInt("Kind2Placed"), 1);
        EXPECT_EQ(result.GameObjectsNamed(std::string(feeders[kind]) + "(Clone)").size(), 1u);
        const Json tool = OnlyObject(result, "Home Tool");
        ASSERT_TRUE(tool.is_object());
        EXPECT_EQ(tool["active"], true);
        EXPECT_EQ(tool["fields"]["QuadFrameSelector.frameIndex"], kind);
        // Eaten: nothing of the food is left, and a skin slot holds its kind.
        EXPECT_EQ(DroppedFood(result), 0);
        const int slot0 = saved.GetInt("FishSkin0"), slot1 = saved.GetInt("FishSkin1");
        EXPECT_TRUE(slot0 == kind || slot1 == kind) << slot0 << " " << slot1;
    }
}

// Spreading two fingers zooms in (the view narrows from 16 degrees toward its limit of 10),
// the zoom stays after the fingers lift, and further pinches stop at the limit.
TEST(GameJourneyTest, APinchNarrowsTheViewWithinItsLimitsAndReleasingKeepsIt)
{
    JourneyLaunch launch;
    launch.dumpFields = {"CameraTouchControl.zoom"};
    const std::string spread = JourneyPinch(80, 40, 160, 240, 60, 220);

    JourneyRun released;
    launch.events = spread + "125 terminate\n";
    const JourneyResult atRelease = released.Launch(launch);
    ASSERT_EQ(atRelease.status, 0) << atRelease.log;
    const float zoom = Zoom(atRelease);
    EXPECT_GT(zoom, 0.1f);
    EXPECT_LT(PortraitFieldOfView(zoom), 16.0f);
    EXPECT_GT(PortraitFieldOfView(zoom), 10.0f);

    JourneyRun kept;
    launch.events = spread + "240 terminate\n";
    const JourneyResult later = kept.Launch(launch);
    ASSERT_EQ(later.status, 0) << later.log;
    EXPECT_FLOAT_EQ(Zoom(later), zoom);

    JourneyRun far;
    launch.events.clear();
    for (int pinch = 0; pinch < 5; ++pinch)
        launch.events += JourneyPinch(80 + 40 * pinch, 30, 160, 240, 20, 300);
    launch.events += "300 terminate\n";
    const JourneyResult limit = far.Launch(launch);
    ASSERT_EQ(limit.status, 0) << limit.log;
    EXPECT_FLOAT_EQ(PortraitFieldOfView(Zoom(limit)), 10.0f);
}

// The first launch finds a coral placed at a spot of its own (the player had placed and slid
// it, and had been welcomed) and quits; the second is started
// 90 minutes later by the clock the preferences keep: the coral is back at its spot, the away
// time is measured and paid in points. A launch after a run that did not close counts.
TEST(GameJourneyTest, ASecondLaunchRestoresTheTankCountsTheLaunchAndMeasuresTheAwayTime)
{
    JourneyRun journey;
    Preferences placed;
    placed.SetInt("Item1Placed", 1);
    placed.SetFloat("ItemX1", -9.5f);
    placed.SetInt("Points", 1);
    placed.SetInt("WelcomeDone", 1);
    placed.Write(journey.GetPreferencesPath());

    JourneyLaunch launch;
    launch.events = "120 terminate\n";
    const JourneyResult first = journey.Launch(launch);
    ASSERT_EQ(first.status, 0) << first.log;
    const std::vector<Json> corals = first.GameObjectsNamed("Coral(Clone)");
    ASSERT_EQ(corals.size(), 1u) << first.state.dump(1);
    EXPECT_NEAR(corals[0]["position"][0].get<double>(), -9.5, 1e-4);
    Preferences saved = Preferences::Read(journey.GetPreferencesPath());
    EXPECT_EQ(saved.GetInt("CleanExit"), 1);
    EXPECT_EQ(saved.GetInt("UncleanLaunches"), 0);
    EXPECT_EQ(saved.GetInt("Item1Placed"), 1);

    saved.SetClock(std::time(nullptr) - 90 * 60);
    saved.Write(journey.GetPreferencesPath());
    const JourneyResult second = journey.Launch(launch);
    ASSERT_EQ(second.status, 0) << second.log;
    const std::vector<Json> restored = second.GameObjectsNamed("Coral(Clone)");
    ASSERT_EQ(restored.size(), 1u) << second.state.dump(1);
    EXPECT_NEAR(restored[0]["position"][0].get<double>(), -9.5, 1e-4);
    // The clock is kept to the minute, so a minute may turn between the test's clock and the
    // launch's.
    Preferences after = Preferences::Read(journey.GetPreferencesPath());
    const int away = after.GetInt("AwayMinutes");
    EXPECT_TRUE(away == 90 || away == 91) << away;
    EXPECT_NE(second.log.find("Away from the tank for " + std::to_string(away) + " minutes"), std::string::npos)
        << second.log;
    EXPECT_EQ(after.GetInt("Points"), 10);
    EXPECT_EQ(after.GetInt("UncleanLaunches"), 0);

    // As if the second run had been cut off: its run is still marked open.
    after.SetInt("CleanExit", 0);
    after.Write(journey.GetPreferencesPath());
    const JourneyResult third = journey.Launch(launch);
    ASSERT_EQ(third.status, 0) << third.log;
    EXPECT_NE(third.log.find("Launches after an unclean exit now: 1"), std::string::npos) << third.log;
    EXPECT_EQ(third.GameObjectsNamed("Coral(Clone)").size(), 1u);
}

// Touches, a pinch and a pause on the fixed clock: both runs draw the same last frame and
// leave the same preferences. Both start from the same saved clock, and within one minute of
// it, since the preferences keep the wall-clock minute.
TEST(GameJourneyTest, TwoRunsOfOneEventScriptGiveTheSameScreenshotAndPreferences)
{
    JourneyLaunch launch;
    launch.events = "90 touch began 0 160 300\n100 touch moved 0 200 280\n140 touch ended 0 200 280\n" +
                    JourneyPinch(160, 20, 160, 200, 80, 200) + "200 resign\n210 activate\n240 accel 0.3 -0.6 -0.7\n" +
                    "270 touch began 0 60 360\n271 touch ended 0 60 360\n300 terminate\n";
    WaitForRoomInTheMinute(40);
    Preferences start;
    start.SetInt("WelcomeDone", 1);
    start.SetClock(std::time(nullptr) - 5 * 60);
    std::string screenshots[2];
    std::string preferences[2];
    for (int run = 0; run < 2; ++run)
    {
        JourneyRun journey;
        start.Write(journey.GetPreferencesPath());
        const std::string screenshot = journey.GetFolder() + "/last.png";
        launch.arguments = {"--screenshot", screenshot};
        const JourneyResult result = journey.Launch(launch);
        ASSERT_EQ(result.status, 0) << result.log;
        screenshots[run] = ReadJourneyFile(screenshot);
        preferences[run] = ReadJourneyFile(journey.GetPreferencesPath());
    }
    ASSERT_FALSE(screenshots[0].empty());
    EXPECT_TRUE(screenshots[0] == screenshots[1]);
    ASSERT_FALSE(preferences[0].empty());
    EXPECT_EQ(preferences[0], preferences[1]);
}

// A long run with a stir every few seconds: the player's resident memory over the second half
// of the run stays within a few MB of where it stood at the half. Measured inside one run: two
// launches of the same run settle a few MB apart (thread stacks, the runtime's heaps and the
// driver place themselves anew each time), which says nothing about growth.
TEST(GameJourneyTest, TenThousandFramesWithTouchesKeepResidentMemoryFlat)
{
    constexpr int kFrames = 10000;
    std::ostringstream events;
    for (int frame = 100; frame < kFrames; frame += 90)
    {
        const int x = 20 + (frame * 7) % 110;
        events << frame << " touch began 0 " << x << " 130\n"
               << frame + 10 << " touch moved 0 " << x + 15 << " 150\n"
               << frame + 30 << " touch ended 0 " << x + 15 << " 150\n";
    }
    JourneyLaunch launch;
    launch.events = events.str();
    launch.frames = kFrames;
    launch.sampleResidentMemory = true;
    // A smaller screen draws the same scene in half the time; the memory the frames keep does
    // not depend on it.
    launch.arguments = {"--size", "160x240"};

    JourneyRun journey;
    const JourneyResult run = journey.Launch(launch);
    ASSERT_EQ(run.status, 0) << run.log;
    EXPECT_EQ(run.state["frames"], kFrames);
    // The samples are taken by time, not by frame. The GL driver's own heap grows by some
    // 150 MB over the first few hundred frames, inside its draw calls as it meets each new draw
    // state, and then stays put. When other programs share the cores, those first frames can
    // take several times as long as the later ones, so a tenth of the run's time may still be
    // inside that growth. Half of the run's time lies far beyond it even then.
    const std::vector<long>& samples = run.residentKilobytes;
    ASSERT_GE(samples.size(), 50u) << "the run is too short to sample";
    const size_t half = samples.size() / 2;
    const long settled = samples[half];
    const long peak = *std::max_element(samples.begin() + static_cast<std::ptrdiff_t>(half), samples.end());
    EXPECT_LE(peak - settled, 4 * 1024) << "resident " << settled << " kB at half the run, peak after it " << peak
                                        << " kB";
}
