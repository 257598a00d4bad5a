// One call of the server's RPC buffer: replayed in arrival order to every player that joins.
#pragma once

#include "Platform/NetKit/BitStream.h"
#include "Runtime/Network/NetworkViewID.h"

#include <cstdint>
#include <memory>
#include <string>

struct BufferedRPC
{
    std::string name;
    // The view the call was sent to; zero for network instantiation.
    NetworkViewID viewID;
    // Player ID of the peer that sent it; 0 for the server's own calls.
    int sender = 0;
    // The IP address the call came from, whose share of the buffer it takes; 0 for the server's own.
    uint32_t address = 0;
    uint32_t group = 0;
    // A copy of the call's stream, whole bytes.
    std::unique_ptr<NetKit::BitStream> stream;
};
