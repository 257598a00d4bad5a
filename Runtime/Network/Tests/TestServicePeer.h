// A stand-in for the outside services of the networking subsystem (facilitator, relay proxy,
// connection tester, master server): a kit peer on a free loopback port that accepts
// connections and hands out every message it receives, the kit's own ids included.
#pragma once

#include "Platform/NetKit/BitStream.h"
#include "Platform/NetKit/Packet.h"
#include "Platform/NetKit/Peer.h"
#include "Platform/NetKit/PluginInterface.h"

#include <memory>
#include <vector>

class TestServicePeer
{
public:
    explicit TestServicePeer(uint32_t maxConnections = 8);

    uint16_t GetPort() const { return m_Port; }
    // 127.0.0.1 and the port: the address the engine's peers see this service at.
    NetKit::SystemAddress GetAddress() const;
    NetKit::Peer& GetPeer() { return m_Peer; }
    // Takes every packet that arrived since the last call.
    std::vector<NetKit::Packet> Poll();
    bool Send(const NetKit::BitStream& stream, const NetKit::SystemAddress& target);
    bool Send(std::vector<uint8_t> bytes, const NetKit::SystemAddress& target);

private:
    struct DeliverEverything : NetKit::PluginInterface
    {
        NetKit::PluginReceiveResult OnReceive(NetKit::Packet&) override
        {
            return NetKit::PluginReceiveResult::kDeliver;
        }
    };

    NetKit::Peer m_Peer;
    DeliverEverything m_Plugin;
    uint16_t m_Port = 0;
};
