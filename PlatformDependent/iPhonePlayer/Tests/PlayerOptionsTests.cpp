// The player's command line: file options are taken from the working directory, the state
// dump and pacing options, and what is refused.
#include <gtest/gtest.h>

#include <filesystem>

#include "PlatformDependent/iPhonePlayer/PlayerApplication.h"

namespace
{
// Each test hands ParsePlayerOptions a list of arguments as the command line would give them and
// reads the result from a fresh PlayerOptions. Accepted lists are checked field by field. Refused
// lists are checked by the false result and the error text. The path checks depend on the
// process's working directory, so the expected paths are built from it at run time.
TEST(PlayerOptionsTest, FileOptionsAreTakenFromTheWorkingDirectory)
{
    const std::string cwd = std::filesystem::current_path().string();
    PlayerOptions options;
    std::string error;
    ASSERT_TRUE(ParsePlayerOptions({"--screenshot", "shots/x.png", "--events", "./e.txt", "--bundle", "../b",
                                    "--dump-state", "/abs/state.json", "--sound", "run.wav"},
                                   options, error))
        << error;
    EXPECT_EQ(options.screenshotPath, cwd + "/shots/x.png");
    EXPECT_EQ(options.eventScriptPath, cwd + "/e.txt");
    // The leading ".." is resolved, not kept: from /work/run, "../b" becomes "/work/b".
    EXPECT_EQ(options.bundlePath, std::filesystem::path(cwd).parent_path().string() + "/b");
    EXPECT_EQ(options.dumpStatePath, "/abs/state.json");
    EXPECT_EQ(options.soundPath, cwd + "/run.wav");
    // An empty path stays empty instead of turning into the working directory itself.
    EXPECT_EQ(AbsoluteFromWorkingDirectory(""), "");
}

TEST(PlayerOptionsTest, ReadsPacingAndStateDumpOptions)
{
    PlayerOptions options;
    std::string error;
    ASSERT_TRUE(ParsePlayerOptions({"--headless", "--unpaced", "--frames", "60", "--dump-field", "Fish.m_State",
                                    "--dump-field", "Clock.seconds", "--size", "480x320"},
                                   options, error))
        << error;
    EXPECT_TRUE(options.headless);
    EXPECT_TRUE(options.unpaced);
    EXPECT_EQ(options.frames, 60);
    // A repeated --dump-field adds to the list, in command-line order, and does not replace the
    // earlier one.
    EXPECT_EQ(options.dumpFields, (std::vector<std::string>{"Fish.m_State", "Clock.seconds"}));
    EXPECT_EQ(options.width, 480);
    EXPECT_EQ(options.height, 320);
    EXPECT_FALSE(options.fixedWallClock);
}

TEST(PlayerOptionsTest, ReadsAFixedWallClockInUTCAndATimeZone)
{
    PlayerOptions options;
    std::string error;
    ASSERT_TRUE(
        ParsePlayerOptions({"--wall-clock", "2024-02-29T23:59:58Z", "--time-zone", "Europe/Helsinki"}, options, error))
        << error;
    // The date is a real leap day; the same day in 2023 is among the refused cases below.
    EXPECT_TRUE(options.fixedWallClock);
    // 19782 days from 1970-01-01 to 2024-02-29, then 23:59:58.
    EXPECT_EQ(options.wallClockSeconds, 19782LL * 86400 + 86398);
    EXPECT_EQ(options.timeZone, "Europe/Helsinki");
}

TEST(PlayerOptionsTest, RefusesMalformedOptions)
{
    const std::vector<std::vector<std::string>> cases = {
        {"--dump-field", "NoField"},
        {"--dump-field", ".field"},
        {"--dump-field", "Class."},
        {"--dump-field", "A.b.c"},
        {"--dump-state"},
        {"--sound"},
        {"--frames", "-1"},
        {"--size", "0x10"},
        {"--paced"},
        {"--wall-clock", "2023-02-29T10:00:00Z"},
        {"--wall-clock", "2024-01-01T10:00:00"},
        {"--wall-clock", "2024-01-01T24:00:00Z"},
        {"--wall-clock", "2024-01-01 10:00:00Z"},
        {"--wall-clock", "2024-01-01T10:00:00Zx"},
        {"--time-zone", ""},
        {"--time-zone"},
    };
    for (const std::vector<std::string>& arguments : cases)
    {
        PlayerOptions options;
        std::string error;
        EXPECT_FALSE(ParsePlayerOptions(arguments, options, error)) << arguments[0];
        // The message names the option, not its value, so "--frames -1" gives "unknown or
        // incomplete option: --frames".
        EXPECT_EQ(error, "unknown or incomplete option: " + arguments[0]);
    }
}
} // namespace
