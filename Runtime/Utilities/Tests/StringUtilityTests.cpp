/*
 * Checks the string helpers at their edges: case mapping and comparison on bytes beyond ASCII,
 * formatting with a length cap, prefix tests and number parsing.
 */
#include "Runtime/Utilities/StringUtility.h"

#include <gtest/gtest.h>

TEST(StringUtility, CaseMappingIsAsciiOnly)
{
    EXPECT_EQ(ToLower('Z'), 'z');
    // '[' comes right after 'Z', as '{' does after 'z', so both catch a letter range that is one
    // too wide.
    EXPECT_EQ(ToLower('['), '[');
    EXPECT_EQ(ToLower(static_cast<char>(0xC4)), static_cast<char>(0xC4));
    EXPECT_EQ(ToUpper('a'), 'A');
    EXPECT_EQ(ToUpper('{'), '{');
    EXPECT_EQ(ToLowerCopy("MiXeD \xC4"), "mixed \xC4");
    EXPECT_EQ(ToUpperCopy("MiXeD"), "MIXED");
}

TEST(StringUtility, StrICmpComparesLowerCasedSignedBytes)
{
    EXPECT_EQ(StrICmp("Tmp", "tMP"), 0);
    EXPECT_LT(StrICmp("a", "b"), 0);
    EXPECT_GT(StrICmp("ab", "a"), 0);
    // 0xE9 is negative as a signed byte, so it sorts below 'a'.
    EXPECT_LT(StrICmp("\xE9", "a"), 0);
}

TEST(StringUtility, FormatToStringCutsLongOutput)
{
    EXPECT_EQ(FormatToString("%d-%s", 42, "x"), "42-x");
    const std::string big(20000, 'q');
    const std::string formatted = FormatToString("%s", big.c_str());
    EXPECT_EQ(formatted.size(), 10239u);
    EXPECT_EQ(formatted, big.substr(0, 10239));
}

TEST(StringUtility, SmallHelpers)
{
    EXPECT_TRUE(BeginsWith("library/x", "library/"));
    EXPECT_FALSE(BeginsWith("lib", "library/"));
    EXPECT_TRUE(BeginsWith("anything", ""));
    EXPECT_EQ(ConcatCStrings("ab", "cd"), "abcd");
    EXPECT_EQ(FormatInt(-17), "-17");
    // Leading blanks are skipped and parsing stops at the first character that is no digit; text
    // without a number gives 0.
    EXPECT_EQ(StringToLong("  123abc"), 123);
    EXPECT_EQ(StringToLong("abc"), 0);
}
