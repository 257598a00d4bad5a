/*
 * Checks a cache of fixed size that maps UTF-16 texts to integer ids and may forget a text, but
 * must not give a wrong id. The helpers turn strings into the pointer and length that the cache
 * takes, and the tests store first and then look up. They cover exact matching, texts that compete
 * for a slot, the length limit and clearing. Each test has its own cache, so no entries pass from
 * one to another.
 */
#include "Runtime/Mono/ManagedStringIdCache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::u16string Text(const std::string& ascii)
{
    // Widens each char to one UTF-16 unit, which is right for ASCII only. The texts with an
    // accented letter are therefore written as u"" literals.
    return std::u16string(ascii.begin(), ascii.end());
}

bool Find(const ManagedStringIdCache& cache, const std::u16string& text, int32_t& id)
{
    // The length counts UTF-16 units and leaves out the terminator, so the empty text is passed
    // with length 0.
    return cache.Find(reinterpret_cast<const uint16_t*>(text.data()), static_cast<int>(text.size()), id);
}

void Store(ManagedStringIdCache& cache, const std::u16string& text, int32_t id)
{
    cache.Store(reinterpret_cast<const uint16_t*>(text.data()), static_cast<int>(text.size()), id);
}
} // namespace

TEST(ManagedStringIdCache, FindsOnlyTheExactTextsStored)
{
    ManagedStringIdCache cache;
    Store(cache, Text("_Color"), 7);
    Store(cache, Text(""), 3);
    Store(cache, u"_Farbe\u00e9", 9);
    struct Case
    {
        std::u16string text;
        bool found;
        int32_t id;
    };
    // The misses lie close to the stored texts: one unit shorter, one longer, another case, and a
    // last unit of e8 instead of e9. A cache that compared only lengths or prefixes would fail
    // here.
    const Case cases[] = {
        {Text("_Color"), true, 7},  {Text(""), true, 3},         {u"_Farbe\u00e9", true, 9},
        {Text("_Colo"), false, 0},  {Text("_Colorx"), false, 0}, {Text("_color"), false, 0},
        {Text("_Farbe"), false, 0}, {u"_Farbe\u00e8", false, 0}, {Text("_MainTex"), false, 0},
    };
    for (const Case& c : cases)
    {
        int32_t id = -1;
        const bool found = Find(cache, c.text, id);
        EXPECT_EQ(found, c.found) << std::string(c.text.begin(), c.text.end());
        if (found && c.found)
        {
            EXPECT_EQ(id, c.id);
        }
    }
}

// More texts than slots: those sharing a slot replace each other, and a lookup answers either
// nothing or the text's own id, never another text's.
TEST(ManagedStringIdCache, TextsSharingASlotNeverAnswerForEachOther)
{
    ManagedStringIdCache cache;
    // With 40 texts for each slot, many must share one, whatever the hash does.
    constexpr int kTexts = 40 * ManagedStringIdCache::kSlotCount;
    for (int i = 0; i < kTexts; ++i)
        Store(cache, Text("_Name" + std::to_string(i)), i);
    int found = 0;
    for (int i = 0; i < kTexts; ++i)
    {
        int32_t id = -1;
        // A miss is allowed, since a later text may have taken the slot; only a hit with a foreign
        // id is wrong.
        if (!Find(cache, Text("_Name" + std::to_string(i)), id))
            continue;
        EXPECT_EQ(id, i);
        ++found;
    }
    EXPECT_GT(found, 0);
    // A slot holds one text at a time, so there can't be more hits than slots.
    EXPECT_LE(found, ManagedStringIdCache::kSlotCount);
    // The last text stored is always there.
    int32_t last = -1;
    ASSERT_TRUE(Find(cache, Text("_Name" + std::to_string(kTexts - 1)), last));
    EXPECT_EQ(last, kTexts - 1);
}

TEST(ManagedStringIdCache, LongTextsAreNotKeptAndClearForgetsAll)
{
    ManagedStringIdCache cache;
    // The limit is inclusive: a text of kMaxLength units is kept, and one unit more is not stored
    // at all.
    const std::u16string longest = Text(std::string(ManagedStringIdCache::kMaxLength, 'a'));
    const std::u16string tooLong = Text(std::string(ManagedStringIdCache::kMaxLength + 1, 'a'));
    Store(cache, longest, 1);
    Store(cache, tooLong, 2);
    int32_t id = -1;
    EXPECT_TRUE(Find(cache, longest, id));
    EXPECT_EQ(id, 1);
    EXPECT_FALSE(Find(cache, tooLong, id));

    cache.Clear();
    EXPECT_FALSE(Find(cache, longest, id));
}
