/*
 * Checks the text that log calls print and the rules for when an installed callback sees a
 * message. Messages are emitted while standard output is captured, and the callbacks append what
 * they receive to one shared list that the tests then inspect. The callback and the recorded main
 * thread are process-wide state, so the fixture sets the thread and empties the list before each
 * test, and removes callback and thread afterwards.
 */
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/LogAssert.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
struct Received
{
    std::string message;
    std::string stackTrace;
    int32_t type;
};

// The callbacks are free functions without state of their own, so the list they fill lives in a
// static that SetUp empties.
std::vector<Received>& ReceivedMessages()
{
    static std::vector<Received> messages;
    return messages;
}

void RecordingCallback(const std::string& message, const std::string& stackTrace, int32_t type)
{
    ReceivedMessages().push_back({message, stackTrace, type});
}

// Logs again from inside the callback, to provoke the nested call that the re-entrancy test
// expects to be dropped.
void LoggingCallback(const std::string& message, const std::string& stackTrace, int32_t type)
{
    RecordingCallback(message, stackTrace, type);
    LogMessage("inner", 0, "G", 1, kLogEngineError, 0, 0);
}

class LogAssertTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ReceivedMessages().clear();
        // Makes the test's own thread the main one; without this a callback installed with the
        // flag false would not run.
        Thread::SetMainThreadID(Thread::GetCurrentThreadID());
    }
    void TearDown() override
    {
        SetLogCallback(nullptr, false);
        Thread::ClearMainThreadID();
    }

    // Takes a plain function pointer, so the lambdas passed in cannot capture anything.
    static std::string Capture(void (*emit)())
    {
        ::testing::internal::CaptureStdout();
        emit();
        return ::testing::internal::GetCapturedStdout();
    }
};
} // namespace

TEST_F(LogAssertTest, ConsoleFormatsAreExact)
{
    // The error number appears only when it is not 0. WriteLogMessage keeps a one-line message
    // without a trace on a single line; a line break in the text or a raw trace switches to the
    // longer form. In the last case the raw trace is printed, not the other one.
    EXPECT_EQ(Capture([] { LogMessage("Foo", 0, "F", 12, kLogEngineError, 0, 0); }),
              "Foo\n \n(Filename: F Line: 12)\n\n");
    EXPECT_EQ(Capture([] { LogMessage("Foo", 7, "F", 12, kLogEngineError, 0, 0); }),
              "Foo\n \n(Error: 7 Filename: F Line: 12)\n\n");
    EXPECT_EQ(Capture([] { WriteLogMessage("Foo", "", nullptr, 0, "F", 12, kLogEngineError, 0, 0); }),
              "Foo (Filename: F Line: 12)\n");
    EXPECT_EQ(Capture([] { WriteLogMessage("Foo", "", nullptr, -3, "F", 12, kLogEngineError, 0, 0); }),
              "Foo (Error: -3 Filename: F Line: 12)\n");
    EXPECT_EQ(Capture([] { WriteLogMessage("A\nB", "", nullptr, 0, "F", 1, kLogEngineError, 0, 0); }),
              "A\nB \n(Filename: F Line: 1)\n\n");
    EXPECT_EQ(Capture([] { WriteLogMessage("Msg", "trace", "raw", 0, "F", 2, kLogManagedException, 0, 0); }),
              "Msg\nraw \n(Filename: F Line: 2)\n\n");
}

TEST_F(LogAssertTest, ModesMapToLogTypes)
{
    const std::pair<uint32_t, int32_t> cases[] = {
        {kLogEngineError, 0},          {kLogEngineAssert, 1},     {kLogEngineInfo, 3},         {kLogEngineWarning, 2},
        {kLogEngineFatal, 0},          {kLogScriptError, 0},      {kLogScriptWarning, 2},      {kLogScriptLog, 3},
        {kLogScriptSignatureError, 0}, {kLogManagedException, 4}, {kLogAssemblyLoadFailed, 0},
    };
    for (const auto& [mode, type] : cases)
        EXPECT_EQ(LogTypeForMode(mode), type) << std::hex << mode;
}

TEST_F(LogAssertTest, CallbackSeesMessageBeforeConsole)
{
    SetLogCallback(RecordingCallback, false);
    Capture([] { LogMessage("Foo", 0, "F", 12, kLogEngineError, 0, 0); });
    ASSERT_EQ(ReceivedMessages().size(), 1u);
    EXPECT_EQ(ReceivedMessages()[0].message, "Foo");
    EXPECT_EQ(ReceivedMessages()[0].stackTrace, "");
    EXPECT_EQ(ReceivedMessages()[0].type, 0);
}

TEST_F(LogAssertTest, ReentrantMessageIsDropped)
{
    SetLogCallback(LoggingCallback, false);
    // The nested message must be missing from the console as well as from the callback. Were it
    // delivered, the callback would call itself without end.
    const std::string out = Capture([] { LogMessage("outer", 0, "F", 1, kLogEngineError, 0, 0); });
    EXPECT_EQ(out, "outer\n \n(Filename: F Line: 1)\n\n");
    ASSERT_EQ(ReceivedMessages().size(), 1u);
    EXPECT_EQ(ReceivedMessages()[0].message, "outer");
}

TEST_F(LogAssertTest, CallbackThreadRules)
{
    auto logFromWorker = [] {
        Thread worker;
        worker.Run(
            [](void*) -> void* {
                LogMessage("worker", 0, "F", 1, kLogEngineError, 0, 0);
                return nullptr;
            },
            nullptr);
        // Waiting here puts the worker's output inside the capture and lets the test read the
        // shared list without a race.
        worker.WaitForExit();
    };

    SetLogCallback(RecordingCallback, false);
    const std::string console = Capture(logFromWorker);
    // With the flag false, a message from another thread still reaches the console and only the
    // callback is skipped.
    EXPECT_NE(console.find("worker"), std::string::npos);
    EXPECT_TRUE(ReceivedMessages().empty());

    SetLogCallback(RecordingCallback, true);
    Capture(logFromWorker);
    EXPECT_EQ(ReceivedMessages().size(), 1u);

    // Before the main thread is recorded, only the any-thread flag lets the callback run.
    ReceivedMessages().clear();
    Thread::ClearMainThreadID();
    SetLogCallback(RecordingCallback, false);
    Capture([] { LogMessage("early", 0, "F", 1, kLogEngineError, 0, 0); });
    EXPECT_TRUE(ReceivedMessages().empty());
}

TEST_F(LogAssertTest, ReportersNameTheCallSite)
{
    const std::string out = Capture([] { ErrorString("bad thing"); });
    // A search limited to position 0 is a prefix test. The expected text stops before the line
    // number, so edits above the call do not break it.
    EXPECT_EQ(out.rfind("bad thing\n \n(Filename: Runtime/Utilities/Tests/LogAssertTests.cpp Line: ", 0), 0u) << out;
}
