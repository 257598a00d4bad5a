// One journey pinned by its exact result: a returning player stirs the water, pinches, feeds the
// fish and buys the Reef theme, on a fixed wall clock and time zone. The screenshot, the state
// dump and the mixed sound of the run are compared with the SHA-256 digests below, so that any
// change of the game's behaviour, down to a fish moving by a bit, shows here.
//
// A deliberate change of behaviour updates the digests in the same commit and says why there:
// the failure prints the run's digests, which are those of the files the run wrote (sha256sum of
// a run of build/Fennoway with the options below gives them too).
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <sstream>
#include <string>

#include "Runtime/Utilities/SHA256.h"
#include "Runtime/Utilities/Tests/HexText.h"
#include "game/Tests/GameJourneySupport.h"

namespace
{
constexpr const char* kScreenshotDigest = "d020a8f106fbaa40eb97fcadd273a25c66c311d025bece948eccdbfa1109b439";
constexpr const char* kStateDigest = "6e58772f46d5f96d9d9b3a1b1cecf15c14db70a424f39c79b49af459ca1ebaf9";
constexpr const char* kSoundDigest = "69819b2063615ea8ba0275573fcbff5cb884beca0dbfac49b37b9713c2d2df0d";

constexpr int kFrames = 420;
// The clock on the home page reads 09:30 throughout.
constexpr const char* kWallClock = "2026-03-14T09:30:00Z";
constexpr const char* kTimeZone = "UTC";

std::string HexDigest(const std::string& bytes)
{
    const std::array<uint8_t, 32> digest = ComputeSHA256(bytes);
    return HexText(digest.data(), digest.size());
}

// A stir across the water, a pinch, Feed and a tap that drops food, then the theme page: the
// carousel dragged on by one picture to the Reef theme, which the 4000 points buy.
std::string Events()
{
    std::ostringstream events;
    events << "70 touch began 0 160 250\n75 touch moved 0 200 240\n80 touch moved 0 240 230\n"
           << "85 touch ended 0 240 230\n"
           << JourneyPinch(100, 20, 160, 220, 80, 180) << JourneyTap(140, "57 458") << JourneyTap(160, "160 200")
           << JourneyTap(220, "160 420") << "270 touch began 0 220 192\n";
    for (int i = 1; i <= 10; ++i)
        events << 270 + i << " touch moved 0 " << 220 - 5 * i << " 192\n";
    events << "282 touch ended 0 170 192\n" << JourneyTap(320, "160 341");
    return events.str();
}
} // namespace

TEST(PinnedJourneyTest, ARunGivesTheScreenshotStateAndSoundOfItsDigests)
{
    JourneyRun journey;
    journey.StartFrom({{"WelcomeDone", 1}, {"UnlocksInitialised", 1}, {"EarlyProgress", 1}, {"Points", 4000}});
    JourneyLaunch launch;
    launch.frames = kFrames;
    launch.events = Events();
    const std::string screenshot = journey.GetFolder() + "/pinned.png";
    const std::string sound = journey.GetFolder() + "/pinned.wav";
    launch.arguments = {"--screenshot", screenshot, "--sound",     sound,
                        "--wall-clock", kWallClock, "--time-zone", kTimeZone};
    const JourneyResult result = journey.Launch(launch);
    ExpectCleanJourney(result);
    // The journey did what it is there for: the food was eaten and the theme bought.
    EXPECT_EQ(result.GameObjectsNamed("Reef Theme(Clone)").size(), 1u);
    EXPECT_EQ(journey.SavedInt("ThemeIndex"), 1);
    EXPECT_NE(journey.SavedInt("FishSkin0"), -1);

    EXPECT_EQ(HexDigest(ReadJourneyFile(screenshot)), kScreenshotDigest) << "the screenshot " << screenshot;
    EXPECT_EQ(HexDigest(result.stateFile), kStateDigest) << "the state dump";
    EXPECT_EQ(HexDigest(ReadJourneyFile(sound)), kSoundDigest) << "the sound " << sound;
}
