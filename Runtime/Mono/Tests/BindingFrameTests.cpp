// Internal calls from C# into C++ in every form of the binding frame, the exceptions they
// raise, object identity and equality through wrappers, strings and arrays.
#include <gtest/gtest.h>

#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/Tests/MonoTestEnvironment.h"

namespace
{
TEST(BindingFrame, EveryCallFormReachesItsNativeFunction)
{
    // .ctor binds a new native object; get_/set_; INTERNAL_get_/INTERNAL_set_ fill and read
    // the caller's storage; INTERNAL_CALL_ passes self and value types by address and
    // returns a value type; a plain call passes strings and booleans.
    EXPECT_EQ(CallProbeString("Forms"), "ctor 7 set 41 position 1,2,3 offset 21,42,63 [flag:on:41] [:off:41]");
}

TEST(BindingFrame, RaisedExceptionsReachTheScriptAfterNativeUnwinding)
{
    struct Case
    {
        int kind;
        const char* text;
        std::string expected;
    };
    const Case cases[] = {
        {0, "ignored", "System.NullReferenceException: "},
        {1, "object 12 is gone", "System.NullReferenceException: object 12 is gone"},
        {2, "", "System.IndexOutOfRangeException: "},
        {3, "Transform child out of bounds", "VorixEngine.VorixException: Transform child out of bounds"},
    };
    for (const Case& c : cases)
    {
        const int before = CallProbeInt("GuardsDestroyedProbe", nullptr, 0);
        MonoString* text = CreateManagedStringFromCString(c.text);
        int kind = c.kind;
        void* arguments[] = {&kind, text};
        EXPECT_EQ(CallProbeString("Catch", arguments, 2), c.expected);
        EXPECT_EQ(CallProbeInt("GuardsDestroyedProbe", nullptr, 0), before + 1) << "destructors ran first";
    }
}

TEST(BindingFrame, FormattedMessagesAreCutAt5119Bytes)
{
    const std::string longText(6000, 'x');
    MonoString* text = CreateManagedString(longText);
    int kind = 3;
    void* arguments[] = {&kind, text};
    EXPECT_EQ(CallProbeString("Catch", arguments, 2), "VorixEngine.VorixException: " + std::string(5119, 'x'));

    // A cut inside a multi-byte letter drops the partial letter instead of the message.
    const std::string accented = std::string(5118, 'y') + "\xC3\xA9";
    MonoString* accentedText = CreateManagedString(accented);
    void* accentedArguments[] = {&kind, accentedText};
    EXPECT_EQ(CallProbeString("Catch", accentedArguments, 2), "VorixEngine.VorixException: " + std::string(5118, 'y'));
}

TEST(BindingFrame, CallOnDestroyedObjectRaisesNullReference)
{
    EXPECT_EQ(CallProbeString("CatchOnDestroyed"), "System.NullReferenceException: ");
}

TEST(BindingFrame, EqualityTreatsDeadAndUnboundObjectsAsNull)
{
    // live pair equal and one wrapper; different objects differ; unbound == null; live is
    // true; a destroyed object == null, Equals(null), is false, is still a reference,
    // keeps its ID, equals another dead object and any non-engine argument; a live object
    // differs from a dead one and from null whichever side each is on.
    EXPECT_EQ(CallProbeString("Equality"),
              "True True False True True True True False False True True True False False True True True");
}

TEST(BindingFrame, StringsCrossUnchanged)
{
    const std::string texts[] = {
        "", "plain ascii", std::string(256, 'a'), std::string(257, 'b'), "caf\xC3\xA9 \xE2\x82\xAC",
    };
    for (const std::string& text : texts)
    {
        void* arguments[] = {CreateManagedString(text)};
        EXPECT_EQ(CallProbeString("RoundTrip", arguments, 1), text);
    }
    void* nullArgument[] = {nullptr};
    EXPECT_EQ(CallProbeString("RoundTrip", nullArgument, 1), "");
    EXPECT_EQ(ManagedStringToString(nullptr), "");
    // Text that is not UTF-8 becomes the empty string, never null; Latin-1 letters too,
    // which the runtime's own decoder would let through as wrong letters.
    for (const char* invalid : {"bad \xFF\xFE", "caf\xE9 ok", "cut \xE2\x82", "\xC0\xAF", "\xED\xA0\x80"})
    {
        EXPECT_FALSE(IsValidUTF8(invalid)) << invalid;
        MonoString* managed = CreateManagedStringFromCString(invalid);
        ASSERT_NE(managed, nullptr);
        EXPECT_EQ(mono_string_length(managed), 0) << invalid;
    }
    EXPECT_TRUE(IsValidUTF8("caf\xC3\xA9 \xF0\x9F\x90\x9F"));
}

TEST(BindingFrame, ByteArraysAreCopies)
{
    int count = 5;
    void* arguments[] = {&count};
    EXPECT_EQ(CallProbeString("ByteArray", arguments, 1), "0,7,14,21,28");
    count = 0;
    EXPECT_EQ(CallProbeString("ByteArray", arguments, 1), "");
}
} // namespace
