// The kit's NAT type detection plug-in: asks a tester server what kind of NAT this peer sits
// behind; the answer reaches the application as a packet whose byte 1 is the NAT type
// (1 full cone, 2 address-restricted cone, 3 port-restricted cone, 4 symmetric).
#pragma once

#include "Platform/NetKit/PluginInterface.h"
#include "Platform/NetKit/SystemAddress.h"

namespace NetKit
{
class NatTypeDetectionClient : public PluginInterface
{
public:
    // Sends the request over the peer's connection to the tester; false when it could not be sent.
    bool DetectNATType(const SystemAddress& tester);

    // Delivers the result packet (two bytes; a result of another size is dropped).
    PluginReceiveResult OnReceive(Packet& packet) override;
};
} // namespace NetKit
