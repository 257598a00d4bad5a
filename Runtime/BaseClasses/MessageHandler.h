// The numbered component messages and the class-by-message table: after start-up,
// sending a message to a component is one bit test and one indirect call.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "Runtime/BaseClasses/BitVector.h"
#include "Runtime/BaseClasses/ClassMessageHandlers.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"

class MessageHandler
{
public:
    // Numbers the component messages of the process-wide list in byte-wise name order and
    // writes the IDs into every declaration.
    void Initialize();
    void Initialize(MessageIdentifierList& list);

    // Takes the per-class tables (indexed by class ID, base classes already merged in) and
    // fills the supported bits; a handler whose parameter type disagrees with its message's
    // is reported and its class treated as not handling the message.
    void ResolveCallbacks(const std::vector<ClassMessageHandlers>& tables);

    bool HasMessageCallback(int32_t classID, int32_t messageID) const
    {
        if (!IsValidClass(classID) || !IsValidMessage(messageID))
            return false;
        return m_Supported.Test(static_cast<size_t>(messageID) * m_ClassCount + static_cast<size_t>(classID));
    }
    bool ReceiverHandlesMessage(Object* receiver, int32_t classID, int32_t messageID) const;
    // Callers test HasMessageCallback first.
    void HandleMessage(Object* receiver, int32_t classID, int32_t messageID, MessageData* data) const;

    const MessageIdentifier& GetMessageIdentifier(int32_t messageID) const { return m_Messages[messageID]; }
    const char* GetMessageName(int32_t messageID) const { return m_Messages[messageID].messageName; }
    int32_t GetParameterType(int32_t messageID) const { return m_Messages[messageID].parameterType; }
    int32_t GetMessageCount() const { return static_cast<int32_t>(m_Messages.size()); }
    // -1 when no component message has the name.
    int32_t MessageNameToIndex(std::string_view name) const;

private:
    bool IsValidClass(int32_t classID) const { return classID >= 0 && static_cast<size_t>(classID) < m_ClassCount; }
    bool IsValidMessage(int32_t messageID) const
    {
        return messageID >= 0 && static_cast<size_t>(messageID) < m_MessageCount;
    }

    BitVector m_Supported;
    std::vector<ClassMessageHandlers> m_ClassTables;
    size_t m_ClassCount = 0;
    size_t m_MessageCount = 0;
    std::vector<MessageIdentifier> m_Messages;
    // Looked up by views of the name, so that a look-up copies nothing.
    std::map<std::string, int32_t, std::less<>> m_NameToID;
};

// The engine's one message handler.
MessageHandler& GetMessageHandler();
