/*
 * Runs the thread wrapper, mutex, semaphore and per-thread value against real POSIX threads. The
 * entry functions are lambdas without captures, so shared state reaches them through a pointer to
 * an object on the test's stack, which must outlive the join. Atomics carry progress while both
 * threads run, and the join makes a worker's plain writes visible afterwards. Failure paths are
 * checked through captured stdout, since Run, Kill and WaitForExit return nothing and log their
 * errors.
 */
#include "Runtime/Threads/CancellableScope.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Threads/ThreadSpecificValue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <unistd.h>

TEST(Thread, RunsEntryAndWaitsForExitThroughQuitFlag)
{
    Thread thread;
    std::atomic<int> loops{0};
    struct Context
    {
        Thread* thread;
        std::atomic<int>* loops;
    } context{&thread, &loops};
    thread.Run(
        [](void* data) -> void* {
            Context* c = static_cast<Context*>(data);
            while (!c->thread->IsQuitSignaled())
            {
                ++*c->loops;
                Thread::Sleep(0.001);
            }
            return nullptr;
        },
        &context);
    // Run sets the running flag before it creates the thread, so this holds even if the worker has
    // not been scheduled yet.
    EXPECT_TRUE(thread.IsRunning());
    // Without this wait the quit flag could be up before the worker first tests it, and the loop
    // body would never run.
    while (loops.load() == 0)
        Thread::Sleep(0.001);
    thread.WaitForExit();
    EXPECT_FALSE(thread.IsRunning());

    // A thread object can run again after it stopped.
    thread.Run([](void*) -> void* { return nullptr; }, nullptr);
    // The empty entry may have returned already; WaitForExit then skips the quit flag and only
    // joins.
    thread.WaitForExit();
    EXPECT_FALSE(thread.IsRunning());
}

// A thread cannot join itself: Kill from its own entry function fails, says so, and leaves the
// thread joinable so that the owner still joins it.
TEST(Thread, KillThatCannotStopTheThreadReportsIt)
{
    Thread thread;
    std::atomic<bool> started{false};
    std::atomic<bool> killed{false};
    struct Context
    {
        Thread* thread;
        std::atomic<bool>* started;
        std::atomic<bool>* killed;
    } context{&thread, &started, &killed};
    ::testing::internal::CaptureStdout();
    thread.Run(
        [](void* data) -> void* {
            Context* c = static_cast<Context*>(data);
            // Kill compares the stored handle with the calling thread, and that handle is only
            // certain to be written once Run has returned, which is when started is set.
            while (!c->started->load())
                Thread::Sleep(0.001);
            c->thread->Kill();
            c->killed->store(true);
            return nullptr;
        },
        &context);
    started.store(true);
    // Kill has returned once this loop ends, so the owner's join does not overlap it.
    while (!killed.load())
        Thread::Sleep(0.001);
    thread.WaitForExit();
    const std::string output = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find("Error canceling thread"), std::string::npos) << output;
    // This is the message WaitForExit logs when its join fails, so its absence shows that the
    // refused Kill left the thread joinable.
    EXPECT_EQ(output.find("Error joining threads"), std::string::npos) << output;
    EXPECT_FALSE(thread.IsRunning());
}

// Kill stops a worker that blocks in a cancellable wait at once, unwinding its frames, and
// a worker that only polls the quit flag through that flag.
TEST(Thread, KillCancelsABlockedWaitAndStopsAPollingWorker)
{
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    struct Context
    {
        int readEnd;
        std::atomic<bool> waiting{false};
        std::atomic<bool> unwound{false};
        std::atomic<bool> readReturned{false};
    } context;
    context.readEnd = pipeEnds[0];
    Thread blocked;
    blocked.Run(
        [](void* data) -> void* {
            Context* c = static_cast<Context*>(data);
            // The destructor runs on a normal return as well as on unwinding, so readReturned is
            // needed to tell the two apart.
            struct UnwindMark
            {
                std::atomic<bool>* unwound;
                ~UnwindMark() { unwound->store(true); }
            } mark{&c->unwound};
            char byte = 0;
            // The thread wrapper turns cancellation off; without this scope the read would go on
            // and the join inside Kill would never return.
            CancellableScope cancellable;
            c->waiting.store(true);
            // Nothing is ever written: only a cancellation ends this read.
            const ssize_t got = read(c->readEnd, &byte, 1);
            c->readReturned.store(got >= 0);
            return nullptr;
        },
        &context);
    while (!context.waiting.load())
        Thread::Sleep(0.001);
    // Waiting is set just before the read, so the pause gives the worker time to block in it.
    Thread::Sleep(0.02);
    const auto start = std::chrono::steady_clock::now();
    ::testing::internal::CaptureStdout();
    blocked.Kill();
    // Silence means that both the cancel and the join returned 0 and that unwinding cleared the
    // running flag, as each failure would be logged.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 1.0);
    EXPECT_FALSE(blocked.IsRunning());
    EXPECT_TRUE(context.unwound.load());
    EXPECT_FALSE(context.readReturned.load());
    // The write end has to stay open until Kill is done: closing it sooner would let read return 0
    // and end the worker without a cancellation.
    close(pipeEnds[0]);
    close(pipeEnds[1]);

    // Outside a cancellable scope the worker is not cancelled (its sleeps are cancellation
    // points of the system): it ends through the quit flag and returns normally.
    Thread polling;
    std::atomic<int> loops{0};
    std::atomic<bool> returned{false};
    struct PollContext
    {
        Thread* thread;
        std::atomic<int>* loops;
        std::atomic<bool>* returned;
    } pollContext{&polling, &loops, &returned};
    polling.Run(
        [](void* data) -> void* {
            PollContext* c = static_cast<PollContext*>(data);
            while (!c->thread->IsQuitSignaled())
            {
                ++*c->loops;
                Thread::Sleep(0.001);
            }
            // A cancellation acted on inside Sleep would unwind past this store and leave returned
            // false.
            c->returned->store(true);
            return nullptr;
        },
        &pollContext);
    // After one loop the worker is past the point where the wrapper disables cancellation, so the
    // request from Kill stays pending.
    while (loops.load() == 0)
        Thread::Sleep(0.001);
    polling.Kill();
    EXPECT_FALSE(polling.IsRunning());
    EXPECT_TRUE(returned.load());
}

TEST(Thread, WaitForExitOnIdleThreadDoesNothing)
{
    Thread thread;
    ::testing::internal::CaptureStdout();
    // The thread is neither running nor joinable, so Join returns before it passes the unset
    // handle to pthread_join.
    thread.WaitForExit();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

TEST(Thread, PriorityStoredBeforeRunIsKept)
{
    Thread thread;
    // With no thread running this only stores 4; Run applies it later because it differs from the
    // normal 2.
    thread.SetPriority(4);
    EXPECT_EQ(thread.GetPriority(), 4);
    ::testing::internal::CaptureStdout();
    thread.Run([](void*) -> void* { return nullptr; }, nullptr);
    thread.WaitForExit();
    ::testing::internal::GetCapturedStdout();
    // The captured text is dropped because an unprivileged process may be refused the maximum
    // priority; the stored value is 4 either way.
    EXPECT_EQ(thread.GetPriority(), 4);
}

TEST(Thread, SleepSplitsDuration)
{
    // The fraction is cut to whole microseconds: 2.0000004 loses its 0.4 microsecond and gives 2 s
    // and 0 ns, while 1.25 gives 250000 microseconds, or 250000000 ns.
    const struct
    {
        double seconds;
        long whole;
        long nanoseconds;
    } cases[] = {{0.0015, 0, 1500000}, {2.0000004, 2, 0}, {1.25, 1, 250000000}};
    for (const auto& c : cases)
    {
        // No case expects -1, so an output left unwritten fails.
        long whole = -1;
        long nanoseconds = -1;
        Thread::SplitSleepDuration(c.seconds, whole, nanoseconds);
        EXPECT_EQ(whole, c.whole) << c.seconds;
        EXPECT_EQ(nanoseconds, c.nanoseconds) << c.seconds;
    }
}

TEST(Mutex, IsRecursiveAndReportsOtherHolders)
{
    Mutex mutex;
    mutex.Lock();
    EXPECT_TRUE(mutex.TryLock());
    EXPECT_FALSE(mutex.IsLocked()); // the holder itself sees it free

    Thread other;
    std::atomic<int> seen{-1};
    struct Context
    {
        Mutex* mutex;
        std::atomic<int>* seen;
    } context{&mutex, &seen};
    other.Run(
        [](void* data) -> void* {
            Context* c = static_cast<Context*>(data);
            *c->seen = (c->mutex->IsLocked() ? 1 : 0) + (c->mutex->TryLock() ? 10 : 0);
            return nullptr;
        },
        &context);
    other.WaitForExit();
    // The units digit is IsLocked and the tens digit is TryLock: 1 means the worker saw the mutex
    // held and could not take it, while 10 would mean it found it free and took it.
    EXPECT_EQ(seen.load(), 1);

    // One unlock for Lock and one for the nested TryLock.
    mutex.Unlock();
    mutex.Unlock();
    EXPECT_TRUE(mutex.TryLock());
    mutex.Unlock();
}

TEST(Semaphore, NamesCountThroughTheCharacterRange)
{
    EXPECT_EQ(Semaphore::FormatSemaphoreName(123, '0', '1'), "123-01");
    // The counter is process-wide: collect the next 75 names and check their shape.
    const std::string pid = std::to_string(getpid()) + "-";
    std::string previous;
    // There are 75 characters from '0' to 'z', so among 80 names at least one last character must
    // repeat, and neighbouring names must still differ.
    for (int i = 0; i < 80; ++i)
    {
        const std::string name = Semaphore::GenerateSemaphoreName();
        // Searching back from position 0 can match only at the start, which makes this a prefix
        // test.
        ASSERT_EQ(name.rfind(pid, 0), 0u);
        ASSERT_EQ(name.size(), pid.size() + 2);
        const char second = name.back();
        EXPECT_GE(second, '0');
        EXPECT_LE(second, 'z');
        EXPECT_NE(name, previous);
        previous = name;
    }
}

TEST(Semaphore, SignalWakesWaiter)
{
    Semaphore semaphore;
    ASSERT_TRUE(semaphore.Create());
    semaphore.Signal();
    semaphore.Signal();
    // Both signals came before any wait, so the second wait returns only if signals are counted
    // and not merged into one.
    semaphore.WaitForSignal();
    semaphore.WaitForSignal();

    Thread waiter;
    waiter.Run(
        [](void* data) -> void* {
            static_cast<Semaphore*>(data)->WaitForSignal();
            return nullptr;
        },
        &semaphore);
    // No handshake is needed: a signal sent before the worker waits is kept in the count.
    semaphore.Signal();
    waiter.WaitForExit();
    // Destroyed only after the join, when no thread can still be waiting on it.
    semaphore.Destroy();
    EXPECT_FALSE(semaphore.IsValid());
}

TEST(Semaphore, UnopenedSemaphoreDoesNotTouchHandle)
{
    Semaphore semaphore;
    ::testing::internal::CaptureStdout();
    semaphore.Signal();
    semaphore.WaitForSignal();
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Failed to post to a semaphore"), std::string::npos);
    EXPECT_NE(out.find("Failed to wait on a semaphore"), std::string::npos);
}

TEST(ThreadSpecificValue, EachThreadSeesItsOwnValue)
{
    ThreadSpecificValue value;
    int here = 0;
    value.SetValue(&here);
    Thread other;
    struct Context
    {
        ThreadSpecificValue* value;
        void* seen;
    } context{&value, &here};
    // Seen starts as the address of here, so a null afterwards can only have been written by the
    // worker.
    other.Run(
        [](void* data) -> void* {
            Context* c = static_cast<Context*>(data);
            c->seen = c->value->GetValue();
            return nullptr;
        },
        &context);
    other.WaitForExit();
    EXPECT_EQ(context.seen, nullptr);
    EXPECT_EQ(value.GetValue(), &here);
}
