/*
 * Checks the timer queue through a fixture that puts real time and delayed-call managers into
 * their global slots and replaces the real-time clock. A typical test schedules named Call
 * records, moves the clock, runs a pass with a chosen mask and compares the names that RunCall
 * logged, in order. Cleanup counts and the queue's size then show what was finished, cancelled or
 * kept. The log is shared by the tests, so set-up and each pass clear it; call records live in the
 * fixture, because destroying the manager at tear-down still cleans up pending calls.
 */
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Tests/TestObjectClasses.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Input/FixedStepClock.h"
#include "Runtime/Input/TimeManager.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace
{
constexpr int32_t kEarlyPass = kRunStartupFrame;
constexpr int32_t kFixedPass = kRunFixedFrameRate;
constexpr int32_t kUpdatePass = kRunDynamicFrameRate;

std::vector<std::string>& Runs()
{
    static std::vector<std::string> runs;
    return runs;
}

// The user data of a test call: its name, what to do when it runs, and how often it was cleaned up.
struct Call
{
    std::string name;
    std::function<void()> action;
    int cleanups = 0;
};

void RunCall(Object*, void* userData)
{
    Call& call = *static_cast<Call*>(userData);
    Runs().push_back(call.name);
    if (call.action)
        call.action();
}

void OtherCallback(Object*, void* userData)
{
    Runs().push_back("other " + static_cast<Call*>(userData)->name);
}

void UnusedCallback(Object*, void*)
{
}

void CleanupCall(void* userData)
{
    // Counted rather than flagged, so that a second cleanup of the same call shows up too.
    ++static_cast<Call*>(userData)->cleanups;
}

bool SameName(void* callUserData, void* matchData)
{
    return static_cast<Call*>(callUserData)->name == *static_cast<std::string*>(matchData);
}

// The time and delayed-call managers in their slots, a fixed real-time clock and one object
// that the calls belong to.
class DelayedCallManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetRealTimeClock(&m_Clock);
        Install(ManagerContext::kTimeManager, ClassID::TimeManager);
        Install(ManagerContext::kDelayedCallManager, ClassID::DelayedCallManager);
        target = ProduceTestObject<TestLeafObject>();
        Runs().clear();
    }
    void TearDown() override
    {
        // The delayed-call manager goes first: its destructor runs pending cleanups while the time
        // manager, the target and the call records still exist.
        DestroyObjectNow(GetManagerFromContext(ManagerContext::kDelayedCallManager));
        DestroyObjectNow(GetManagerFromContext(ManagerContext::kTimeManager));
        DestroyObjectNow(target);
        SetRealTimeClock(nullptr);
    }

    void Install(int index, int32_t classID)
    {
        GetManagerContext().m_Managers[index] =
            static_cast<GameManager*>(Object::Produce(classID, 0, nullptr, kCreateObjectDefault));
    }

    void Schedule(Call& call, float delay, int32_t mode, float rate = 0.0f, Object* object = nullptr)
    {
        GetDelayedCallManager().ScheduleCall(&RunCall, object != nullptr ? object : target, delay, &call, rate,
                                             &CleanupCall, mode);
    }
    std::vector<std::string> Pass(int32_t mask)
    {
        Runs().clear();
        GetDelayedCallManager().Update(mask);
        return Runs();
    }
    void SetTime(double seconds) { GetTimeManager().MoveFrameClockTo(seconds); }
    // Calls live as long as the fixture, so cleanups that run at tear-down find them.
    Call& NewCall(const std::string& name, std::function<void()> action = nullptr)
    {
        m_Calls.push_back({name, std::move(action)});
        return m_Calls.back();
    }

    using Names = std::vector<std::string>;
    // A deque, because push_back leaves references to earlier elements valid; tests hold them and
    // the queue holds their addresses as user data.
    std::deque<Call> m_Calls;
    FixedStepClock m_Clock;
    Object* target = nullptr;
};
} // namespace

TEST_F(DelayedCallManagerTest, DueCallsRunInDueTimeThenSchedulingOrder)
{
    Call& zero = NewCall("zero");
    Call& start = NewCall("start");
    Call& awake = NewCall("awake");
    Call& again = NewCall("zero again");
    Call& later = NewCall("later");
    Schedule(zero, 0.0f, 7);
    Schedule(start, -10.0f, 7);
    Schedule(awake, -1000.0f, 7);
    // Same due time as the first call; the multiset puts equal keys behind those already present,
    // so scheduling order is kept.
    Schedule(again, 0.0f, 7);
    Schedule(later, 0.5f, 7);
    // Relative to the start the due times are -1000, -10, -1 and -1; the remaining call at 0.5
    // ends the walk.
    EXPECT_EQ(Pass(kEarlyPass), (Names{"awake", "start", "zero", "zero again"}));
    EXPECT_EQ(zero.cleanups, 1);
    EXPECT_EQ(GetDelayedCallManager().GetCallCount(), 1u);
    SetTime(0.5);
    EXPECT_EQ(Pass(kUpdatePass), (Names{"later"}));
}

TEST_F(DelayedCallManagerTest, ACallScheduledDuringAPassWaitsForTheNextMatchingPass)
{
    Call& inner = NewCall("inner");
    // The inner call is due at once and has the right mode, yet the pass counter holds it back
    // while the outer call's pass runs.
    Call& outer = NewCall("outer", [&] { Schedule(inner, 0.0f, kUpdatePass); });
    Schedule(outer, 0.0f, kUpdatePass);
    EXPECT_EQ(Pass(kUpdatePass), (Names{"outer"}));
    EXPECT_TRUE(Pass(kEarlyPass).empty());
    EXPECT_EQ(Pass(kUpdatePass), (Names{"inner"}));
}

TEST_F(DelayedCallManagerTest, OnlyPassesWhoseMaskSharesABitWithTheModeRunACall)
{
    struct Case
    {
        int32_t mode;
        std::vector<int32_t> passesThatSkip;
        int32_t runningPass;
    };
    // Mode 7 is 1 | 2 | 4, so passes 32 and 16 skip it and pass 1 runs it.
    const Case cases[] = {
        {kUpdatePass, {kEndOfFrame, kFixedPass, kEarlyPass, kAfterLoadingCompleted}, kUpdatePass},
        {kEndOfFrame, {kUpdatePass, kFixedPass, kEarlyPass}, kEndOfFrame},
        {kFixedPass, {kUpdatePass, kEarlyPass, kEndOfFrame}, kFixedPass},
        {kAfterLoadingCompleted, {kUpdatePass, kEarlyPass, kFixedPass, kEndOfFrame}, kAfterLoadingCompleted},
        {7, {kEndOfFrame, kAfterLoadingCompleted}, kFixedPass},
    };
    for (const Case& c : cases)
    {
        Call& call = NewCall("call");
        Schedule(call, 0.0f, c.mode);
        for (int32_t skipping : c.passesThatSkip)
            EXPECT_TRUE(Pass(skipping).empty()) << c.mode << " in pass " << skipping;
        EXPECT_EQ(Pass(c.runningPass), (Names{"call"})) << c.mode;
        EXPECT_EQ(GetDelayedCallManager().GetCallCount(), 0u);
    }
}

TEST_F(DelayedCallManagerTest, ARepeatingCallRunsOncePerPassUnlessItsNextTimeSortsBehindTheCursor)
{
    Call& repeat = NewCall("repeat");
    Schedule(repeat, 0.25f, kUpdatePass, 0.25f);
    // The runs use due times 0.25, 0.5, 0.75 and 1.0; the next copy is due at 1.25, so a fifth
    // pass finds nothing.
    SetTime(1.0);
    // Alone in the queue, however far behind: once per pass, one rate further each time.
    for (int pass = 0; pass < 4; ++pass)
        EXPECT_EQ(Pass(kUpdatePass), (Names{"repeat"})) << pass;
    EXPECT_TRUE(Pass(kUpdatePass).empty());
    EXPECT_EQ(GetDelayedCallManager().GetCallCount(), 1u);

    // With a later entry as the cursor, the copy that sorts behind it is met again in this pass.
    Call& catchUp = NewCall("catch up");
    Call& blocker = NewCall("blocker");
    // The clock goes back so that the new delays count from 0; the first call stays queued at
    // 1.25.
    SetTime(0.0);
    Schedule(catchUp, 0.25f, kUpdatePass, 0.25f);
    Schedule(blocker, 0.3f, kEndOfFrame);
    SetTime(1.0);
    // The call runs at 0.25 with the blocker at 0.3 as cursor, so its copy at 0.5 sorts behind
    // that and is reached too. By then the cursor is the first call at 1.25, and the next copy at
    // 0.75 falls in front of it: two runs, not four.
    EXPECT_EQ(Pass(kUpdatePass), (Names{"catch up", "catch up"}));
    EXPECT_EQ(catchUp.cleanups, 0);
}

TEST_F(DelayedCallManagerTest, PollingCallsRunOncePerPassOrOncePerFrame)
{
    Call& poll = NewCall("poll");
    Call& framePoll = NewCall("frame poll");
    // Rate -1 steps the due time back by one second per run, so the copy lands in front of the
    // cursor and is not met twice in a pass.
    Schedule(poll, 0.0f, kUpdatePass, -1.0f);
    // The extra bit sets the earliest frame to the next one, so the first pass skips this call.
    Schedule(framePoll, 0.0f, kUpdatePass | kNotBeforeNextFrame, -1.0f);
    EXPECT_EQ(Pass(kUpdatePass), (Names{"poll"}));
    GetTimeManager().Update();
    EXPECT_EQ(Pass(kUpdatePass), (Names{"poll", "frame poll"}));
    EXPECT_EQ(Pass(kUpdatePass), (Names{"poll"}));
    GetTimeManager().Update();
    EXPECT_EQ(Pass(kUpdatePass), (Names{"poll", "frame poll"}));
    EXPECT_EQ(GetDelayedCallManager().GetCallCount(), 2u);
}

TEST_F(DelayedCallManagerTest, CallsCanBeCancelledFromInsideAPass)
{
    // A repeating call that cancels itself: its re-queued copy goes, its cleanup runs once.
    Call& self = NewCall("self");
    // The copy is already queued when the action runs, so the cancellation finds it; the entry
    // being run has left the queue and is not cleaned up separately.
    self.action = [&] { GetDelayedCallManager().CancelCalls(target, &RunCall, nullptr, nullptr); };
    Schedule(self, 0.0f, kUpdatePass, 0.5f);
    EXPECT_EQ(Pass(kUpdatePass), (Names{"self"}));
    EXPECT_EQ(self.cleanups, 1);
    EXPECT_EQ(GetDelayedCallManager().GetCallCount(), 0u);

    // A call that cancels the next one (the cursor's entry) and one further on.
    Call& first = NewCall("first");
    Call& second = NewCall("second");
    Call& third = NewCall("third");
    Call& fourth = NewCall("fourth");
    std::string second_ = "second", fourth_ = "fourth";
    first.action = [&] {
        GetDelayedCallManager().CancelCalls(target, &RunCall, &SameName, &second_);
        GetDelayedCallManager().CancelCalls(target, &RunCall, &SameName, &fourth_);
    };
    // All four are due at the same moment, so the second is the cursor's entry while the first
    // runs; removing it moves the cursor to the third.
    Schedule(first, 0.0f, kUpdatePass);
    Schedule(second, 0.0f, kUpdatePass);
    Schedule(third, 0.0f, kUpdatePass);
    Schedule(fourth, 0.0f, kUpdatePass);
    EXPECT_EQ(Pass(kUpdatePass), (Names{"first", "third"}));
    EXPECT_EQ(second.cleanups + fourth.cleanups, 2);
}

TEST_F(DelayedCallManagerTest, QueriesAndCancellationsSelectByObjectCallbackAndMatcher)
{
    Object* other = ProduceTestObject<TestLeafObject>();
    Call& a = NewCall("a");
    Call& b = NewCall("b");
    Call& c = NewCall("c");
    Call& d = NewCall("d");
    Schedule(a, 1.0f, kUpdatePass);
    Schedule(b, 1.0f, kUpdatePass, 0.0f, other);
    Schedule(c, 1.0f, kUpdatePass);
    GetDelayedCallManager().ScheduleCall(&OtherCallback, target, 1.0f, &d, 0.0f, &CleanupCall, kUpdatePass);

    DelayedCallManager& manager = GetDelayedCallManager();
    std::string name = "c";
    EXPECT_TRUE(manager.HasDelayedCall(target, &RunCall, nullptr, nullptr));
    EXPECT_TRUE(manager.HasDelayedCall(target, &RunCall, &SameName, &name));
    // The matcher reads the string through its pointer, so changing it changes the search. A call
    // of this name exists, but for the other object.
    name = "b";
    EXPECT_FALSE(manager.HasDelayedCall(target, &RunCall, &SameName, &name));
    EXPECT_TRUE(manager.HasDelayedCall(other, &RunCall, &SameName, &name));

    // Either callback may match; one call uses the first, and none uses the second.
    manager.CancelCallsByCallbacks(target, &OtherCallback, &UnusedCallback);
    EXPECT_EQ(d.cleanups, 1);
    manager.CancelCallsOfObject(target);
    EXPECT_EQ(a.cleanups + c.cleanups, 2);
    EXPECT_EQ(b.cleanups, 0);
    EXPECT_EQ(manager.GetCallCount(), 1u);
    manager.CancelCalls(other, &RunCall, nullptr, nullptr);
    DestroyObjectNow(other);
}

TEST_F(DelayedCallManagerTest, CallsOfDestroyedObjectsAreDroppedWithTheirCleanupWhenDue)
{
    Object* doomed = ProduceTestObject<TestLeafObject>();
    Call& once = NewCall("once");
    Call& repeating = NewCall("repeating");
    Schedule(once, 0.0f, kUpdatePass, 0.0f, doomed);
    Schedule(repeating, 0.0f, kUpdatePass, 0.1f, doomed);
    // Destroying an object does not touch the queue; both calls wait for a pass to look up their
    // ID.
    DestroyObjectNow(doomed);
    EXPECT_EQ(GetDelayedCallManager().GetCallCount(), 2u);
    EXPECT_TRUE(Pass(kUpdatePass).empty());
    EXPECT_EQ(once.cleanups, 1);
    // The lookup comes before the repeat branch, so a repeating call is dropped too instead of
    // being queued again.
    EXPECT_EQ(repeating.cleanups, 1);
    EXPECT_EQ(GetDelayedCallManager().GetCallCount(), 0u);
}

TEST_F(DelayedCallManagerTest, TargetsAreLookedUpAmongLiveObjectsOnlyNeverLoaded)
{
    FakePersistentManager files;
    files.loadResult = target;
    Object* stored = Object::Produce(TestClassID::Leaf, 1000, nullptr, kCreateObjectDefault);
    Call& call = NewCall("stored");
    Schedule(call, 0.0f, kUpdatePass, 0.0f, stored);
    DestroyObjectNow(stored);
    // Cleared after the destruction, so the last check covers only what the pass did.
    files.calls.clear();
    EXPECT_TRUE(Pass(kUpdatePass).empty());
    EXPECT_EQ(call.cleanups, 1);
    EXPECT_TRUE(files.calls.empty());
}

TEST_F(DelayedCallManagerTest, DestroyObjectDelayedDestroysWhenDue)
{
    Object* doomed = ProduceTestObject<TestLeafObject>();
    const int32_t doomedID = doomed->GetInstanceID();
    DestroyObjectDelayed(doomed, 0.5f);
    // Due in the past with no object, it is dropped in the first pass without running its
    // callback, which leaves one call.
    DestroyObjectDelayed(nullptr, 0.0f);
    Pass(kUpdatePass);
    EXPECT_EQ(InstanceIDToObject(doomedID), doomed);
    EXPECT_EQ(GetDelayedCallManager().GetCallCount(), 1u);
    SetTime(0.5);
    // Not in the end-of-frame pass; in the after-update pass.
    Pass(kEndOfFrame);
    EXPECT_EQ(InstanceIDToObject(doomedID), doomed);
    // Mode 3 shares bit 1 with this pass but nothing with 32.
    Pass(kFixedPass);
    EXPECT_EQ(InstanceIDToObject(doomedID), nullptr);
}

TEST_F(DelayedCallManagerTest, ShutdownRunsEveryPendingCleanupOnce)
{
    Call& a = NewCall("a");
    Call& b = NewCall("b");
    Schedule(a, 5.0f, kUpdatePass);
    // Already due, but no pass runs before the shutdown; a pending repeat gets one cleanup like a
    // one-time call.
    Schedule(b, 0.0f, kUpdatePass, 1.0f);
    // CleanupCall would dereference null here; the manager skips cleanups without user data.
    GetDelayedCallManager().ScheduleCall(&RunCall, target, 1.0f, nullptr, 0.0f, &CleanupCall, kUpdatePass);
    DestroyObjectNow(&GetDelayedCallManager());
    EXPECT_EQ(a.cleanups, 1);
    EXPECT_EQ(b.cleanups, 1);
}
