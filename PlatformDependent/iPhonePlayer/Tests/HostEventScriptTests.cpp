// Reading the headless player's event script.
#include <gtest/gtest.h>

#include "PlatformDependent/iPhonePlayer/HostEventScript.h"

namespace
{
// Feeds script text to HostEventScript::Parse and checks what TakeEventsUpTo hands back. Each take
// removes the events up to and including the given frame, so the first test asks for rising frames
// and finds IsEmpty true only after the last event has gone. The other two tests cover how typed
// text and key names are read, and how a bad line makes the whole Parse fail with an error that
// names the line.
TEST(HostEventScriptTest, ReadsEventsAndHandsThemOutByFrame)
{
    HostEventScript script;
    std::string error;
    ASSERT_TRUE(script.Parse("# life cycle\n"
                             "5 resign\n"
                             "\n"
                             "3 touch began 2 10.5 20\n"
                             "6 activate\n"
                             "3 accel 0 -1 0.25\n"
                             "9 terminate\n",
                             error))
        << error;
    // Both frame 3 lines stand after the frame 5 line in the text, yet they come out first, so
    // events are ordered by frame before their place in the file counts.
    const std::vector<HostEvent> early = script.TakeEventsUpTo(3);
    ASSERT_EQ(early.size(), 2u);
    // One frame's events keep their order in the file.
    EXPECT_EQ(early[0].kind, HostEvent::kTouch);
    EXPECT_EQ(early[0].phase, HostTouch::kBegan);
    EXPECT_EQ(early[0].finger, 2u);
    EXPECT_FLOAT_EQ(early[0].values[0], 10.5F);
    EXPECT_FLOAT_EQ(early[0].values[1], 20.0F);
    EXPECT_EQ(early[1].kind, HostEvent::kAcceleration);
    EXPECT_FLOAT_EQ(early[1].values[1], -1.0F);
    EXPECT_FLOAT_EQ(early[1].values[2], 0.25F);
    // Frame 3 has been handed out already and the next event is due at frame 5.
    EXPECT_TRUE(script.TakeEventsUpTo(4).empty());
    const std::vector<HostEvent> later = script.TakeEventsUpTo(6);
    ASSERT_EQ(later.size(), 2u);
    EXPECT_EQ(later[0].kind, HostEvent::kResignActive);
    EXPECT_EQ(later[1].kind, HostEvent::kBecomeActive);
    EXPECT_FALSE(script.IsEmpty());
    EXPECT_EQ(script.TakeEventsUpTo(100).size(), 1u);
    EXPECT_TRUE(script.IsEmpty());
}

TEST(HostEventScriptTest, TypingTakesTheRestOfTheLineAndTheEditingKeys)
{
    HostEventScript script;
    std::string error;
    // The double blank inside the text has to survive, while the carriage return before the line
    // feed must not become part of it.
    ASSERT_TRUE(script.Parse("2 text Reef  of K\xC3\xB6ln\r\n2 key backspace\n2 key return\n2 key escape\n", error))
        << error;
    const std::vector<HostEvent> events = script.TakeEventsUpTo(2);
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].kind, HostEvent::kText);
    EXPECT_EQ(events[0].text, "Reef  of K\xC3\xB6ln");
    const int32_t keys[] = {HostEvent::kBackspaceKey, HostEvent::kReturnKey, HostEvent::kEscapeKey};
    for (int i = 0; i < 3; ++i)
    {
        // Event 0 is the text, so key i sits at i + 1.
        EXPECT_EQ(events[i + 1].kind, HostEvent::kKey);
        EXPECT_EQ(events[i + 1].key, keys[i]);
    }
}

TEST(HostEventScriptTest, RefusesMalformedLinesNamingTheLine)
{
    const char* const malformed[] = {
        "resign",                // no frame
        "-1 resign",             // negative frame
        "4 jump",                // unknown event
        "4 resign now",          // trailing text
        "4 accel 1 2",           // too few values
        "4 accel 1 2 x",         // not a number
        "4 touch pressed 0 1 2", // unknown phase
        "4 touch moved 0 1",     // no y
        "4 text",                // nothing to type
        "4 text ",               // nothing after the blank
        "4 key enter",           // unknown key
        "4 key return now",      // trailing text
    };
    for (const char* line : malformed)
    {
        HostEventScript script;
        std::string error;
        EXPECT_FALSE(script.Parse(std::string("1 activate\n") + line + "\n", error)) << line;
        EXPECT_NE(error.find("line 2"), std::string::npos) << error;
        EXPECT_TRUE(script.IsEmpty());
    }
}
} // namespace
