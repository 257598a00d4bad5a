// The NAT type detection plug-in: the request to the tester server and the delivery of its answer.
#include "Platform/NetKit/NatTypeDetectionClient.h"

#include "Platform/NetKit/MessageIdentifiers.h"
#include "Platform/NetKit/Packet.h"
#include "Platform/NetKit/Peer.h"

namespace NetKit
{
bool NatTypeDetectionClient::DetectNATType(const SystemAddress& tester)
{
    Peer* peer = GetPeer();
    if (peer == nullptr || !peer->IsConnected(tester))
        return false;
    const uint8_t request = kIDNatTypeDetectionRequest;
    return peer->Send(&request, 1, kHighPriority, kReliableOrdered, 0, tester, false);
}

PluginReceiveResult NatTypeDetectionClient::OnReceive(Packet& packet)
{
    if (packet.data[0] != kIDNatTypeDetectionResult)
        return PluginReceiveResult::kPass;
    return packet.data.size() == 2 ? PluginReceiveResult::kDeliver : PluginReceiveResult::kConsumed;
}
} // namespace NetKit
