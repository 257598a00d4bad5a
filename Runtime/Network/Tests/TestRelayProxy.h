// A stand-in relay proxy for the networking tests: a kit peer on a loopback port that gives
// servers a relayed port and passes messages between a server and its relayed clients.
#pragma once

#include "Platform/NetKit/Packet.h"
#include "Platform/NetKit/SystemAddress.h"
#include "Runtime/Network/Tests/TestServicePeer.h"

#include <cstdint>
#include <string>
#include <vector>

// 136 from a server: answered with offeredPort. 132 from a client: passed to the server as a
// relayed handshake request (135 with inner 131). 133 from a client: a proxied call (the kit's
// proxy variant, passed to its destination) or, when byte 1 is the timestamp id, a state
// packet for the server; both reach the server as 135 with the client's address. 134 from a
// server: the rest of the message goes to the client whose address follows the id.
class TestRelayProxy
{
public:
    TestServicePeer service;
    uint16_t offeredPort = 40123;
    // The server that asked for relaying: where the clients' messages go.
    NetKit::SystemAddress server;
    // What was passed on, in order: "relay request", "handshake for A[ with password][ nat]",
    // "call for A", "from client N" and "to client N" (N the message's id, behind any timestamp).
    std::vector<std::string> seen;
    // The client address of every 134, in order.
    std::vector<NetKit::SystemAddress> clientsServed;

    // Handles every message that arrived since the last call.
    void Serve();
    // Sends the client's message to the server as 135, as the proxy would.
    void RelayFromClient(const NetKit::SystemAddress& client, const std::vector<uint8_t>& inner);
    // The number of entries of seen that begin with the text.
    int CountSeen(const std::string& prefix) const;

private:
    void OnRelayRequest(const NetKit::Packet& packet);
    void OnHandshake(const NetKit::Packet& packet);
    void OnFromClient(const NetKit::Packet& packet);
    void OnToClient(const NetKit::Packet& packet);
};
