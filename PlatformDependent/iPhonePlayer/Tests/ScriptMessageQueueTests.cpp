// The native message queue: what the C entry stores, copies that own their data, and appends
// from several threads at once.
#include "PlatformDependent/iPhonePlayer/ScriptMessageQueue.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{
// Empties the process-wide queue and returns what it held, so that a test can look at the messages
// without delivering them. Both tests call it twice: first to drop what earlier code left behind,
// then to collect what they queued through QueueScriptMessage.
std::vector<ScriptMessage> TakeQueuedMessages()
{
    ScriptMessageQueue& queue = GetScriptMessageQueue();
    // GetMessages is used under the queue's own mutex, held until the swap is done.
    std::lock_guard<std::recursive_mutex> lock(queue.GetMutex());
    std::vector<ScriptMessage> messages;
    messages.swap(queue.GetMessages());
    return messages;
}

TEST(ScriptMessageQueue, TheCEntryStoresATextArgumentAndEmptyForNull)
{
    TakeQueuedMessages();
    QueueScriptMessage("Tank/Fish", "OnAlert", "yes");
    QueueScriptMessage(nullptr, nullptr, nullptr);
    const std::vector<ScriptMessage> messages = TakeQueuedMessages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].objectName, "Tank/Fish");
    EXPECT_EQ(messages[0].methodName, "OnAlert");
    EXPECT_EQ(messages[0].argument.kind, ScriptMessageValue::kString);
    // A text argument leaves both number fields at -1.
    EXPECT_EQ(messages[0].argument.integerValue, -1);
    EXPECT_EQ(messages[0].argument.floatValue, -1.0f);
    EXPECT_EQ(messages[0].argument.text, "yes");
    EXPECT_EQ(messages[1].objectName, "");
    EXPECT_EQ(messages[1].methodName, "");
    EXPECT_EQ(messages[1].argument.text, "");
}

TEST(ScriptMessageQueue, AppendsFromManyThreadsKeepEachThreadsOrder)
{
    TakeQueuedMessages();
    constexpr int kThreads = 4;
    constexpr int kMessagesPerThread = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([t] {
            // The strings are temporaries that die when the call returns, so the queue has to hold
            // copies.
            for (int i = 0; i < kMessagesPerThread; ++i)
                QueueScriptMessage(std::to_string(t).c_str(), "Count", std::to_string(i).c_str());
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    const std::vector<ScriptMessage> messages = TakeQueuedMessages();
    ASSERT_EQ(messages.size(), static_cast<size_t>(kThreads * kMessagesPerThread));
    // Holds the next number expected from each thread. The order 1:0, 0:0, 1:1 passes, since
    // threads may interleave, but 0:1 before 0:0 fails.
    std::vector<int> next(kThreads, 0);
    for (const ScriptMessage& message : messages)
    {
        const int thread = std::stoi(message.objectName);
        EXPECT_EQ(std::stoi(message.argument.text), next[static_cast<size_t>(thread)]++);
    }
}
} // namespace
