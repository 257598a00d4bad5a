// The text wrap: lines end at word boundaries without the space, an overlong word is cut
// hard at the width, and short or empty texts pass unchanged.
#include <gtest/gtest.h>

#include <string>

#include "game/Tests/GameScriptFixture.h"

namespace
{
using TextWrapTest = GameScriptFixture;
} // namespace

TEST_F(TextWrapTest, LinesBreakAfterWordsAndOverlongWordsAreCut)
{
    std::string words;
    for (int i = 0; i < 17; ++i)
        words += (i > 0 ? " " : "") + std::string("abcde");
    const std::string fortyFive(45, 'x');
    struct Case
    {
        std::string setting;
        std::string wrapped;
    };
    const Case cases[] = {
        {"9:abcd efgh ijkl", "abcd efgh|ijkl"},
        {"40:" + words.substr(0, 101),
         "abcde abcde abcde abcde abcde abcde|abcde abcde abcde abcde abcde abcde|abcde abcde abcde abcde abcde"},
        {"40:" + fortyFive, std::string(40, 'x') + "|xxxxx"},
        {"40:a", "a"},
        {"40:", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Probe("TextProbes", "Wrap", c.setting), c.wrapped) << c.setting;
}
