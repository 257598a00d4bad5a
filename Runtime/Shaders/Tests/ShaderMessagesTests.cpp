/*
 * Checks how ShaderMessages sorts, deduplicates and clears its entries by flattening them into
 * short strings, so that one comparison covers order, line, text and both flags.
 */
#include "Runtime/Shaders/ShaderMessages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

std::vector<std::string> Texts(const ShaderMessages& messages)
{
    std::vector<std::string> texts;
    for (const ShaderMessages::Entry& entry : messages.GetEntries())
    {
        texts.push_back(std::to_string(entry.line) + ":" + entry.text + (entry.isWarning ? ":w" : ":e") +
                        (entry.keep ? ":k" : ""));
    }
    return texts;
}

} // namespace

TEST(ShaderMessages, OrderedByLineThenTextWithoutDuplicates)
{
    ShaderMessages messages;
    // Add takes text, line, warning flag and keep flag, so ("a", 3, true, true) reads back as
    // "3:a:w:k".
    messages.Add("b", 3, false, false);
    messages.Add("a", 3, true, true);
    messages.Add("z", -1, true, false);
    messages.Add("B", 3, false, false);
    // Same line and text: the first entry and its flags stay.
    messages.Add("a", 3, false, false);
    // Text is compared by bytes, which puts "B" (66) before "a" (97).
    EXPECT_EQ(Texts(messages), (std::vector<std::string>{"-1:z:w", "3:B:e", "3:a:w:k", "3:b:e"}));
}

TEST(ShaderMessages, ErrorsAndTransientEntries)
{
    ShaderMessages messages;
    messages.Add("careful", 1, true, false);
    EXPECT_FALSE(messages.HasErrors());
    messages.Add("broken", 2, false, false);
    messages.Add("kept error", 5, false, true);
    EXPECT_TRUE(messages.HasErrors());

    // Only the keep flag decides here: the error "broken" goes as well as the warning.
    messages.ClearTransient();
    EXPECT_EQ(Texts(messages), (std::vector<std::string>{"5:kept error:e:k"}));
    EXPECT_TRUE(messages.HasErrors());
}
