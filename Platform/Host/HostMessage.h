// How the host hands its messages (failures and notes) to the engine, which logs them:
// host code does not depend on the engine's log.
#pragma once

#include <string>

enum class HostMessageType
{
    kInfo,
    kError,
};

// May be null: the host then stays silent and reports through its return values only.
using HostMessageCallback = void (*)(HostMessageType type, const std::string& message);
