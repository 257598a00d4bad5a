// The message handlers of one class: a handler and its declared parameter type per
// message ID, plus the catch-all handler (the script component's) with its receiver check.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/BaseClasses/MessageData.h"

class Object;

using MessageHandlerFunction = void (*)(Object* receiver, int32_t messageID, MessageData* data);
// Whether this receiver has something to call for the message.
using ReceiverCheckFunction = bool (*)(Object* receiver, int32_t messageID, MessageData* data);

class ClassMessageHandlers
{
public:
    void SetHandler(int32_t messageID, MessageHandlerFunction handler, int32_t parameterType);
    void SetCatchAllHandler(MessageHandlerFunction handler, ReceiverCheckFunction check);
    // Takes the base's handlers for the slots that have none, and its catch-all when this has none.
    void InheritFrom(const ClassMessageHandlers& base);

    bool HandlesMessage(const MessageIdentifier& identifier) const;
    bool ReceiverHandlesMessage(Object* receiver, const MessageIdentifier& identifier) const;
    // Callers test the supported bit first, so the message's handler or the catch-all exists.
    void Invoke(Object* receiver, int32_t messageID, MessageData* data) const;
    // The registered parameter type, 0 beyond the table.
    int32_t GetParameterType(int32_t messageID) const;

private:
    MessageHandlerFunction GetHandler(int32_t messageID) const;
    void GrowTo(size_t count);

    // Both arrays always have the same length.
    std::vector<MessageHandlerFunction> m_Handlers;
    std::vector<int32_t> m_ParameterTypes;
    MessageHandlerFunction m_CatchAll = nullptr;
    ReceiverCheckFunction m_ReceiverCheck = nullptr;
};
