// What RPC methods and "OnSerializeNetworkView" learn about a message: when it was sent,
// by which player, and for which view. Laid out as the managed value type (24 bytes).
#pragma once

#include "Runtime/Network/NetworkViewID.h"

#include <cstdint>

struct NetworkMessageInfo
{
    // Seconds of the sender's kit clock; -1 when the message carried no time.
    double timestamp = -1.0;
    // The sending player; -1 when the player table does not hold the sender.
    int32_t sender = -1;
    NetworkViewID viewID;
};
static_assert(sizeof(NetworkMessageInfo) == 24, "NetworkMessageInfo mirrors the managed value type");
