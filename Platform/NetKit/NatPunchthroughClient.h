// The kit's NAT punch-through plug-in: asks a facilitator to bring this peer together with a
// target peer known by its GUID, and opens this end's NAT mapping towards the other end.
#pragma once

#include "Platform/NetKit/NetGUID.h"
#include "Platform/NetKit/PluginInterface.h"
#include "Platform/NetKit/SystemAddress.h"

namespace NetKit
{
class NatPunchthroughClient : public PluginInterface
{
public:
    // Sends the request over the peer's connection to the facilitator. The answer arrives as
    // a packet: punch-through succeeded (its sender being the other end), target not
    // connected or connection to the target lost. False when it could not be sent.
    bool OpenNAT(const NetGUID& target, const SystemAddress& facilitator);

    // Both ends receive the facilitator's connect message; it becomes the succeeded packet.
    // The facilitator's failure answers are delivered as they are.
    PluginReceiveResult OnReceive(Packet& packet) override;
};
} // namespace NetKit
