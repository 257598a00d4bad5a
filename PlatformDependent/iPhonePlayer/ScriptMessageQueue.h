// The queue of messages from native code to scripts. Native code outside the engine (the
// plug-in layer) queues from any thread; the player loop delivers every queued message once
// per frame, after the script passes and before rendering.
#pragma once

#include <cstddef>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "PlatformDependent/iPhonePlayer/ScriptMessageValue.h"

// A call of a method on the scripts of the game object at a path from a root.
struct ScriptMessage
{
    std::string objectName;
    std::string methodName;
    ScriptMessageValue argument;
};

class ScriptMessageQueue
{
public:
    // Appends copies, in order, under the queue's lock.
    void Append(std::span<const ScriptMessage> messages);
    void Append(const ScriptMessage& message) { Append(std::span<const ScriptMessage>(&message, 1)); }

    // Recursive, so that a message queued on the delivering thread while a script runs
    // joins the pass instead of blocking.
    std::recursive_mutex& GetMutex() { return m_Mutex; }
    // Only under the lock.
    std::vector<ScriptMessage>& GetMessages() { return m_Messages; }

private:
    std::recursive_mutex m_Mutex;
    std::vector<ScriptMessage> m_Messages;
};

// Created on first use and never destroyed.
ScriptMessageQueue& GetScriptMessageQueue();

// The entry for native code: a text argument (integer -1, float -1) for the method of the
// object's scripts. Null names or text are stored as empty.
extern "C" void QueueScriptMessage(const char* objectName, const char* methodName, const char* argument);
