// One connected player of the network manager's player table.
#pragma once

#include "Platform/NetKit/SystemAddress.h"

#include <cstdint>
#include <string>

struct PlayerEntry
{
    int playerID = -1;
    // The player's bit in every view's scope and initial-state bit vectors.
    int initIndex = 0;
    // Where the player's packets come from.
    NetKit::SystemAddress address;
    uint32_t receivingEnabledGroups = ~0u;
    uint32_t sendingEnabledGroups = ~0u;
    // Set while "OnPlayerDisconnected" runs.
    bool disconnecting = false;
    // The player reaches this server through the relay proxy.
    bool relayed = false;
    // Text of the kit GUID of the connection the player came in on.
    std::string guid;
};
