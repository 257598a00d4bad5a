// The base of the kit's plug-ins: objects attached to a peer that see every message the peer
// receives on a connection before the application does, and may send their own messages.
#pragma once

#include <cstdint>

namespace NetKit
{
class Peer;
struct Packet;

enum class PluginReceiveResult
{
    // Not the plug-in's: the peer goes on as without it.
    kPass,
    // The plug-in took the message; the application does not see it.
    kConsumed,
    // The application gets the (possibly rewritten) packet, whatever its id.
    kDeliver,
};

class PluginInterface
{
public:
    PluginInterface() = default;
    PluginInterface(const PluginInterface&) = delete;
    PluginInterface& operator=(const PluginInterface&) = delete;
    // Leaves the peer it is attached to.
    virtual ~PluginInterface();

    // Called by the peer inside its receive processing; the packet may be changed.
    virtual PluginReceiveResult OnReceive(Packet& packet) = 0;

    Peer* GetPeer() const { return m_Peer; }

private:
    friend class Peer;
    Peer* m_Peer = nullptr;
};
} // namespace NetKit
