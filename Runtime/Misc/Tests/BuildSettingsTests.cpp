/*
 * Checks how version texts become ordered integers and how the build settings object turns a level
 * index into a data file and a level name. The first test calls the parser alone. The other two
 * produce a settings object, awake it and query it, once with its defaults and once with stored
 * bytes. The awake has to come before the level queries, because it gives an empty build its level
 * 0.
 */
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Tests/FieldListTestSupport.h"
#include "Runtime/Misc/BuildSettings.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

TEST(BuildSettings, VersionTextsPackIntoHexadecimalDigits)
{
    struct Case
    {
        const char* text;
        uint32_t packed;
    };
    // From the left the digits are two for the major version, one for the minor, one for the
    // patch, one for the release letter and three for the build. "2.7a1" gives 02, 7, 0, 4 and
    // 001. The letters d, a, b and f rank as 2, 4, 6 and 8, a missing letter counts as f, and the
    // unknown x gives 0. Longer build numbers keep their first three digits, so f1234 ends in 123.
    const Case cases[] = {
        {"3.1.0f2", 0x03108002}, {"2.7a1", 0x02704001},    {"1.6.0", 0x01608000},      {"3.1.0", 0x03108000},
        {"3.0.0b7", 0x03006007}, {"10.2.1f3", 0x10218003}, {"3.1.0f1234", 0x03108123}, {"3.1.0f12", 0x03108012},
        {"2.", 0x02008000},      {"4.d", 0x04002000},      {"1.2.3x9", 0x01230009},    {"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(static_cast<uint32_t>(ParseVersionNumber(c.text)), c.packed) << c.text;
    // A later version gives a larger number.
    EXPECT_GT(ParseVersionNumber("3.1.0f2"), ParseVersionNumber("2.7a1"));
}

TEST(BuildSettings, LevelsMapToTheirDataFilesAndNames)
{
    BuildSettings* settings =
        static_cast<BuildSettings*>(Object::Produce(ClassID::BuildSettings, 0, nullptr, kCreateObjectDefault));
    EXPECT_EQ(GetBuildSettingsIfExists(), nullptr);
    GetManagerContext().m_Managers[ManagerContext::kBuildSettings] = settings;
    EXPECT_EQ(&GetBuildSettings(), settings);

    // A new object: no levels, debug build, version 1.6.0; after awake the build has level 0.
    EXPECT_TRUE(settings->IsDebugBuild());
    EXPECT_TRUE(settings->IsDynamicBatchingEnabled());
    EXPECT_EQ(settings->GetNumericVersion(), 0x01608000);
    settings->PostLoadAwake(kAwakeDefault);
    EXPECT_EQ(settings->GetLevelCount(), 1);
    EXPECT_EQ(settings->GetLevelFileName(0), "mainData");
    EXPECT_EQ(settings->GetLevelName(0), "");
    EXPECT_EQ(settings->GetLevelIndexByName(""), 0);
    // An index out of range answers an empty text instead of failing. Level 0 has an empty name
    // here too, so the file name is what tells a real index from a bad one.
    EXPECT_EQ(settings->GetLevelName(-1), "");
    EXPECT_EQ(settings->GetLevelName(1), "");
    EXPECT_EQ(settings->GetLevelFileName(1), "");
    DestroyObjectNow(settings);
    EXPECT_EQ(GetBuildSettingsIfExists(), nullptr);
}

namespace
{
// Stored build settings, in the manager's field order.
struct StoredBuildSettings
{
    std::vector<std::string> levels;
    // The mixed pattern lets a lost or overwritten flag show up when the bytes are compared after
    // the round trip.
    std::array<bool, 6> reserved{true, false, true, false, false, true};
    bool batching = false;
    bool debug = false;
    std::string version;
    std::string reservedText = "kept";
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // Order and types have to match the manager's fields, but the names need not: "b" stands
        // where the manager has enableDynamicBatching, and the bytes still compare equal.
        transfer.Transfer(levels, "levels");
        for (bool& flag : reserved)
            transfer.Transfer(flag, "r");
        transfer.Transfer(batching, "b");
        transfer.Transfer(debug, "d");
        transfer.Align();
        transfer.Transfer(version, "v");
        transfer.Transfer(reservedText, "t");
    }
};

std::vector<uint8_t> StoredSettings(std::vector<std::string> levels, std::string version, bool debug)
{
    StoredBuildSettings stored;
    stored.levels = std::move(levels);
    stored.version = std::move(version);
    stored.debug = debug;
    return WriteFields(stored);
}
} // namespace

TEST(BuildSettings, StoredLevelsNameTheirFilesAndAreFoundByNameIgnoringCase)
{
    BuildSettings* settings =
        static_cast<BuildSettings*>(Object::Produce(ClassID::BuildSettings, 0, nullptr, kCreateObjectDefault));
    const TypeTree tree = FieldTree(*settings);
    EXPECT_EQ(tree.m_Type, "BuildSettings");
    EXPECT_EQ(tree.m_Version, 2);
    const std::vector<std::string> children = ChildrenOf(tree);
    // One list, six reserved flags, two named flags and two texts make 11, which puts batching at
    // index 7.
    ASSERT_EQ(children.size(), 11u);
    EXPECT_EQ(children[0], "levels:vector:0");
    EXPECT_EQ(children[7], "enableDynamicBatching:bool:0");
    EXPECT_EQ(children[8], "isDebugBuild:bool:0");
    EXPECT_EQ(children[9], "m_Version:string:0");

    // A level's name is the last path part without its extension, so the first path gives "A". The
    // dot in "folder.v2" belongs to a folder and must not cut the third path, which gives "C".
    const std::vector<uint8_t> stored =
        StoredSettings({"Assets/Scenes/A.scene", "B.level", "deep/folder.v2/C"}, "3.1.0f2", false);
    EXPECT_TRUE(ReadFields(*settings, stored));
    settings->PostLoadAwake(kAwakeLoadedFromDisk);
    EXPECT_FALSE(settings->IsDebugBuild());
    EXPECT_FALSE(settings->IsDynamicBatchingEnabled());
    EXPECT_EQ(settings->GetVersion(), "3.1.0f2");
    EXPECT_EQ(settings->GetNumericVersion(), 0x03108002);
    ASSERT_EQ(settings->GetLevelCount(), 3);
    EXPECT_EQ(settings->GetLevelFileName(0), "mainData");
    EXPECT_EQ(settings->GetLevelFileName(1), "level0");
    EXPECT_EQ(settings->GetLevelFileName(2), "level1");
    EXPECT_EQ(settings->GetLevelName(0), "A");
    EXPECT_EQ(settings->GetLevelName(2), "C");
    EXPECT_EQ(settings->GetLevelIndexByName("b"), 1);
    EXPECT_EQ(settings->GetLevelIndexByName("D"), -1);
    // The reserved fields are written back as they were read.
    EXPECT_EQ(WriteFields(*settings), stored);
    DestroyObjectNow(settings);
}
