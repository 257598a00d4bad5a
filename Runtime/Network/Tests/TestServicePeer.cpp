// The stand-in service peer of the networking tests.
#include "Runtime/Network/Tests/TestServicePeer.h"

#include <arpa/inet.h>

// Runs a NetKit peer as a loopback service: construction starts it and stores its port, from which
// GetAddress builds the address to reach it, Poll drains what arrived, and both Send overloads
// send to one target, reliably and in order.
TestServicePeer::TestServicePeer(uint32_t maxConnections)
{
    NetKit::SocketDescriptor socket;
    m_Peer.Startup(maxConnections, 1, socket, 0);
    m_Peer.SetMaximumIncomingConnections(maxConnections);
    m_Peer.AttachPlugin(&m_Plugin);
    m_Port = m_Peer.GetInternalID().port;
}

NetKit::SystemAddress TestServicePeer::GetAddress() const
{
    // The IP is passed in network byte order, the port as the peer reported it.
    return NetKit::SystemAddress(htonl(INADDR_LOOPBACK), m_Port);
}

std::vector<NetKit::Packet> TestServicePeer::Poll()
{
    std::vector<NetKit::Packet> packets;
    // A null packet means the queue is empty.
    while (std::unique_ptr<NetKit::Packet> packet = m_Peer.Receive())
        packets.push_back(*packet);
    return packets;
}

bool TestServicePeer::Send(const NetKit::BitStream& stream, const NetKit::SystemAddress& target)
{
    return m_Peer.Send(stream, NetKit::kHighPriority, NetKit::kReliableOrdered, 0, target, false);
}

bool TestServicePeer::Send(std::vector<uint8_t> bytes, const NetKit::SystemAddress& target)
{
    return m_Peer.Send(bytes.data(), bytes.size(), NetKit::kHighPriority, NetKit::kReliableOrdered, 0, target, false);
}
