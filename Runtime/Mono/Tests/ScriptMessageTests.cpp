// Messages to scripts by method name: the visiting order of the three forms, inactive game
// objects and disabled scripts, argument matching and refused signatures, coroutines, and
// the managed calls with their options.
#include <gtest/gtest.h>

#include "Runtime/Graphics/Transform.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/ScriptMessages.h"
#include "Runtime/Mono/Tests/MonoTestEnvironment.h"
#include "Runtime/Mono/Tests/ScriptSceneFixture.h"

namespace
{
// A hierarchy A (children B, C; B has child D), each with a receiver.
struct ScriptMessageTest : ScriptSceneFixture
{
    // A is made first because the others hang below it, and B before C because sibling order
    // decides the broadcast order the tests expect. The last TakeJournal drops whatever the probes
    // noted while being set up, so each test starts from an empty journal.
    void SetUp() override
    {
        ScriptSceneFixture::SetUp();
        a = Make("A", nullptr);
        b = Make("B", a);
        c = Make("C", a);
        d = Make("D", b);
        TakeJournal();
    }

    // The parent is set before the script is added, so the receiver awakes in its final place in
    // the hierarchy. The transform is component 0 and the receiver component 1, an order that the
    // lookup by index in the disabled-script test depends on.
    GameObject* Make(const char* name, GameObject* parent)
    {
        GameObject* gameObject = MakeGameObject(name);
        if (parent != nullptr)
            gameObject->QueryComponent<Transform>()->SetParent(parent->QueryComponent<Transform>());
        AddScript(*gameObject, "ReceiverProbe");
        return gameObject;
    }

    GameObject* a = nullptr;
    GameObject* b = nullptr;
    GameObject* c = nullptr;
    GameObject* d = nullptr;
};

// Boxing copies the integer into a managed object, so passing the address of the parameter is
// enough. It needs a current Mono domain on the calling thread.
MonoObject* BoxInt(int32_t value)
{
    return mono_value_box(mono_domain_get(), mono_get_int32_class(), &value);
}

// Broadcast goes depth first with the parent before its children: A, then B and all below it (D),
// and only then C. Upwards starts at the object itself and follows the parents to the root.
TEST_F(ScriptMessageTest, EachFormVisitsItsObjectsInOrder)
{
    EXPECT_TRUE(BroadcastMessageToScripts(*a, "Ping", nullptr));
    EXPECT_EQ(TakeJournal(), "ping A,ping B,ping D,ping C");
    EXPECT_TRUE(SendMessageUpwardsToScripts(*d, "Ping", nullptr));
    EXPECT_EQ(TakeJournal(), "ping D,ping B,ping A");
    EXPECT_TRUE(SendMessageToScripts(*b, "Ping", nullptr));
    EXPECT_EQ(TakeJournal(), "ping B");
}

// Only B is deactivated. The walks pass over it but go on through it, so its child D still
// receives from above and A still receives from below. With B as the sole target there is no
// receiver and the answer is false.
TEST_F(ScriptMessageTest, InactiveObjectsAreSkippedAndDisabledScriptsReceive)
{
    b->Deactivate(kNormalDeactivate);
    EXPECT_FALSE(SendMessageToScripts(*b, "Ping", nullptr));
    EXPECT_TRUE(BroadcastMessageToScripts(*a, "Ping", nullptr));
    EXPECT_EQ(TakeJournal(), "ping A,ping D,ping C");
    EXPECT_TRUE(SendMessageUpwardsToScripts(*d, "Ping", nullptr));
    EXPECT_EQ(TakeJournal(), "ping D,ping A");

    // Index 1 is the receiver that Make added after the transform. Disabling it changes nothing
    // for messages, unlike deactivating the game object.
    static_cast<MonoBehaviour*>(c->GetComponentPtrAtIndex(1))->SetEnabled(false);
    EXPECT_TRUE(SendMessageToScripts(*c, "Ping", nullptr));
    EXPECT_EQ(TakeJournal(), "ping C");
}

// The recorder must stay empty for all three forms, with and without an argument: a missing method
// is told to the caller through the return value alone.
TEST_F(ScriptMessageTest, NoReceiverIsSilentAndAnswersFalse)
{
    TestLogRecorder log(TestLogRecorder::kMainThreadOnly);
    EXPECT_FALSE(SendMessageToScripts(*a, "NoSuchMethod", nullptr));
    EXPECT_FALSE(SendMessageUpwardsToScripts(*d, "NoSuchMethod", nullptr));
    EXPECT_FALSE(BroadcastMessageToScripts(*a, "NoSuchMethod", BoxInt(1)));
    EXPECT_TRUE(log.GetMessages().empty());
    EXPECT_EQ(TakeJournal(), "");
}

TEST_F(ScriptMessageTest, ArgumentsAreMatchedToTheParameter)
{
    TestLogRecorder log(TestLogRecorder::kMainThreadOnly);
    EXPECT_TRUE(SendMessageToScripts(*a, "TakesFloat", BoxInt(3)));
    EXPECT_TRUE(SendMessageToScripts(*a, "TakesString", (MonoObject*)CreateManagedStringFromCString("text")));
    // An argument given to a parameterless method is ignored.
    EXPECT_TRUE(SendMessageToScripts(*a, "Ping", BoxInt(3)));
    // No direct argument: managed reflection matches it, widening an int to a long.
    EXPECT_TRUE(SendMessageToScripts(*a, "TakesLong", BoxInt(3)));
    EXPECT_EQ(TakeJournal(), "float 3,string text,ping A,long 3");
    EXPECT_TRUE(log.GetMessages().empty());
}

// The result is true because a method of that name exists, even though no call succeeds. The empty
// journal shows that the method body did not run, and the exception arrives as a log message
// instead of reaching the sender.
TEST_F(ScriptMessageTest, ArgumentThatReflectionCannotMatchIsLoggedAsItsException)
{
    TestLogRecorder log(TestLogRecorder::kMainThreadOnly);
    EXPECT_TRUE(SendMessageToScripts(*a, "TakesString", BoxInt(3)));
    EXPECT_EQ(TakeJournal(), "");
    bool found = false;
    for (const std::string& message : log.GetMessages())
        found |= message.find("MissingMethodException") != std::string::npos;
    EXPECT_TRUE(found);
}

TEST_F(ScriptMessageTest, UnsuitableSignatureCountsAsReceiverButIsNotCalled)
{
    struct Case
    {
        const char* method;
        MonoObject* argument;
        const char* refusal;
    };
    // A null argument counts as no argument at all, so TakesFloat is refused rather than called
    // with a zero. TakesTwo is refused both ways, since a message carries at most one argument.
    const Case cases[] = {
        {"TakesFloat", nullptr, "Calling function TakesFloat with no parameters but the function requires 1."},
        {"TakesTwo", nullptr, "Calling function TakesTwo with no parameters but the function requires 2."},
        {"TakesTwo", BoxInt(1), "Calling function TakesTwo with 1 parameter but the function requires 2."},
    };
    for (const Case& c : cases)
    {
        // A new recorder for each case keeps a refusal logged by an earlier case from satisfying a
        // later one. The loop variable c hides the fixture's game object C here.
        TestLogRecorder log(TestLogRecorder::kMainThreadOnly);
        EXPECT_TRUE(SendMessageToScripts(*a, c.method, c.argument)) << c.method;
        bool found = false;
        // Both texts have to be in the same message, so two unrelated messages cannot pass
        // together.
        for (const std::string& message : log.GetMessages())
            found |= message.find("Failed to call function") != std::string::npos &&
                     message.find(c.refusal) != std::string::npos;
        EXPECT_TRUE(found) << c.refusal;
    }
    EXPECT_EQ(TakeJournal(), "");
}

// The first step runs inside the send itself, before any frame, and the next one runs in the
// following Frame.
TEST_F(ScriptMessageTest, EnumeratorResultStartsACoroutine)
{
    EXPECT_TRUE(SendMessageToScripts(*c, "Routine", nullptr));
    EXPECT_EQ(TakeJournal(), "routine 0");
    Frame();
    EXPECT_EQ(TakeJournal(), "routine 1");
}

// B gets two VanishProbes so that the first destroys the object while the second is still due. The
// IDs are read beforehand because the pointers b and d are no longer valid after the broadcast. C
// vanishes in its turn too, which leaves A without children.
TEST_F(ScriptMessageTest, ReceiverDestroyingItsObjectEndsThatBranchOnly)
{
    AddScript(*b, "VanishProbe");
    AddScript(*b, "VanishProbe");
    AddScript(*c, "VanishProbe");
    const int32_t bID = b->GetInstanceID();
    const int32_t dID = d->GetInstanceID();
    EXPECT_TRUE(BroadcastMessageToScripts(*a, "Vanish", nullptr));
    // B's second script and its child D are gone with B; C, which moved into B's place, still receives.
    EXPECT_EQ(TakeJournal(), "vanish B,vanish C");
    EXPECT_EQ(InstanceIDToObject(bID), nullptr);
    EXPECT_EQ(InstanceIDToObject(dID), nullptr);
    EXPECT_EQ(a->QueryComponent<Transform>()->GetChildrenCount(), 0);
}

// Each of the six digits is the answer of one send: three forms, each with two options. From B the
// forms reach B, then B and A, then B and D, which is five receivers a round and ten journal
// entries for both rounds. SendDefaults makes a single round and so gives five.
TEST_F(ScriptMessageTest, ManagedCallsAnswerWhetherAnyScriptReceived)
{
    MonoBehaviour* sender = AddScript(*b, "SenderProbe");
    TakeJournal();
    TestLogRecorder log(TestLogRecorder::kMainThreadOnly);
    void* ping[] = {CreateManagedStringFromCString("Ping"), nullptr};
    EXPECT_EQ(CallStringOnScript(*sender, "SendAll", ping, 2), "111111");
    EXPECT_EQ(TakeJournal(), "ping B,ping B,ping A,ping B,ping D,ping B,ping B,ping A,ping B,ping D");
    // Neither option reports a missing receiver.
    void* missing[] = {CreateManagedStringFromCString("NoSuchMethod"), BoxInt(4)};
    EXPECT_EQ(CallStringOnScript(*sender, "SendAll", missing, 2), "000000");
    void* floats[] = {CreateManagedStringFromCString("TakesFloat"), BoxInt(4)};
    EXPECT_EQ(CallStringOnScript(*sender, "SendAll", floats, 2), "111111");
    EXPECT_EQ(TakeJournal(), "float 4,float 4,float 4,float 4,float 4,float 4,float 4,float 4,float 4,float 4");
    void* defaults[] = {CreateManagedStringFromCString("Ping")};
    CallOnScript(*sender, "SendDefaults", defaults, 1);
    EXPECT_EQ(TakeJournal(), "ping B,ping B,ping A,ping B,ping D");
    EXPECT_TRUE(log.GetMessages().empty());
}
} // namespace
