// The NAT punch-through plug-in: the request to the facilitator, and the turn of the
// facilitator's connect message into an unconnected datagram to the other end (which opens
// this end's mapping) and a succeeded packet for the application. Only the facilitator may
// send that message, since it names the address this peer then talks to.
#include "Platform/NetKit/NatPunchthroughClient.h"

#include "Platform/NetKit/BitStream.h"
#include "Platform/NetKit/MessageIdentifiers.h"
#include "Platform/NetKit/Packet.h"
#include "Platform/NetKit/Peer.h"

namespace NetKit
{
namespace
{
// Id, GUID, the 6-byte address and the flag.
constexpr size_t kConnectLength = 1 + 8 + 6 + 1;
} // namespace

bool NatPunchthroughClient::OpenNAT(const NetGUID& target, const SystemAddress& facilitator)
{
    Peer* peer = GetPeer();
    if (peer == nullptr || !peer->IsConnected(facilitator))
        return false;
    BitStream request;
    request.Write(static_cast<uint8_t>(kIDNatPunchthroughRequest));
    request.Write(target.g);
    if (!peer->Send(request, kHighPriority, kReliableOrdered, 0, facilitator, false))
        return false;
    m_Target = target;
    m_Facilitator = facilitator;
    m_Pending = true;
    return true;
}

PluginReceiveResult NatPunchthroughClient::OnReceive(Packet& packet)
{
    // The facilitator's failure answers go to the application as they are; one for the
    // pending target ends the punch-through.
    if (packet.data[0] == kIDNatTargetNotConnected || packet.data[0] == kIDNatConnectionToTargetLost)
    {
        if (m_Pending && packet.systemAddress == m_Facilitator)
            m_Pending = false;
        return PluginReceiveResult::kDeliver;
    }
    if (packet.data[0] != kIDNatConnect)
        return PluginReceiveResult::kPass;
    if (packet.data.size() != kConnectLength)
        return PluginReceiveResult::kConsumed;
    BitStream stream(packet.data.data(), packet.data.size());
    uint8_t id = 0, asked = 0;
    NetGUID other;
    SystemAddress address;
    stream.Read(id);
    stream.Read(other.g);
    ReadSystemAddress(stream, address);
    stream.Read(asked);
    if (asked > 1)
        return PluginReceiveResult::kConsumed;
    const bool expected = asked == 1
                              ? m_Pending && packet.systemAddress == m_Facilitator && other == m_Target
                              : !m_TargetFacilitator.IsUnassigned() && packet.systemAddress == m_TargetFacilitator;
    if (!expected)
        return PluginReceiveResult::kDeliver;
    if (asked == 1)
        m_Pending = false;
    // The datagram is dropped by the other end; its passage through the router is what counts.
    GetPeer()->Ping(address.ToString(false).c_str(), address.port, false);
    packet.systemAddress = address;
    packet.guid = other;
    packet.data = {kIDNatPunchthroughSucceeded, asked};
    return PluginReceiveResult::kDeliver;
}
} // namespace NetKit
