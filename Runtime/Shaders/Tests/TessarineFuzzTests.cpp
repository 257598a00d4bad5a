/*
 * Feeds damaged shader texts to the Tessarine scanner and parser to see that both come to an end
 * and that a refused text is explained by a message. Starting from the shaders of the test folder,
 * it first cuts each one at evenly spaced lengths, then applies small random edits. CheckText
 * judges a single text: it scans it alone, then parses it, and walks the tree if there is one. One
 * generator serves the sources in turn, so the edits of a later source depend on the draws made
 * for earlier ones.
 */
#include "Runtime/Shaders/ShaderMessages.h"
#include "Runtime/Shaders/TessarineLexer.h"
#include "Runtime/Shaders/TessarineParser.h"
#include "Runtime/Shaders/Tests/ParserShaderDump.h"
#include "Runtime/Shaders/Tests/ShaderSources.h"
#include "Runtime/Utilities/Tests/FuzzSettings.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace
{
// Mutations of each shader source.
constexpr int kMutationRounds = 1500;

// Pieces that drive the scanner and the grammar into their less travelled paths.
const std::vector<std::string>& Snippets()
{
    static const std::vector<std::string> snippets = {
        "{",
        "}",
        "(",
        ")",
        "\"",
        "[",
        "]",
        ",",
        "/*",
        "*/",
        "//",
        "\r",
        "\n",
        "\n\r",
        std::string(1, '\0'),
        "\xFF",
        "#line ",
        "#line 99999999999\n",
        "#warning x\n",
        "#error",
        "#warning",
        "SetTexture [_A] {",
        "Fog {",
        "Pass {",
        "Category {",
        "SubShader {",
        "ColorMaterial",
        "Bind \"vertex\",",
        "ColorMask",
        "ZTest",
        "TexGen",
        "2D",
        "Program \"vp\" {",
        "SubProgram \"gles\" {",
        "combine",
        "Previous Alpha",
        std::string(300, '9'),
        "#line " + std::string(300, '1') + "\n",
        "-.",
        "1.5.",
        "Tags { \"a\" = \"b\" }",
    };
    return snippets;
}

// Works on its own copy of the text but on the caller's generator, so the source stays whole while
// successive rounds differ.
std::string Mutate(std::string text, std::mt19937& random)
{
    const int count = 1 + static_cast<int>(random() % 4);
    for (int step = 0; step < count; ++step)
    {
        // May equal the text size: insert then appends and erase removes nothing, but overwriting
        // a byte needs the check in case 0.
        const size_t position = text.empty() ? 0 : random() % (text.size() + 1);
        switch (random() % 4)
        {
        case 0:
            if (position < text.size())
            {
                text[position] = static_cast<char>(random() % 256);
            }
            break;
        case 1:
            text.insert(position, Snippets()[random() % Snippets().size()]);
            break;
        case 2:
            text.erase(position, 1 + random() % 64);
            break;
        default: {
            const size_t from = text.empty() ? 0 : random() % text.size();
            const std::string copy = text.substr(from, 1 + random() % 256);
            text.insert(position, copy);
            break;
        }
        }
    }
    return text;
}

bool HasParseError(const ShaderMessages& messages)
{
    for (const ShaderMessages::Entry& entry : messages.GetEntries())
    {
        // rfind with position 0 looks at the start only, so an #error text that merely contains
        // the phrase does not count.
        if (!entry.isWarning && entry.text.rfind("Parse error: ", 0) == 0)
        {
            return true;
        }
    }
    return false;
}

// Every token takes at least one byte, so a scan that yields more tokens than the text has
// bytes does not end.
void CheckText(const std::string& text)
{
    // Kept apart from the parser's messages below, or an error reported by this scan could pass
    // for the parser's explanation.
    ShaderMessages lexMessages;
    TessarineLexer lexer(lexMessages);
    lexer.Begin(text.data(), text.size());
    TessarineLexer::TokenValue value;
    size_t tokens = 0;
    // For a 10-byte text the loop gives up at 11 tokens, and the assertion after it then fails
    // instead of the test hanging.
    while (lexer.Lex(value) != 0 && tokens <= text.size())
    {
        ++tokens;
    }
    lexer.End();
    ASSERT_LE(tokens, text.size());

    ShaderMessages messages;
    std::unique_ptr<ParserShader> shader = ParseTessarineText(text.data(), text.size(), kRendererGLES1, messages);
    if (!shader)
    {
        // A stopped parse always says why.
        ASSERT_TRUE(HasParseError(messages));
        return;
    }
    // Visits every node of the tree.
    EXPECT_FALSE(DumpParserShader(*shader).empty());
}

} // namespace

TEST(TessarineFuzz, TruncatedAndMutatedSourcesAreHandled)
{
    const std::vector<ShaderSource> sources = LoadShaderSources();
    ASSERT_FALSE(sources.empty());
    // A broken ColorMaterial line writes the rest of its text to the console.
    testing::internal::CaptureStdout();
    SCOPED_TRACE(FuzzSettings::Describe());
    std::mt19937 random = FuzzSettings::Random(20240611);
    const int rounds = FuzzSettings::Iterations(kMutationRounds);
    for (const ShaderSource& source : sources)
    {
        SCOPED_TRACE(source.fileName);
        const std::string& text = source.text;
        // A 3000-byte text gets stride 10 and 301 prefixes, from the empty one to the full one.
        // Below 300 bytes the division gives 0, and the minimum of 1 keeps the loop moving.
        const size_t stride = std::max<size_t>(1, text.size() / 300);
        for (size_t length = 0; length <= text.size(); length += stride)
        {
            CheckText(text.substr(0, length));
        }
        for (int round = 0; round < rounds; ++round)
        {
            CheckText(Mutate(text, random));
            // An ASSERT in CheckText only leaves CheckText. This stops the rounds for the current
            // source; the failure stays set for the whole test, so later sources stop after one
            // round.
            if (HasFatalFailure())
            {
                break;
            }
        }
    }
    testing::internal::GetCapturedStdout();
}
