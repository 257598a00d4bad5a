// Hands the host's messages (surface creation, presentation, multisampling) to the engine log.
#pragma once

#include "Platform/Host/HostMessage.h"

#include <string>

// Errors are logged as errors, notes as plain log lines. Pass it to the host when making a surface.
void LogHostMessage(HostMessageType type, const std::string& message);
