// The process-wide queue of native messages to scripts and its C entry.
#include "PlatformDependent/iPhonePlayer/ScriptMessageQueue.h"

void ScriptMessageQueue::Append(std::span<const ScriptMessage> messages)
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    m_Messages.insert(m_Messages.end(), messages.begin(), messages.end());
}

ScriptMessageQueue& GetScriptMessageQueue()
{
    // Never destroyed: native threads may still queue while the process exits.
    static ScriptMessageQueue* queue = new ScriptMessageQueue();
    return *queue;
}

extern "C" void QueueScriptMessage(const char* objectName, const char* methodName, const char* argument)
{
    ScriptMessage message;
    message.objectName = objectName != nullptr ? objectName : "";
    message.methodName = methodName != nullptr ? methodName : "";
    message.argument.kind = ScriptMessageValue::kString;
    message.argument.integerValue = -1;
    message.argument.floatValue = -1.0f;
    message.argument.text = argument != nullptr ? argument : "";
    GetScriptMessageQueue().Append(message);
}
