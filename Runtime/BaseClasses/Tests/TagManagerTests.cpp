/*
 * Checks the lookups between tag names and values and between layer names and numbers, first
 * through direct registration and then through stored data. The tables are static and outlive any
 * one test, so the fixtures register the defaults again around each one. The transfer tests build
 * bytes from StoredTags, read them into a real TagManager and then look at the static lookups, the
 * log or what the manager writes back.
 */
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/BaseClasses/Tests/FieldListTestSupport.h"
#include "Runtime/BaseClasses/Tests/TestLogRecorder.h"

#include <gtest/gtest.h>

#include <array>
#include <map>

namespace
{
class TagManagerTest : public ::testing::Test
{
protected:
    void SetUp() override { TagManager::RegisterDefaultTagsAndLayers(); }
    // Repeated after the test so that names it added, such as "Fish", do not reach tests that run
    // later.
    void TearDown() override { TagManager::RegisterDefaultTagsAndLayers(); }
};
} // namespace

TEST_F(TagManagerTest, TheBuiltInTagsAndLayersAreKnownBeforeAnythingIsLoaded)
{
    struct TagCase
    {
        const char* name;
        int32_t value;
    };
    const TagCase tags[] = {{"Untagged", 0},   {"Respawn", 1}, {"Finish", 2},         {"EditorOnly", 3},
                            {"MainCamera", 5}, {"Player", 6},  {"GameController", 7}, {"Nothing", -1}};
    for (const TagCase& c : tags)
    {
        EXPECT_EQ(TagValueOfName(c.name), c.value) << c.name;
        // -1 is also what an unknown name gives, so there is no tag to look up in the other
        // direction.
        if (c.value >= 0)
        {
            EXPECT_EQ(TagToString(c.value), c.name);
        }
    }
    // 4 is a gap between the built-in values 3 and 5; a value without a tag gives an empty string.
    EXPECT_EQ(TagToString(4), "");

    EXPECT_EQ(NameToLayer("Water"), 4);
    EXPECT_EQ(NameToLayer("Ignore Raycast"), 2);
    // The lookup is case-sensitive.
    EXPECT_EQ(NameToLayer("water"), -1);
    EXPECT_EQ(LayerToName(1), "TransparentFX");
    // Layer 3 is in range but has no name, while 32 and -1 lie just outside 0 to 31; all three
    // read as empty.
    EXPECT_EQ(LayerToName(3), "");
    EXPECT_EQ(LayerToName(32), "");
    EXPECT_EQ(LayerToName(-1), "");
    // The key changes from built-in to user between layers 7 and 8.
    EXPECT_STREQ(TagManager::GetLayerKey(7), "Builtin Layer 7");
    EXPECT_STREQ(TagManager::GetLayerKey(8), "User Layer 8");
}

TEST_F(TagManagerTest, RepeatedNamesAndValuesAreLoggedAndTheFirstRegistrationWins)
{
    TestLogRecorder log;
    // Names and values are two separate maps, and each keeps its first entry. "Player" already has
    // value 6, so that stays, but kFirstUserTag had no name yet and takes this one.
    TagManager::RegisterTag(kFirstUserTag, "Player");
    EXPECT_EQ(log.CountContaining("Default GameObject Tag: Player already registered"), 1u);
    EXPECT_EQ(TagValueOfName("Player"), 6);
    EXPECT_EQ(TagToString(kFirstUserTag), "Player");

    // The opposite case: the name is new and gets the value, while the value keeps "Player". The
    // two maps are then no longer inverses of each other.
    TagManager::RegisterTag(kFirstUserTag, "Enemy");
    EXPECT_EQ(log.CountContaining("Default GameObject Tag for name: Enemy already registered"), 1u);
    EXPECT_EQ(TagValueOfName("Enemy"), kFirstUserTag);
    EXPECT_EQ(TagToString(kFirstUserTag), "Player");

    // Empty names repeat silently in the name map.
    TagManager::RegisterLayer(9, "");
    TagManager::RegisterLayer(10, "");
    TagManager::RegisterLayer(11, "Fish");
    // Layers behave in the same way: "Fish" still finds 11, yet layer 12 is now called "Fish",
    // which is why "Coral" is refused as its name below.
    TagManager::RegisterLayer(12, "Fish");
    EXPECT_EQ(log.CountContaining("Default GameObject BitMask: Fish already registered"), 1u);
    EXPECT_EQ(NameToLayer("Fish"), 11);
    EXPECT_EQ(LayerToName(12), "Fish");
    TagManager::RegisterLayer(12, "Coral");
    EXPECT_EQ(log.CountContaining("Default GameObject BitMask for name: Coral already registered"), 1u);
    EXPECT_EQ(LayerToName(12), "Fish");
    // One message for each of the four collisions; the empty names added none.
    EXPECT_EQ(log.GetMessages().size(), 4u);
}

namespace
{
// A stored tag manager: the user tags, then the 32 layer names.
struct StoredTags
{
    std::vector<std::string> tags;
    std::array<std::string, kLayerCount> layers;
    // Order and types have to match the manager's own transfer. The field names need not: the
    // manager calls its layers "Builtin Layer 0" and so on, and the reads still succeed.
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(tags, "tags");
        for (std::string& layer : layers)
            transfer.Transfer(layer, "layer");
    }
};

std::vector<uint8_t> StoredTagManager(const std::vector<std::string>& tags, const std::map<int, std::string>& layers)
{
    StoredTags stored{tags, {}};
    // Layers not in the map stay empty. The index is not checked, so it must be between 0 and 31.
    for (const auto& [index, name] : layers)
        stored.layers[static_cast<size_t>(index)] = name;
    return WriteFields(stored);
}

class TagManagerTransferTest : public TagManagerTest
{
protected:
    void SetUp() override
    {
        // The defaults go in before the manager exists, so a test's stored data is read on top of
        // the built-in names.
        TagManagerTest::SetUp();
        manager = static_cast<TagManager*>(Object::Produce(ClassID::TagManager, 0, nullptr, kCreateObjectDefault));
    }
    void TearDown() override
    {
        DestroyObjectNow(manager);
        TagManagerTest::TearDown();
    }
    // Writes the manager to bytes and reads them back as StoredTags, which shows what would be
    // stored without access to its members.
    std::vector<std::string> WrittenTags()
    {
        StoredTags written;
        EXPECT_TRUE(ReadFields(written, WriteFields(*manager)));
        return written.tags;
    }

    TagManager* manager = nullptr;
};
} // namespace

TEST_F(TagManagerTransferTest, StoredUserTagsTakeValuesFrom20000AndWriteBackWithOneEmptyName)
{
    EXPECT_TRUE(ReadFields(*manager, StoredTagManager({"Fish", "Coral"}, {})));
    // User tags get their value from their position in the list: the first is 20000, the second
    // 20001.
    EXPECT_EQ(TagValueOfName("Fish"), 20000);
    EXPECT_EQ(TagValueOfName("Coral"), 20001);
    EXPECT_EQ(TagValueOfName("Player"), 6);
    EXPECT_EQ(WrittenTags(), (std::vector<std::string>{"Fish", "Coral", ""}));

    // A list that already ends in an empty name comes back unchanged, so loading and saving
    // repeatedly does not make it grow.
    EXPECT_TRUE(ReadFields(*manager, StoredTagManager({"Fish", ""}, {})));
    EXPECT_EQ(WrittenTags(), (std::vector<std::string>{"Fish", ""}));
    // Reading replaces the earlier user tags: an empty list removes "Fish" and writes back as the
    // single empty name.
    EXPECT_TRUE(ReadFields(*manager, StoredTagManager({}, {})));
    EXPECT_EQ(WrittenTags(), (std::vector<std::string>{""}));
    EXPECT_EQ(TagValueOfName("Fish"), -1);
}

TEST_F(TagManagerTransferTest, StoredNamesThatCollideAreLoggedAndBuiltInLayersKeepTheirNames)
{
    TestLogRecorder log;
    // One collision of each kind: a user tag named like a built-in one, new names for built-in
    // layers 0 and 3, and two user layers sharing a name.
    const std::vector<uint8_t> stored =
        StoredTagManager({"Player"}, {{0, "Renamed"}, {3, "Three"}, {8, "Fish"}, {9, "Fish"}});
    EXPECT_TRUE(ReadFields(*manager, stored));
    EXPECT_EQ(log.CountContaining("Default GameObject Tag: Player already registered"), 1u);
    EXPECT_EQ(TagValueOfName("Player"), 6);
    EXPECT_EQ(TagToString(20000), "Player");
    // Stored names for layers below 8 are read but not applied: 0 stays "Default" and 3 stays
    // unnamed.
    EXPECT_EQ(LayerToName(0), "Default");
    EXPECT_EQ(LayerToName(3), "");
    EXPECT_EQ(log.CountContaining("Default GameObject BitMask: Fish already registered"), 1u);
    EXPECT_EQ(NameToLayer("Fish"), 8);
    EXPECT_EQ(LayerToName(9), "Fish");
    // Log lines are attributed to the tag manager once it is in its slot.
    GetManagerContext().m_Managers[ManagerContext::kTagManager] = manager;
    EXPECT_EQ(GetTagManagerIfExists(), manager);

    const TypeTree tree = FieldTree(*manager);
    EXPECT_EQ(tree.m_Type, "TagManager");
    const std::vector<std::string> children = ChildrenOf(tree);
    // The tag list plus 32 layers. Layer n is therefore child n + 1, and children 8 and 9 are the
    // last built-in and the first user layer, where the number at the end changes from 2064 to
    // 2048.
    ASSERT_EQ(children.size(), 33u);
    EXPECT_EQ(children[0], "tags:vector:2048");
    EXPECT_EQ(children[1], "Builtin Layer 0:string:2064");
    EXPECT_EQ(children[8], "Builtin Layer 7:string:2064");
    EXPECT_EQ(children[9], "User Layer 8:string:2048");
    EXPECT_EQ(children[32], "User Layer 31:string:2048");
}
