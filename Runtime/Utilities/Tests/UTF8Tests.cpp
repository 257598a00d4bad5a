/*
 * Runs a table of byte strings through the UTF-16 conversion and compares both the returned flag
 * and the units left in the output.
 */
#include "Runtime/Utilities/UTF8.h"

#include <gtest/gtest.h>

namespace
{
struct Utf8Case
{
    const char* name;
    std::string input;
    bool ok;
    std::vector<uint16_t> units;
};
} // namespace

TEST(UTF8, ConvertsToUTF16)
{
    const Utf8Case cases[] = {
        {"mixed lengths", "\x61\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", true, {0x0061, 0x00E9, 0x20AC, 0xD83D, 0xDE00}},
        {"empty", "", true, {}},
        {"lone continuation", "\x80", false, {}},
        {"overlong", std::string("\xC0\x80", 2), false, {}},
        {"encoded surrogate", "\xED\xA0\x80", false, {}},
        {"five-byte form", "\xF8\x88\x80\x80\x80", false, {}},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", false, {}},
        {"truncated tail", "a\xE2\x82", true, {0x0061}},
        {"illegal after good", "ab\x80", false, {}},
    };
    for (const Utf8Case& c : cases)
    {
        // The output starts with old units, so the empty and failing cases also show that earlier
        // contents do not survive a call.
        std::vector<uint16_t> out{1, 2, 3};
        EXPECT_EQ(ConvertUTF8ToUTF16(c.input, out), c.ok) << c.name;
        EXPECT_EQ(out, c.units) << c.name;
    }
}
