// The process-wide set of engine message declarations.
#include "Runtime/BaseClasses/EngineMessages.h"

EngineMessages& GetEngineMessages()
{
    static EngineMessages messages;
    return messages;
}
