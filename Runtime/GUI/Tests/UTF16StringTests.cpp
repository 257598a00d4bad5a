// UTF-16 text records: empty records, views that keep the caller's storage, and owning copies
// that keep every code unit (surrogate pairs, lone surrogates, zero units).
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Runtime/GUI/UTF16String.h"

namespace
{
std::vector<uint16_t> Units(const UTF16String& string)
{
    return std::vector<uint16_t>(string.text, string.text + string.length);
}

void ExpectEmpty(const UTF16String& string)
{
    EXPECT_EQ(string.text, nullptr);
    EXPECT_EQ(string.length, 0);
    EXPECT_FALSE(string.owns);
}

TEST(UTF16String, EmptyInputGivesAnEmptyRecordAndCopiesAllocateNothing)
{
    const uint16_t unit = 'a';
    ExpectEmpty(UTF16String(static_cast<MonoString*>(nullptr)));
    ExpectEmpty(UTF16String(nullptr, 3));
    ExpectEmpty(UTF16String(&unit, 0));
    const UTF16String empty(&unit, -1);
    ExpectEmpty(empty);
    ExpectEmpty(UTF16String(empty));
}

TEST(UTF16String, ViewsAndCopiesKeepEveryCodeUnit)
{
    const std::vector<std::vector<uint16_t>> texts = {
        {'f', 'i', 's', 'h'},
        // "Ä" and U+1F41F as a surrogate pair.
        {0x00C4, 0xD83D, 0xDC1F},
        // A zero unit inside, a lone high and a lone low surrogate, a reversed pair.
        {'a', 0x0000, 'b', 0xD800, 'c', 0xDFFF, 0xDC00, 0xD800},
    };
    for (const std::vector<uint16_t>& units : texts)
    {
        const int32_t length = static_cast<int32_t>(units.size());
        const UTF16String view(units.data(), length);
        EXPECT_EQ(view.text, units.data());
        EXPECT_EQ(view.length, length);
        EXPECT_FALSE(view.owns);

        const UTF16String copy(view);
        EXPECT_TRUE(copy.owns);
        EXPECT_NE(copy.text, units.data());
        EXPECT_EQ(Units(copy), units);

        // A copy of a copy has its own buffer; each frees only its own.
        auto second = std::make_unique<UTF16String>(copy);
        EXPECT_TRUE(second->owns);
        EXPECT_NE(second->text, copy.text);
        second.reset();
        EXPECT_EQ(Units(copy), units);
    }
}
} // namespace
