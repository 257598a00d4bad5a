// Coroutines: each kind of wait resumes in its pass, waiting for another coroutine,
// stopping by name and all at once, destruction while waiting; Invoke and its repeats.
#include <gtest/gtest.h>

#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/Tests/MonoTestEnvironment.h"
#include "Runtime/Mono/Tests/ScriptSceneFixture.h"

namespace
{
// Drives one CoroutineProbe script through simulated frames and compares the journal it writes
// with the expected order of steps. SetUp makes the object "Runner" with that script; a test then
// starts coroutines through Begin or Call, advances with Frame or Frames, and reads the journal
// with TakeJournal. Taking the journal also empties it, so each comparison covers only what
// happened since the previous one. The entry "Update" marks a frame in which the script was
// updated, and its place among the other entries shows in which pass a coroutine resumed.
struct CoroutineTest : ScriptSceneFixture
{
    void SetUp() override
    {
        ScriptSceneFixture::SetUp();
        gameObject = MakeGameObject("Runner");
        behaviour = AddScript(*gameObject, "CoroutineProbe");
    }

    // Passes the coroutine's name to the script method given by how, so the same helper starts by
    // name ("Begin"), starts from an enumerator ("BeginEnumerator") and stops ("Stop").
    void Begin(const char* name, const char* how = "Begin")
    {
        void* arguments[] = {CreateManagedStringFromCString(name)};
        CallOnScript(*behaviour, how, arguments, 1);
    }

    std::string Call(const char* method) { return CallStringOnScript(*behaviour, method); }

    GameObject* gameObject = nullptr;
    MonoBehaviour* behaviour = nullptr;
};

TEST_F(CoroutineTest, EachWaitResumesInItsPass)
{
    struct Case
    {
        const char* coroutine;
        const char* started;
        const char* nextFrame;
    };
    // The position of "Update" tells the passes apart: the fixed wait resumes before it, the null
    // and end-of-frame waits after it. In the last row the inner coroutine ends and the outer one
    // waiting for it resumes within the same frame.
    const Case cases[] = {
        {"YieldNull", "null 0", "Update,null 1"},
        {"Fixed", "fixed 0", "fixed 1,Update"},
        {"EndOfFrame", "end 0", "Update,end 1"},
        {"Outer", "outer 0,inner 0", "Update,inner 1,outer 1"},
    };
    // One frame runs first and its entries are dropped, so the rows start from a script that is
    // already being updated.
    Frame();
    TakeJournal();
    for (const Case& c : cases)
    {
        Begin(c.coroutine);
        EXPECT_EQ(TakeJournal(), c.started) << c.coroutine;
        Frame();
        EXPECT_EQ(TakeJournal(), c.nextFrame) << c.coroutine;
        // By the second frame the coroutine has ended, so only the update is left. This also keeps
        // one row from leaking into the next.
        Frame();
        EXPECT_EQ(TakeJournal(), "Update") << c.coroutine;
    }
}

TEST_F(CoroutineTest, WaitForSecondsWaitsForTheClock)
{
    Frame();
    Begin("Seconds");
    Frame();
    EXPECT_EQ(TakeJournal().find("sec 1"), std::string::npos);
    // Only the presence of the entry is checked, not its exact frame: absent after one frame,
    // there after six more.
    Frames(6);
    EXPECT_NE(TakeJournal().find("sec 1"), std::string::npos);
}

TEST_F(CoroutineTest, FinishedInFirstStepGivesNullCoroutine)
{
    // The coroutine runs its first step inside the start call. When it ends there, nothing is left
    // to wait for and the script gets null, although "done" was written.
    EXPECT_EQ(Call("StartFinishing"), "null");
    EXPECT_EQ(TakeJournal(), "done");
}

TEST_F(CoroutineTest, SecondWaiterOnOneCoroutineIsNeverResumed)
{
    TestLogRecorder log(TestLogRecorder::kMainThreadOnly);
    Call("BeginTwoWaiters");
    EXPECT_EQ(TakeJournal(), "inner 0,wait,wait");
    EXPECT_TRUE(log.HasMessage("Another coroutine is already waiting for this coroutine!\nCurrently only one coroutine "
                               "can wait for another coroutine!"));
    Frames(2);
    // Two coroutines wrote "wait" but only one "resumed" follows, and the second frame brings no
    // other.
    EXPECT_EQ(TakeJournal(), "Update,inner 1,resumed,Update");
}

TEST_F(CoroutineTest, StopByNameSparesEnumeratorStartsAndStopAllEndsEverything)
{
    Begin("Forever");
    // The same coroutine now runs twice, once started by name and once from an enumerator.
    // Stopping by name ends only the first, so the next frame ticks once instead of twice.
    Begin("Forever", "BeginEnumerator");
    EXPECT_EQ(TakeJournal(), "tick,tick");
    Begin("Forever", "Stop");
    Frame();
    EXPECT_EQ(TakeJournal(), "Update,tick");
    Call("StopAll");
    Frame();
    EXPECT_EQ(TakeJournal(), "Update");
}

TEST_F(CoroutineTest, ExceptionEndsOnlyThatCoroutine)
{
    Begin("Forever");
    Begin("Throws");
    TakeJournal();
    // Recording starts after both coroutines have run their first step, so the exception counted
    // below comes from a later resume.
    TestLogRecorder log(TestLogRecorder::kMainThreadOnly);
    Frames(2);
    EXPECT_EQ(TakeJournal(), "Update,tick,Update,tick");
    // Two frames ran but one message is expected: the failed coroutine is not resumed again, while
    // "Forever" ticks in both frames.
    size_t logged = 0;
    for (const std::string& message : log.GetMessages())
        logged += message.find("ArgumentException: coroutine failed") != std::string::npos ? 1 : 0;
    EXPECT_EQ(logged, 1u);
}

TEST_F(CoroutineTest, DestroyingTheOwnerDropsWaitingCoroutines)
{
    Begin("Forever");
    Begin("Seconds");
    Begin("Outer");
    TakeJournal();
    DestroyGameObject(gameObject);
    TestLogRecorder log(TestLogRecorder::kMainThreadOnly);
    // Eight frames are more than the seven in which the "Seconds" wait finished in the earlier
    // test, so a wait that had survived its owner would show up here.
    Frames(8);
    EXPECT_EQ(TakeJournal(), "");
    EXPECT_TRUE(log.GetMessages().empty());
}

TEST_F(CoroutineTest, CoroutineThatDestroysItsOwnerEndsCleanly)
{
    Begin("Forever");
    Begin("SelfDestruct");
    EXPECT_EQ(TakeJournal(), "tick,sd 0");
    TestLogRecorder log(TestLogRecorder::kMainThreadOnly);
    Frames(3);
    // Three frames run but only the first leaves entries. "Forever" ticks once more before the
    // other coroutine destroys the owner, and after that neither the update nor a coroutine runs.
    EXPECT_EQ(TakeJournal(), "Update,tick,sd 1 True");
    EXPECT_TRUE(log.GetMessages().empty());
}

TEST_F(CoroutineTest, DeactivatingTheGameObjectStopsCoroutines)
{
    Begin("Forever");
    TakeJournal();
    gameObject->Deactivate(kNormalDeactivate);
    // Activating the object again brings back its updates but not the coroutines that the
    // deactivation stopped.
    gameObject->Activate();
    Frame();
    EXPECT_EQ(TakeJournal(), "Update");
}

TEST_F(CoroutineTest, InactiveGameObjectRefusesToStart)
{
    gameObject->Deactivate(kNormalDeactivate);
    TestLogRecorder log(TestLogRecorder::kMainThreadOnly);
    // Calls the native start function directly instead of going through a method of the script.
    StartCoroutineByName(*behaviour, "Forever", nullptr);
    EXPECT_TRUE(
        log.HasMessage("Coroutine 'Forever' couldn't be started because the the game object 'Runner' is inactive!"));
    EXPECT_EQ(TakeJournal(), "");
}

TEST_F(CoroutineTest, InvokeRunsOnceAfterItsDelayAndCanBeCancelled)
{
    float delay = 0.1f;
    // A value type argument is passed to a managed method as the address of its value, while
    // strings and objects are passed as the reference itself.
    void* arguments[] = {&delay};
    CallOnScript(*behaviour, "InvokePing", arguments, 1);
    EXPECT_EQ(Call("Invoking"), "True True");
    Frames(8);
    const std::string afterDelay = TakeJournal();
    const size_t ping = afterDelay.find("ping");
    EXPECT_NE(ping, std::string::npos);
    // The second search begins one character after the first hit, so it fails only if the ping ran
    // exactly once.
    EXPECT_EQ(afterDelay.find("ping", ping + 1), std::string::npos);
    EXPECT_EQ(Call("Invoking"), "False False");

    CallOnScript(*behaviour, "InvokePing", arguments, 1);
    Call("CancelAll");
    EXPECT_EQ(Call("Invoking"), "False False");
    // The ping is scheduled again so that cancelling it by itself is tested apart from cancelling
    // everything.
    CallOnScript(*behaviour, "InvokePing", arguments, 1);
    Call("CancelPing");
    Frames(8);
    EXPECT_EQ(TakeJournal().find("ping"), std::string::npos);

    // A method that takes parameters is not called.
    Call("InvokeNeedsArgument");
    Frames(2);
    EXPECT_EQ(TakeJournal().find("argument"), std::string::npos);
}

TEST_F(CoroutineTest, InvokeRepeatingChecksItsRateAndRepeats)
{
    struct Case
    {
        float rate;
        const char* result;
    };
    // The limit applies to rates other than zero: 0.000005 is below 0.00001 and is refused, as is
    // -1, while 0 and 0.00002 are accepted.
    const Case cases[] = {
        {0.000005f, "Invoke repeat rate has to be larger than 0.00001F)"},
        {-1.0f, "Invoke repeat rate has to be larger than 0.00001F)"},
        {0.0f, "ok"},
        {0.00002f, "ok"},
    };
    for (const Case& c : cases)
    {
        float rate = c.rate;
        void* arguments[] = {&rate};
        EXPECT_EQ(CallStringOnScript(*behaviour, "TryInvokeRepeating", arguments, 1), c.result) << c.rate;
        // An accepted rate leaves an invoke pending, which has to go before the next row and
        // before the pings are counted.
        Call("CancelAll");
    }

    float rate = 0.05f;
    void* arguments[] = {&rate};
    CallStringOnScript(*behaviour, "TryInvokeRepeating", arguments, 1);
    TakeJournal();
    Frames(12);
    const std::string journal = TakeJournal();
    size_t pings = 0;
    for (size_t at = journal.find("ping"); at != std::string::npos; at = journal.find("ping", at + 1))
        ++pings;
    // A lower bound rather than an exact count, so the test does not depend on how the repeats
    // fall on the twelve frames.
    EXPECT_GE(pings, 3u);
    Call("CancelAll");
    Frames(3);
    EXPECT_EQ(TakeJournal().find("ping"), std::string::npos);
}
} // namespace
