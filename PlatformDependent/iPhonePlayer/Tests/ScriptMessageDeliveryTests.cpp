// Native messages to scripts: queued from another thread, delivered once in queue order to the
// named object's scripts; unknown objects and methods reported; arguments converted, with a
// nesting limit.
#include <gtest/gtest.h>

#include <thread>

#include "PlatformDependent/iPhonePlayer/ScriptMessageDelivery.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/Tests/ScriptSceneFixture.h"

namespace
{
// Gives each test a scene with two objects, Tank and Fish, that both carry the ReceiverProbe
// script. Messages go into the process's queue through QueueScriptMessage, DeliverScriptMessages
// then hands them to the scripts on the test's own thread, and the calls the probes received are
// read back with TakeJournal. The last test leaves the queue out and converts argument values
// directly.
struct ScriptMessageDeliveryTest : ScriptSceneFixture
{
    void SetUp() override
    {
        ScriptSceneFixture::SetUp();
        for (const char* name : {"Tank", "Fish"})
            AddScript(*MakeGameObject(name), "ReceiverProbe");
        // Drops whatever the scripts journalled while being added, so a test sees only its own
        // messages.
        TakeJournal();
    }
};

TEST_F(ScriptMessageDeliveryTest, MessagesFromAnotherThreadArriveOnceInQueueOrder)
{
    std::thread native([] {
        QueueScriptMessage("Tank", "TakesString", "first");
        QueueScriptMessage("Fish", "TakesString", "second");
        QueueScriptMessage("Tank", "TakesString", "third");
        QueueScriptMessage("Tank", "TakesString", nullptr);
    });
    // Joining first makes sure that all four messages are queued before delivery; the empty
    // journal then shows that queueing alone calls no script.
    native.join();
    EXPECT_EQ(TakeJournal(), "");
    DeliverScriptMessages(GetScriptMessageQueue());
    // The null text arrives as an empty string, which leaves the blank after the last "string".
    EXPECT_EQ(TakeJournal(), "string first,string second,string third,string ");
    DeliverScriptMessages(GetScriptMessageQueue());
    EXPECT_EQ(TakeJournal(), "");
}

TEST_F(ScriptMessageDeliveryTest, UnknownObjectsAndMethodsAreReportedAndTheRestDelivered)
{
    QueueScriptMessage("Nowhere", "TakesString", "lost");
    QueueScriptMessage("Tank", "NoSuchMethod", "lost");
    QueueScriptMessage(nullptr, "TakesString", "lost");
    QueueScriptMessage("Fish", "TakesString", "kept");
    ::testing::internal::CaptureStdout();
    DeliverScriptMessages(GetScriptMessageQueue());
    const std::string console = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(console.find("SendMessage: object Nowhere not found!\n"), std::string::npos) << console;
    EXPECT_NE(console.find("SendMessage: object Tank does not have receiver for function NoSuchMethod!\n"),
              std::string::npos)
        << console;
    // A null object name is reported as an empty one, hence the two blanks in a row.
    EXPECT_NE(console.find("SendMessage: object  not found!\n"), std::string::npos) << console;
    EXPECT_EQ(TakeJournal(), "string kept");
}

TEST_F(ScriptMessageDeliveryTest, ArgumentsBecomeManagedValuesAndDeepNestingBecomesNull)
{
    ScriptMessageValue integer;
    integer.kind = ScriptMessageValue::kInteger;
    integer.integerValue = 42;
    MonoObject* boxed = ScriptMessageValueToManaged(integer);
    ASSERT_NE(boxed, nullptr);
    EXPECT_EQ(mono_object_get_class(boxed), mono_get_int32_class());
    EXPECT_EQ(*static_cast<int32_t*>(mono_object_unbox(boxed)), 42);

    ScriptMessageValue single;
    single.kind = ScriptMessageValue::kFloat;
    single.floatValue = 2.5f;
    EXPECT_EQ(*static_cast<float*>(mono_object_unbox(ScriptMessageValueToManaged(single))), 2.5f);
    // A value whose kind was never set converts to null, as does the unknown kind 9 below.
    EXPECT_EQ(ScriptMessageValueToManaged(ScriptMessageValue()), nullptr);
    ScriptMessageValue unknown;
    unknown.kind = 9;
    EXPECT_EQ(ScriptMessageValueToManaged(unknown), nullptr);

    // Eleven arrays, each holding the next; the innermost holds a text.
    ScriptMessageValue nested;
    nested.kind = ScriptMessageValue::kString;
    nested.text = "core";
    // Each turn wraps a copy of the value so far in a new one-element array, so the text ends up
    // at level 12.
    for (int level = 0; level < 11; ++level)
    {
        ScriptMessageValue outer;
        outer.kind = ScriptMessageValue::kArray;
        outer.elements.push_back(nested);
        nested = outer;
    }
    MonoObject* current = ScriptMessageValueToManaged(nested);
    int arrays = 0;
    // Walks inwards until it meets a null or the text, counting the arrays passed.
    while (current != nullptr && mono_object_get_class(current) != mono_get_string_class())
    {
        MonoArray* array = reinterpret_cast<MonoArray*>(current);
        ASSERT_EQ(mono_array_length(array), 1u);
        current = mono_array_get(array, MonoObject*, 0);
        ++arrays;
    }
    // The tenth array still arrives, but its element, the eleventh array, has become null, so the
    // text is never reached.
    EXPECT_EQ(arrays, 10);
    EXPECT_EQ(current, nullptr);

    // Ten levels in all (nine arrays around the text) arrive whole.
    nested = ScriptMessageValue(nested.elements[0].elements[0]);
    // Two of the eleven arrays were taken off, which leaves nine and puts the text at level 10,
    // the last one converted.
    current = ScriptMessageValueToManaged(nested);
    // Stops early at a null, so a value cut short fails the check below and is not read as an
    // array.
    for (int level = 0; level < 9 && current != nullptr; ++level)
        current = mono_array_get(reinterpret_cast<MonoArray*>(current), MonoObject*, 0);
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(ManagedStringToString(reinterpret_cast<MonoString*>(current)), "core");
}
} // namespace
