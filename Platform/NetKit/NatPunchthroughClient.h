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
    // Forgets the punch-through that OpenNAT started.
    void Cancel() { m_Pending = false; }
    // The facilitator this peer is registered with as a target of punch-throughs (a server's);
    // unassigned when none.
    void SetTargetFacilitator(const SystemAddress& facilitator) { m_TargetFacilitator = facilitator; }

    // The facilitator's connect message becomes the succeeded packet, at both ends. This end
    // takes it only from the facilitator: as the asking end only once, for the target it
    // asked for while the request is pending; as the target only from the facilitator it is
    // registered with. Any other connect message is handed on unchanged, for the application
    // to refuse. The facilitator's failure answers are delivered as they are.
    PluginReceiveResult OnReceive(Packet& packet) override;

private:
    NetGUID m_Target;
    SystemAddress m_Facilitator;
    bool m_Pending = false;
    SystemAddress m_TargetFacilitator;
};
} // namespace NetKit
