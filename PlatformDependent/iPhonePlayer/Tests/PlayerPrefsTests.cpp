// Player preferences: conversions through the string form, the round trip through the user
// defaults file, and a damaged file.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "PlatformDependent/iPhonePlayer/PlayerPrefs.h"
#include "PlatformDependent/iPhonePlayer/UserDefaults.h"
#include "Runtime/BaseClasses/Tests/TestLogRecorder.h"
#include "Runtime/Misc/Tests/ScratchConfigFolder.h"

namespace
{
// The process's preferences live in a scratch configuration folder.
class PreferencesFolder : public ::testing::Environment
{
public:
    void SetUp() override { ASSERT_TRUE(config.Make()); }
    void TearDown() override { config.Remove(); }
    ScratchConfigFolder config;
};

::testing::Environment* const kFolder = ::testing::AddGlobalTestEnvironment(new PreferencesFolder);

class PlayerPrefsTest : public ::testing::Test
{
protected:
    void SetUp() override { PlayerPrefs::DeleteAll(); }
    void TearDown() override { PlayerPrefs::DeleteAll(); }
};

TEST_F(PlayerPrefsTest, ReadsEveryKindThroughItsStringForm)
{
    EXPECT_EQ(PlayerPrefs::GetInt("missing", 42), 42);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("missing", 1.5F), 1.5F);
    EXPECT_EQ(PlayerPrefs::GetString("missing", "fallback"), "fallback");
    EXPECT_FALSE(PlayerPrefs::HasKey("missing"));

    PlayerPrefs::SetInt("count", 7);
    EXPECT_TRUE(PlayerPrefs::HasKey("count"));
    EXPECT_EQ(PlayerPrefs::GetString("count", ""), "7");
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("count", 0.0F), 7.0F);

    PlayerPrefs::SetFloat("speed", 2.75F);
    EXPECT_EQ(PlayerPrefs::GetInt("speed", 0), 2);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("speed", 0.0F), 2.75F);

    // A text without a leading number reads as 0, not as the default: the key exists.
    PlayerPrefs::SetString("name", "Fennoway");
    EXPECT_EQ(PlayerPrefs::GetInt("name", 5), 0);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("name", 5.0F), 0.0F);
    PlayerPrefs::SetString("name", "  -12.5e1 fish");
    EXPECT_EQ(PlayerPrefs::GetInt("name", 0), -12);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("name", 0.0F), -125.0F);
}

// Switches the process's numbers to a locale with a decimal comma: an installed German one, else
// one built with localedef into the scratch folder. False when neither is possible.
static bool UseDecimalCommaLocale(const std::string& scratch)
{
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr)
        return true;
    const std::string command = "localedef -i de_DE -f UTF-8 '" + scratch + "/de_DE.UTF-8' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0)
        return false;
    setenv("LOCPATH", scratch.c_str(), 1);
    const bool set = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    unsetenv("LOCPATH");
    return set;
}

// A host or library that sets a locale with a decimal comma must not change what is read.
TEST(LeadingNumberTest, ReadsADecimalPointInEveryLocale)
{
    std::string scratch = (std::filesystem::temp_directory_path() / "vorix-locale-XXXXXX").string();
    ASSERT_NE(mkdtemp(scratch.data()), nullptr);
    const bool switched = UseDecimalCommaLocale(scratch);
    const float half = LeadingFloatValue("0.5");
    const float scaled = LeadingFloatValue("-2.25e1x");
    std::setlocale(LC_NUMERIC, "C");
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
    if (!switched)
        GTEST_SKIP() << "no locale with a decimal comma could be set";
    EXPECT_FLOAT_EQ(half, 0.5F);
    EXPECT_FLOAT_EQ(scaled, -22.5F);
}

TEST(LeadingNumberTest, ReadsTheLeadingNumberLikeTheUserDefaults)
{
    struct Case
    {
        const char* text;
        int32_t integer;
        float number;
    };
    const Case cases[] = {
        {"", 0, 0.0F},
        {"+3", 3, 3.0F},
        {"0x10", 0, 0.0F},
        {"inf", 0, 0.0F},
        {".5", 0, 0.5F},
        {"99999999999", 2147483647, 99999999999.0F},
        {"-99999999999", -2147483647 - 1, -99999999999.0F},
        {"\t 8 apples", 8, 8.0F},
        {"3e", 3, 3.0F},
        {"-.e5", 0, 0.0F},
        // Blanks are the six of the C library; other control and high bytes end the number.
        {"\n\v\f\r -5", -5, -5.0F},
        {"\x1c"
         "7",
         0, 0.0F},
        {"\xA0"
         "4",
         0, 0.0F},
        {"\xD9\xA3", 0, 0.0F},
        {"- 4", 0, 0.0F},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(LeadingIntegerValue(c.text), c.integer) << c.text;
        EXPECT_FLOAT_EQ(LeadingFloatValue(c.text), c.number) << c.text;
    }
}

TEST_F(PlayerPrefsTest, SyncWritesEveryValueToTheFileAndAFreshStoreReadsThemBack)
{
    const std::string awkwardKey = "key with = and %41 and\nnew line";
    const std::string awkwardValue = "line one\nline two\t=%\xC3\xA9";
    PlayerPrefs::SetInt("VorixGraphicsQuality", 3);
    PlayerPrefs::SetFloat("volume", 0.1F);
    PlayerPrefs::SetString(awkwardKey, awkwardValue);
    PlayerPrefs::SetString("gone", "soon");
    PlayerPrefs::DeleteKey("gone");
    PlayerPrefs::Sync();

    const std::string path = UserDefaults::StandardFilePath();
    ASSERT_FALSE(path.empty());
    UserDefaults reread(path);
    EXPECT_EQ(reread.StringForKey("VorixGraphicsQuality"), "3");
    EXPECT_EQ(reread.StringForKey("volume"), "0.1");
    EXPECT_EQ(reread.StringForKey(awkwardKey), awkwardValue);
    EXPECT_FALSE(reread.StringForKey("gone").has_value());
    EXPECT_EQ(reread.AllKeys().size(), 3u);

    PlayerPrefs::DeleteAll();
    PlayerPrefs::Sync();
    EXPECT_TRUE(UserDefaults(path).AllKeys().empty());
}

// Unasked, a change reaches the file once the delay has passed; the changes made during it go
// in one write, and a change after it in another. A store that goes away writes what waits.
TEST(UserDefaultsTest, ChangesReachTheFileByThemselvesOneWriteForTheChangesOfADelay)
{
    const std::string path = static_cast<PreferencesFolder*>(kFolder)->config.Path() + "/auto/defaults";
    const auto waitForWrites = [](const UserDefaults& defaults, int writes) {
        for (int poll = 0; poll < 200 && defaults.GetWriteCount() < writes; ++poll)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return defaults.GetWriteCount();
    };
    {
        UserDefaults defaults(path, 0.2);
        for (int i = 0; i < 50; ++i)
            defaults.SetInteger("fish" + std::to_string(i), i);
        EXPECT_EQ(defaults.GetWriteCount(), 0);
        EXPECT_EQ(waitForWrites(defaults, 1), 1);
        EXPECT_EQ(UserDefaults(path).AllKeys().size(), 50u);

        defaults.RemoveObjectForKey("fish0");
        EXPECT_EQ(waitForWrites(defaults, 2), 2);
        EXPECT_FALSE(UserDefaults(path).StringForKey("fish0").has_value());

        // Removing what is not there changes nothing, nor does setting the value a key holds.
        defaults.RemoveObjectForKey("fish0");
        defaults.SetInteger("fish1", 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        EXPECT_EQ(defaults.GetWriteCount(), 2);

        // The same text as another kind is a change.
        defaults.SetString("fish1", "1");
        EXPECT_EQ(waitForWrites(defaults, 3), 3);
    }
    {
        UserDefaults defaults(path, 60.0);
        defaults.SetString("name", "Coral Bay");
    }
    EXPECT_EQ(UserDefaults(path).StringForKey("name"), "Coral Bay");
}

// A folder that takes no file: the failure is told once with the system's reason however
// often the write is tried, the first write that succeeds says so, and a new failure is told again.
TEST(UserDefaultsTest, AFolderThatTakesNoFileIsReportedOnceWithItsReason)
{
    const std::string blocked = static_cast<PreferencesFolder*>(kFolder)->config.Path() + "/blocked";
    const std::string path = blocked + "/defaults";
    const auto block = [&] {
        std::filesystem::remove_all(blocked);
        std::ofstream(blocked) << "a file where the folder should be";
    };
    block();
    TestLogRecorder log;
    UserDefaults defaults(path, 60.0);
    for (int i = 0; i < 5; ++i)
    {
        defaults.SetInteger("fish", i);
        EXPECT_FALSE(defaults.Synchronize());
    }
    const std::vector<std::string> whileBlocked = log.GetMessages();
    std::filesystem::remove(blocked);
    defaults.SetInteger("fish", 5);
    EXPECT_TRUE(defaults.Synchronize());
    EXPECT_TRUE(defaults.Synchronize());
    const std::vector<std::string> afterWrite = log.GetMessages();
    block();
    defaults.SetInteger("fish", 6);
    EXPECT_FALSE(defaults.Synchronize());

    ASSERT_EQ(whileBlocked.size(), 1u);
    EXPECT_NE(whileBlocked[0].find(blocked), std::string::npos);
    EXPECT_NE(whileBlocked[0].find(std::strerror(ENOTDIR)), std::string::npos) << whileBlocked[0];
    ASSERT_EQ(afterWrite.size(), 2u);
    EXPECT_EQ(afterWrite[1], "The user defaults were written to " + path + " again");
    EXPECT_EQ(log.GetMessages().size(), 3u);
    std::filesystem::remove_all(blocked);
}

TEST(UserDefaultsTest, DamagedLinesAreLeftOutWithAWarningAndTheRestIsKept)
{
    const std::string path = (std::filesystem::temp_directory_path() / "vorix-damaged-defaults").string();
    struct Case
    {
        const char* contents;
        std::vector<std::string> kept;
    };
    const Case cases[] = {
        // Not a defaults file at all: nothing of it is taken.
        {"not the header\ni a=1\n", {}},
        {"VorixUserDefaults 1\ni a=1\nx b=2\ni c=3\n", {"a", "c"}},
        {"VorixUserDefaults 1\ns key=%4\ni a=1\n", {"a"}},
        {"VorixUserDefaults 1\ni a=1\ns no separator\n", {"a"}},
        // The end of an unfinished write.
        {"VorixUserDefaults 1\ni a=1\ni b=2", {"a"}},
    };
    for (const Case& c : cases)
    {
        std::ofstream(path, std::ios::binary) << c.contents;
        TestLogRecorder log;
        UserDefaults defaults(path);
        EXPECT_EQ(defaults.AllKeys(), c.kept) << c.contents;
        ASSERT_EQ(log.Warnings().size(), 1u) << c.contents;
        EXPECT_NE(log.Warnings()[0].find(path), std::string::npos);

        // The next synchronisation writes the good entries back, and only them.
        ASSERT_TRUE(defaults.Synchronize());
        EXPECT_EQ(UserDefaults(path).AllKeys(), c.kept) << c.contents;
    }
    std::filesystem::remove(path);
}
} // namespace
