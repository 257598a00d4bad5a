// Forwarding of host messages to the engine log.
#include "Runtime/GfxDevice/HostMessageLog.h"

#include "Runtime/Utilities/LogAssert.h"

void LogHostMessage(HostMessageType type, const std::string& message)
{
    if (type == HostMessageType::kError)
        ErrorString(message);
    else
        LogString(message);
}
