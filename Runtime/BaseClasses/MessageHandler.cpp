// Numbering of component messages and resolution of the class-by-message table.
#include "Runtime/BaseClasses/MessageHandler.h"

#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StringUtility.h"

// Numbers the component messages, then turns the per-class handler tables into one bit for each
// pair of class and message. Initialize has to run before ResolveCallbacks, which takes its
// message count from the numbered names. The two counts stored there bound the IDs that the later
// queries and HandleMessage accept.
void MessageHandler::Initialize()
{
    Initialize(MessageIdentifier::GetRegisteredMessages());
}

void MessageHandler::Initialize(MessageIdentifierList& list)
{
    // Passing false leaves out the notification-only messages. The map is sorted, so declaring "B"
    // before "A" still numbers A as 0 and B as 1.
    std::map<std::string, MessageIdentifier> sorted = MessageIdentifier::GetSortedMessageIdentifiers(list, false);
    m_Messages.clear();
    m_NameToID.clear();
    m_Messages.reserve(sorted.size());
    int32_t messageID = 0;
    for (auto& [name, identifier] : sorted)
    {
        m_NameToID[name] = messageID;
        // The ID is set before the copy below, so that the entry in m_Messages carries it too.
        identifier.messageID = messageID;
        m_Messages.push_back(identifier);
        ++messageID;
    }
    // The sorted map holds copies, and only one for each name, so the numbers are written back to
    // every declaration here, repeated names included.
    for (MessageIdentifier* identifier : list)
    {
        auto found = m_NameToID.find(identifier->messageName);
        if (found != m_NameToID.end())
            identifier->messageID = found->second;
    }
}

void MessageHandler::ResolveCallbacks(const std::vector<ClassMessageHandlers>& tables)
{
    m_ClassTables = tables;
    m_ClassCount = m_ClassTables.size();
    m_MessageCount = m_NameToID.size();
    m_Supported.ResizeAndClear(m_ClassCount * m_MessageCount);
    for (size_t classID = 0; classID < m_ClassCount; ++classID)
    {
        const ClassMessageHandlers& table = m_ClassTables[classID];
        for (size_t messageID = 0; messageID < m_MessageCount; ++messageID)
        {
            const MessageIdentifier& message = m_Messages[messageID];
            bool supported = table.HandlesMessage(message);
            const int32_t handlerType = table.GetParameterType(static_cast<int32_t>(messageID));
            // A handler type of 0 states no type to compare and is accepted.
            if (supported && handlerType != 0 && handlerType != message.parameterType)
            {
                ErrorString(FormatToString("The message: %s in the class with classID: %d uses a parameter type that "
                                           "is different from the message's parameter type: %d != %d.",
                                           message.messageName, static_cast<int>(classID), handlerType,
                                           message.parameterType));
                supported = false;
            }
            // Bits are grouped by message: with 3 classes, message 2 and class 1 use bit 2 * 3 + 1
            // = 7. HasMessageCallback computes the same index, so both must change together.
            m_Supported.Assign(messageID * m_ClassCount + classID, supported);
        }
    }
}

bool MessageHandler::ReceiverHandlesMessage(Object* receiver, int32_t classID, int32_t messageID) const
{
    if (!IsValidClass(classID) || !IsValidMessage(messageID))
        return false;
    return m_ClassTables[static_cast<size_t>(classID)].ReceiverHandlesMessage(receiver, m_Messages[messageID]);
}

void MessageHandler::HandleMessage(Object* receiver, int32_t classID, int32_t messageID, MessageData* data) const
{
    if (!IsValidClass(classID) || !IsValidMessage(messageID))
        return;
    // The supported bit is not consulted here, so a handler refused for its parameter type is kept
    // out only by the caller's test.
    m_ClassTables[static_cast<size_t>(classID)].Invoke(receiver, messageID, data);
}

int32_t MessageHandler::MessageNameToIndex(std::string_view name) const
{
    auto found = m_NameToID.find(name);
    return found == m_NameToID.end() ? -1 : found->second;
}

MessageHandler& GetMessageHandler()
{
    static MessageHandler handler;
    return handler;
}
