// The download cache and the log writer as scripts use them: the expiration delay, the cache
// index over folders made here, cleaning while a file is locked, and console text.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>

#include "Runtime/Misc/CachingManager.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/Tests/MonoTestEnvironment.h"
#include "Runtime/Mono/Tests/ScriptSceneFixture.h"
#include "Runtime/Serialize/File.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"

namespace
{
std::string Call(const char* method)
{
    return CallProbeClassString("CachingProbes", method, nullptr, 0);
}

std::string CallWithText(const char* method, const std::string& text)
{
    void* arguments[] = {CreateManagedString(text)};
    return CallProbeClassString("CachingProbes", method, arguments, 1);
}

class CachingScriptTest : public ScriptSceneFixture
{
protected:
    void SetUp() override
    {
        ScriptSceneFixture::SetUp();
        m_SavedRoot = GetCacheRootFolder();
        SetCacheRootFolder(m_Root.Path());
    }

    void TearDown() override
    {
        SetCacheRootFolder(m_SavedRoot);
        ScriptSceneFixture::TearDown();
    }

    // A cache folder with an "__info" (none when empty) and one file of the given size.
    std::string MakeCache(const std::string& name, const std::string& info, size_t fileBytes)
    {
        const std::string folder = m_Root / name;
        std::filesystem::create_directories(folder + "/entry");
        if (!info.empty())
            WriteTestFile(folder + "/__info", info);
        if (fileBytes > 0)
            WriteTestFile(folder + "/entry/data", std::string(fileBytes, 'x'));
        return folder;
    }

    TemporaryFolder m_Root;
    std::string m_SavedRoot;
};

TEST_F(CachingScriptTest, ExpirationDelayIsClampedTo150Days)
{
    struct Case
    {
        int seconds;
        const char* readBack;
        bool logged;
    };
    const Case cases[] = {
        {100, "100", false},
        {12960000, "12960000", false},
        {12960001, "12960000", true},
        {INT_MAX, "12960000", true},
    };
    for (const Case& c : cases)
    {
        TestLogRecorder log(TestLogRecorder::kMainThreadOnly);
        int seconds = c.seconds;
        void* arguments[] = {&seconds};
        EXPECT_EQ(CallProbeClassString("CachingProbes", "SetExpirationDelay", arguments, 1), c.readBack) << c.seconds;
        EXPECT_EQ(log.HasMessage("Cache expiration may not be higher then 12960000"), c.logged) << c.seconds;
    }
    // Setting the delay writes the current cache's expiration time.
    EXPECT_TRUE(std::filesystem::is_regular_file(m_Root / "Default/__info"));
}

TEST_F(CachingScriptTest, IndexListsEveryCacheWithItsSizeAndDeletesExpiredOnes)
{
    MakeCache("Fish", "2000000000\n", 10);
    MakeCache("NoInfo", "", 0);
    const std::string expired = MakeCache("Old", "1000\n", 5);
    MakeCache("Temp", "", 7);
    // Sizes count every file of the cache, its "__info" included.
    EXPECT_EQ(Call("Index"), "Fish:21:2000000000,NoInfo:0:2147483647");
    EXPECT_FALSE(std::filesystem::exists(expired));
    EXPECT_TRUE(std::filesystem::exists(m_Root / "Temp"));
}

TEST_F(CachingScriptTest, CleaningRefusesACacheWithALockedFile)
{
    const std::string busy = MakeCache("Busy", "2000000000\n", 3);
    {
        File held;
        ASSERT_TRUE(held.Open(busy + "/entry/data", File::kReadPermission));
        ASSERT_TRUE(LockFile(held, kFileLockExclusive, false));
        TestLogRecorder log(TestLogRecorder::kMainThreadOnly);
        EXPECT_EQ(CallWithText("CleanNamedCache", "Busy"), "False");
        EXPECT_TRUE(log.HasMessage("Cannot delete cache folder, because it is in use."));
        EXPECT_TRUE(std::filesystem::exists(busy + "/entry/data"));
    }
    EXPECT_EQ(CallWithText("CleanNamedCache", "Busy"), "True");
    EXPECT_FALSE(std::filesystem::exists(busy));

    // Cleaning the current cache frees its space.
    CachingManager& caching = GetCachingManager();
    MakeCache(caching.GetCurrentCacheName(), "2000000000\n", 4);
    caching.AddSpaceUsed(500);
    const int maximum = caching.GetMaximumSpace();
    EXPECT_EQ(Call("Space"), "500/" + std::to_string(maximum - 500));
    EXPECT_EQ(Call("CleanCache"), "True");
    EXPECT_EQ(Call("Space"), "0/" + std::to_string(maximum));
    EXPECT_FALSE(std::filesystem::exists(m_Root / caching.GetCurrentCacheName()));

    // Entries are never looked up or deleted by URL; the enabled flag reads back as set.
    EXPECT_EQ(CallWithText("EntryQueries", "http://example.invalid/tank.vorix3d"), "0,False");
    EXPECT_EQ(Call("ToggleEnabled"), "True,False");
}

TEST_F(CachingScriptTest, LogWriterPrintsItsTextToTheConsole)
{
    ::testing::internal::CaptureStdout();
    CallWithText("WriteToLog", "plain text, caf\xC3\xA9");
    CallWithText("WriteThroughConsole", "fish");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "plain text, caf\xC3\xA9<fish>\n");
}
} // namespace
