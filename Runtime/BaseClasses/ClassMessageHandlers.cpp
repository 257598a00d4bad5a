// Per-class message handler tables and their inheritance from base classes.
#include "Runtime/BaseClasses/ClassMessageHandlers.h"

#include <algorithm>

// Keeps one class's messages as two parallel arrays indexed by message ID and decides which
// function takes a message. Registration fills slots, InheritFrom fills the gaps from a base
// class, and the queries and Invoke try the slot first and the catch-all second. The arrays grow
// only through GrowTo, which never shrinks them and so keeps their lengths equal.
void ClassMessageHandlers::GrowTo(size_t count)
{
    if (m_Handlers.size() >= count)
        return;
    m_Handlers.resize(count, nullptr);
    m_ParameterTypes.resize(count, 0);
}

void ClassMessageHandlers::SetHandler(int32_t messageID, MessageHandlerFunction handler, int32_t parameterType)
{
    if (messageID < 0)
        return;
    // On an empty table, ID 5 makes six slots; 0 to 4 stay null with type 0 and count as
    // unhandled.
    GrowTo(static_cast<size_t>(messageID) + 1);
    m_Handlers[static_cast<size_t>(messageID)] = handler;
    m_ParameterTypes[static_cast<size_t>(messageID)] = parameterType;
}

void ClassMessageHandlers::SetCatchAllHandler(MessageHandlerFunction handler, ReceiverCheckFunction check)
{
    m_CatchAll = handler;
    m_ReceiverCheck = check;
}

// Copies the base's state as it is now, so the base must be complete first. Own slots {A, null}
// with base {X, Y, Z} become {A, Y, Z}.
void ClassMessageHandlers::InheritFrom(const ClassMessageHandlers& base)
{
    GrowTo(std::max(m_Handlers.size(), base.m_Handlers.size()));
    for (size_t i = 0; i < base.m_Handlers.size(); ++i)
    {
        if (m_Handlers[i] == nullptr && base.m_Handlers[i] != nullptr)
        {
            m_Handlers[i] = base.m_Handlers[i];
            m_ParameterTypes[i] = base.m_ParameterTypes[i];
        }
    }
    // Handler and check travel as a pair, so a class's own catch-all without a check never gets
    // the base's check.
    if (m_CatchAll == nullptr)
    {
        m_CatchAll = base.m_CatchAll;
        m_ReceiverCheck = base.m_ReceiverCheck;
    }
}

MessageHandlerFunction ClassMessageHandlers::GetHandler(int32_t messageID) const
{
    if (messageID < 0 || static_cast<size_t>(messageID) >= m_Handlers.size())
        return nullptr;
    return m_Handlers[static_cast<size_t>(messageID)];
}

// Answers for the class as a whole; ReceiverHandlesMessage can still say no for a single object.
bool ClassMessageHandlers::HandlesMessage(const MessageIdentifier& identifier) const
{
    if (GetHandler(identifier.messageID) != nullptr)
        return true;
    return m_CatchAll != nullptr && identifier.HasOption(MessageIdentifier::ScriptsReceive);
}

bool ClassMessageHandlers::ReceiverHandlesMessage(Object* receiver, const MessageIdentifier& identifier) const
{
    if (GetHandler(identifier.messageID) != nullptr)
        return true;
    if (m_CatchAll == nullptr || !identifier.HasOption(MessageIdentifier::ScriptsReceive))
        return false;
    // A catch-all without a check takes every message scripts may receive.
    if (m_ReceiverCheck == nullptr)
        return true;
    MessageData empty;
    return m_ReceiverCheck(receiver, identifier.messageID, &empty);
}

void ClassMessageHandlers::Invoke(Object* receiver, int32_t messageID, MessageData* data) const
{
    if (MessageHandlerFunction handler = GetHandler(messageID))
        handler(receiver, messageID, data);
    else if (m_CatchAll != nullptr)
        m_CatchAll(receiver, messageID, data);
}

int32_t ClassMessageHandlers::GetParameterType(int32_t messageID) const
{
    if (messageID < 0 || static_cast<size_t>(messageID) >= m_ParameterTypes.size())
        return 0;
    return m_ParameterTypes[static_cast<size_t>(messageID)];
}
