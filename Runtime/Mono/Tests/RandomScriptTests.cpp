// Random and WebForm as scripts see them: the script class draws from the engine's one
// generator in a fixed order, and a form's boundary and body follow their encoding rules.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/XorshiftRandom.h"
#include "Runtime/Mono/Tests/MonoTestEnvironment.h"
#include "Runtime/Mono/Tests/ScriptSceneFixture.h"

namespace
{
// Without an argument the probe gets a null array and a count of 0, so a null pointer here means a
// method with no parameters, not a null parameter.
std::string Call(const char* method, void* argument = nullptr)
{
    void* arguments[] = {argument};
    return CallProbeClassString("RandomProbes", method, argument != nullptr ? arguments : nullptr,
                                argument != nullptr ? 1 : 0);
}

// Empty parts in the middle are kept but a trailing one is not: "a,,b" gives three parts, "a,"
// gives one and an empty text none.
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::stringstream stream(text);
    std::string part;
    while (std::getline(stream, part, separator))
        parts.push_back(part);
    return parts;
}

float Parse(const std::string& text)
{
    return std::strtof(text.c_str(), nullptr);
}

using RandomScriptTest = ScriptSceneFixture;
} // namespace

TEST_F(RandomScriptTest, ScriptValuesReplayTheSeededGenerator)
{
    int32_t seed = 1234;
    const std::vector<std::string> values = Split(Call("SeededSequence", &seed), ' ');
    ASSERT_EQ(values.size(), 9u);

    // Each draw advances the generator, so the replay must make the same kinds of draws in the
    // same order as the script. One draw too many or too few on either side would upset the values
    // after it.
    XorshiftRandom replay(1234);
    EXPECT_EQ(values[0], "1234");
    EXPECT_EQ(Parse(values[1]), replay.GetFloat());
    EXPECT_EQ(Parse(values[2]), replay.RangeFloat(2.0f, 5.0f));
    EXPECT_EQ(std::stoi(values[3]), replay.RangeInt(-3, 4));
    // The replay draws nothing for this value, so the later comparisons hold only if the script's
    // call leaves the generator where it was.
    EXPECT_EQ(values[4], "7");
    const Vector2f circle = replay.InsideUnitCircle();
    const std::vector<std::string> circleText = Split(values[5], ',');
    EXPECT_EQ(Parse(circleText[0]), circle.x);
    EXPECT_EQ(Parse(circleText[1]), circle.y);
    const Vector3f sphere = replay.OnUnitSphere();
    // Only z is compared, but the whole vector is drawn, which keeps the replay in step for the
    // next value.
    EXPECT_EQ(Parse(Split(values[6], ',')[2]), sphere.z);
    EXPECT_EQ(Parse(values[7]), replay.InsideUnitSphere().z);
    EXPECT_EQ(Parse(values[8]), replay.RandomRotation().w);
}

TEST_F(RandomScriptTest, FormBoundaryDrawsFortyLettersAndDigitsFromTheSharedSequence)
{
    int32_t seed = 99;
    const std::string result = Call("FormBoundary", &seed);

    XorshiftRandom replay(99);
    std::string boundary;
    for (int i = 0; i < 40; ++i)
    {
        // Maps 62 values onto digits and letters by jumping the gaps between them in ASCII. 57
        // stays '9', 58 becomes 65 'A', 83 becomes 90 'Z', 84 goes through 91 to 97 'a', and 109
        // ends at 122 'z'. The second test must see the value already shifted by the first.
        int32_t c = replay.RangeInt(48, 110);
        if (c > 57)
            c += 7;
        if (c > 90)
            c += 6;
        boundary += static_cast<char>(c);
    }
    // The number at the end is one more draw; it matches only if the boundary used up exactly as
    // many draws as the loop above.
    EXPECT_EQ(result, "multipart/form-data; boundary=\"" + boundary + "\" " + std::to_string(replay.RangeInt(0, 1000)));
}

TEST_F(RandomScriptTest, UrlEncodedFormEscapesEachFieldFromItsOwnEncoding)
{
    // The same letter is escaped as %c3%a9 in UTF-8 and as %e9 in the Latin-1 field, which shows
    // that the encoding is applied field by field. Spaces become plus signs.
    EXPECT_EQ(Call("UrlEncodedForm"),
              "application/x-www-form-urlencoded|name=blue+fish&caf%c3%a9=%c3%a9t%c3%a9&count=12&latin=%e9|0");
}

TEST_F(RandomScriptTest, OneBinaryFieldMakesTheWholeFormMultipart)
{
    const std::string result = Call("MultipartForm");
    const size_t separator = result.find('|');
    ASSERT_NE(separator, std::string::npos);
    const std::string contentType = result.substr(0, separator);
    // The boundary is random, so it is read from the content type, as the 40 characters after the
    // opening quote, and then used to build the expected body.
    const std::string boundary = contentType.substr(contentType.find('"') + 1, 40);
    const std::string body = result.substr(separator + 1);

    // Every part opens with this delimiter, the first one included; the closing delimiter differs
    // by two more dashes after the boundary.
    const std::string part = "\r\n--" + boundary + "\r\n";
    const std::string expected =
        part + "Content-Type: text/plain; charset=\"utf-8\"\r\nContent-Disposition: form-data; name=\"a b\"\r\n\r\nx" +
        part +
        "Content-Type: image/png\r\nContent-Disposition: form-data; name=\"pic\"; filename=\"pic.png\"\r\n\r\n"
        "\x89PNG\r\n\x1a\n\x22" +
        part +
        "Content-Type: application/octet-stream\r\nContent-Disposition: form-data; name=\"sig\"; "
        "filename=\"sig.dat\"\r\n\r\n\x89PNG\r\n\x1a\n" +
        part +
        "Content-Type: application/octet-stream\r\nContent-Disposition: form-data; name=\"=?utf-8?Q?caf=C3=A9?=\"; "
        "filename=\"=?utf-8?Q?x=3D=3Fy?=\"\r\n\r\nA" +
        "\r\n--" + boundary + "--\r\n";
    // The body was decoded byte for byte as Latin-1; the script string came back as UTF-8.
    std::string latin1;
    // Turns each expected byte into the UTF-8 form of the character with that code. Bytes below
    // 0x80 stay single and others become two: 0x89 turns into 0xC2 0x89.
    for (unsigned char c : expected)
    {
        if (c < 0x80)
        {
            latin1 += static_cast<char>(c);
        }
        else
        {
            latin1 += static_cast<char>(0xC0 | (c >> 6));
            latin1 += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    EXPECT_EQ(body, latin1);
}

TEST_F(RandomScriptTest, NullContentsFailAfterSwitchingToMultipart)
{
    EXPECT_EQ(Call("NullArguments"), "text binary multipart");
}
