// Lightmap settings: the stored field list, the texture-ID cache and appending past the limit.
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Tests/FieldListTestSupport.h"
#include "Runtime/BaseClasses/Tests/TestLogRecorder.h"
#include "Runtime/Graphics/LightmapSettings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Checks how LightmapSettings stores its list, keeps a texture-ID cache beside it and grows it
// when lightmaps are appended. The entries are bare instance IDs with no textures behind them,
// where 0 stands for no texture. The list can therefore be compared by number, while the cache
// holds zeros and mainly its length is of interest. Each test gets a new settings object from the
// fixture, which also destroys it.
LightmapData Entry(int32_t lightmap, int32_t indirect)
{
    LightmapData data;
    data.m_Lightmap.SetInstanceID(lightmap);
    data.m_IndirectLightmap.SetInstanceID(indirect);
    return data;
}

// count entries whose instance IDs start at first (lightmap) and first + 1 (indirect).
std::vector<LightmapData> Entries(int count, int32_t first)
{
    // Entries(3, 100) gives the pairs 100/101, 102/103 and 104/105. Since no ID occurs twice, a
    // test can tell from the number which entry ended up where.
    std::vector<LightmapData> entries;
    for (int i = 0; i < count; ++i)
        entries.push_back(Entry(first + 2 * i, first + 2 * i + 1));
    return entries;
}

// True for entries that were added to the list without a lightmap being copied into them.
bool IsEmpty(const LightmapData& data)
{
    return data.m_Lightmap.GetInstanceID() == 0 && data.m_IndirectLightmap.GetInstanceID() == 0;
}

class LightmapSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        settings = static_cast<LightmapSettings*>(
            Object::Produce(ClassID::LightmapSettings, 0, nullptr, kCreateObjectDefault));
        ASSERT_NE(settings, nullptr);
    }
    // The fixture owns settings, so a test destroys only the objects it produces itself.
    void TearDown() override { DestroyObjectNow(settings); }

    LightmapSettings* settings = nullptr;
};
} // namespace

TEST_F(LightmapSettingsTest, FieldListMatchesTheStoredFormAndRoundTrips)
{
    const TypeTree tree = FieldTree(*settings);
    EXPECT_EQ(tree.m_Name, "Base");
    EXPECT_EQ(tree.m_Type, "LightmapSettings");
    // Names, types and order are written out in full, so a renamed or moved field fails here
    // before stored data stops matching.
    EXPECT_EQ(ChildrenOf(tree), (std::vector<std::string>{"m_Lightmaps:vector:0", "m_LightmapsMode:int:0"}));
    EXPECT_EQ(NodeAt(tree, "m_Lightmaps.Array.data").m_Type, "LightmapData");
    EXPECT_EQ(ChildrenOf(NodeAt(tree, "m_Lightmaps.Array.data")),
              (std::vector<std::string>{"m_Lightmap:PPtr<Texture2D>:0", "m_IndirectLightmap:PPtr<Texture2D>:0"}));

    // A new object starts with mode 1. The test then sets 2, so the value read back can't be
    // mistaken for the default.
    EXPECT_EQ(settings->GetLightmapsMode(), 1);
    settings->SetLightmaps({Entry(12, 14), Entry(16, 0)});
    settings->SetLightmapsMode(2);
    // The expected size is 4 + 32 + 4 = 40 bytes.
    const std::vector<uint8_t> bytes = WriteFields(*settings);
    // Count, two entries of two references (8 bytes each), the mode.
    EXPECT_EQ(bytes.size(), 4u + 2 * 16 + 4);

    // A second object, owned by this test and destroyed at its end, so the values can only have
    // come from the bytes.
    LightmapSettings* copy =
        static_cast<LightmapSettings*>(Object::Produce(ClassID::LightmapSettings, 0, nullptr, kCreateObjectDefault));
    ASSERT_TRUE(ReadFields(*copy, bytes));
    // Reading fills in the fields; the awake has to follow before the texture-ID cache can be
    // checked.
    copy->PostLoadAwake(kAwakeLoadedFromDisk);
    ASSERT_EQ(copy->GetLightmaps().size(), 2u);
    EXPECT_EQ(copy->GetLightmaps()[0].m_Lightmap.GetInstanceID(), 12);
    EXPECT_EQ(copy->GetLightmaps()[0].m_IndirectLightmap.GetInstanceID(), 14);
    EXPECT_EQ(copy->GetLightmaps()[1].m_Lightmap.GetInstanceID(), 16);
    EXPECT_EQ(copy->GetLightmapsMode(), 2);
    // The awake builds the texture-ID cache of the loaded list.
    EXPECT_EQ(copy->GetLightmapTextureIDCount(), 2);
    // Writing the copy again must give the same bytes, which also covers anything the single
    // checks above leave out.
    EXPECT_EQ(WriteFields(*copy), bytes);

    // Remapping visits both references of every entry.
    RecordingIDFunctor functor;
    // Only 12 and 16 have a new ID. All four references are still visited, including 14, which
    // isn't in the map, and the null one, which must stay 0.
    functor.remap = {{12, 40}, {16, 42}};
    RemapFields(*copy, functor, true);
    EXPECT_EQ(functor.visited.size(), 4u);
    EXPECT_EQ(copy->GetLightmaps()[0].m_Lightmap.GetInstanceID(), 40);
    EXPECT_EQ(copy->GetLightmaps()[1].m_Lightmap.GetInstanceID(), 42);
    EXPECT_EQ(copy->GetLightmaps()[1].m_IndirectLightmap.GetInstanceID(), 0);
    DestroyObjectNow(copy);
}

TEST_F(LightmapSettingsTest, TextureIDCacheFollowsTheListAndTexturesThatCannotLoadGiveZero)
{
    // No texture behind any reference loads: an entry with a null indirect lightmap and one
    // with a missing texture both give zero IDs, one pair per entry.
    settings->SetLightmaps({Entry(20, 0), Entry(0, 0), Entry(22, 24)});
    // The count is asserted first because the loop indexes the cache up to it.
    ASSERT_EQ(settings->GetLightmapTextureIDCount(), 3);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(settings->GetLightmapTextureIDs()[i].lightmap, 0);
        EXPECT_EQ(settings->GetLightmapTextureIDs()[i].indirectLightmap, 0);
    }

    // An empty set empties both the list and the cache, and marks the settings dirty.
    settings->ClearDirty();
    // The dirty flag was cleared just before, so finding it set shows that this call did it.
    settings->SetLightmaps({});
    EXPECT_TRUE(settings->GetLightmaps().empty());
    EXPECT_EQ(settings->GetLightmapTextureIDCount(), 0);
    EXPECT_TRUE(settings->IsDirty());
}

TEST_F(LightmapSettingsTest, AppendingToAnEmptyListCopiesEveryEntry)
{
    TestLogRecorder log;
    settings->ExtendLightmaps(Entries(3, 100));
    EXPECT_TRUE(log.GetMessages().empty());
    ASSERT_EQ(settings->GetLightmaps().size(), 3u);
    // The last entry, i = 2: 100 + 2 * 2 = 104, and 105 for the indirect one.
    EXPECT_EQ(settings->GetLightmaps()[2].m_Lightmap.GetInstanceID(), 104);
    EXPECT_EQ(settings->GetLightmaps()[2].m_IndirectLightmap.GetInstanceID(), 105);
    // Appending has to bring the cache up to date as well, not only the list.
    EXPECT_EQ(settings->GetLightmapTextureIDCount(), 3);
    EXPECT_TRUE(settings->IsDirty());

    // Appending nothing changes nothing.
    settings->ExtendLightmaps({});
    EXPECT_EQ(settings->GetLightmaps().size(), 3u);
    EXPECT_TRUE(log.GetMessages().empty());
}

TEST_F(LightmapSettingsTest, AppendingPastTheLimitGrowsTheListWithEmptyEntries)
{
    settings->SetLightmaps(Entries(200, 2));
    // Created after the first 200 entries are set, so the single message counted below comes from
    // the append.
    TestLogRecorder log;
    settings->ExtendLightmaps(Entries(60, 1000));
    ASSERT_EQ(log.GetMessages().size(), 1u);
    EXPECT_EQ(log.CountContaining("Can't append 60 lightmaps, since that would exceed the 254 lightmaps limit. "
                                  "Appending only 54 lightmaps. Objects that use lightmaps past that limit won't "
                                  "get proper lightmaps."),
              1u);

    const std::vector<LightmapData>& lightmaps = settings->GetLightmaps();
    // 200 + 60 = 260: the list grows by the full count although only 254 - 200 = 54 entries are
    // copied. The other six stay empty.
    ASSERT_EQ(lightmaps.size(), 260u);
    // Checks both sides of the seam and the last entry copied: index 199 is the last old one with
    // 400, index 200 the first new one, and index 253 the 54th new one with 1000 + 106 = 1106.
    EXPECT_EQ(lightmaps[199].m_Lightmap.GetInstanceID(), 2 + 2 * 199);
    EXPECT_EQ(lightmaps[200].m_Lightmap.GetInstanceID(), 1000);
    EXPECT_EQ(lightmaps[253].m_Lightmap.GetInstanceID(), 1000 + 2 * 53);
    EXPECT_EQ(lightmaps[253].m_IndirectLightmap.GetInstanceID(), 1001 + 2 * 53);
    for (size_t i = 254; i < 260; ++i)
        EXPECT_TRUE(IsEmpty(lightmaps[i])) << i;
    // The cache keeps one pair per list entry, the empty ones included.
    EXPECT_EQ(settings->GetLightmapTextureIDCount(), 260);

    // The list is already past the limit: a further append copies nothing, still grows the
    // list by its count, and reports that none were appended.
    settings->ExtendLightmaps(Entries(5, 3000));
    ASSERT_EQ(log.GetMessages().size(), 2u);
    EXPECT_EQ(log.CountContaining("Can't append 5 lightmaps, since that would exceed the 254 lightmaps limit. "
                                  "Appending only 0 lightmaps."),
              1u);
    // 260 + 5 = 265. The number copied must stop at 0 and not turn negative, even though the list
    // is already 6 past the limit.
    ASSERT_EQ(settings->GetLightmaps().size(), 265u);
    // Starts at 254 again, so it also shows that the entries left empty by the first append were
    // not filled by the second.
    for (size_t i = 254; i < 265; ++i)
        EXPECT_TRUE(IsEmpty(settings->GetLightmaps()[i])) << i;
    EXPECT_EQ(settings->GetLightmapTextureIDCount(), 265);
}

TEST_F(LightmapSettingsTest, FilledUpToTheLimitExactlyIsNotReported)
{
    // 250 + 4 = 254, so a list of exactly the limit is allowed and no entry is dropped. The last
    // one has i = 3, which gives 1000 + 6 = 1006.
    settings->SetLightmaps(Entries(250, 2));
    TestLogRecorder log;
    settings->ExtendLightmaps(Entries(4, 1000));
    EXPECT_TRUE(log.GetMessages().empty());
    ASSERT_EQ(settings->GetLightmaps().size(), 254u);
    EXPECT_EQ(settings->GetLightmaps()[253].m_Lightmap.GetInstanceID(), 1006);
}

TEST_F(LightmapSettingsTest, TheLevelsSettingsAreFoundInTheManagerContext)
{
    // The manager context is shared by the whole process, so this holds only if every earlier test
    // has left the slot empty.
    EXPECT_EQ(GetLightmapSettingsIfExists(), nullptr);
    GetManagerContext().m_Managers[ManagerContext::kLightmapSettings] = settings;
    EXPECT_EQ(&GetLightmapSettings(), settings);
    EXPECT_EQ(GetLightmapSettingsIfExists(), settings);
    // Must happen before TearDown destroys the object; otherwise the context would keep a pointer
    // to freed memory for the tests that follow.
    GetManagerContext().m_Managers[ManagerContext::kLightmapSettings] = nullptr;
}
