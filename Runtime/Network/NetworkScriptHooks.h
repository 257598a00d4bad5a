// What the networking subsystem asks of the script runtime: finding RPC methods on script
// components, checking and packing a script call's arguments against the method's
// declaration, unpacking them on arrival and invoking the method, and running a script's
// "OnSerializeNetworkView" and "OnNetworkInstantiate". The script bridge installs the hooks
// when the runtime starts, so networking works without depending on the runtime library.
#pragma once

#include <string>
#include <vector>

class Component;
class DeltaBitPacker;
class NetworkView;
struct NetworkMessageInfo;

namespace NetKit
{
class BitStream;
}

class NetworkScriptHooks
{
public:
    virtual ~NetworkScriptHooks() = default;

    // 1 with the method, 0 when the script has no method of that name, -1 on an error (logged)
    // that ends the search. The component is a script component.
    virtual int FindRPCMethod(Component& script, const char* name, void*& method) = 0;
    // Checks the script call's arguments (a managed argument array, may be null) against the
    // method's parameters and, when write is set, appends them to the stream. Failures are logged.
    virtual bool PackRPCParameters(Component& script, void* method, NetKit::BitStream& stream, void* arguments,
                                   NetworkView& view, bool write) = 0;
    // Reads the method's arguments from the stream and invokes it; false (logged) when the stream
    // does not match the declaration or the method raised an exception.
    virtual bool UnpackAndInvokeRPC(Component& script, void* method, NetKit::BitStream& stream,
                                    const NetworkMessageInfo& info, NetworkView& view) = 0;
    // Whether the stream, from its read position, holds exactly the method's arguments: every
    // one readable, and nothing after the last but the padding of its last byte. Runs nothing.
    virtual bool MatchesRPCArguments(Component& script, void* method, NetKit::BitStream& stream) = 0;
    // Runs the script's "OnSerializeNetworkView" over the packer when its game object is active
    // and it has the method; the managed stream loses the packer afterwards.
    virtual void SerializeScriptState(Component& script, DeltaBitPacker& packer, const NetworkMessageInfo& info) = 0;
    // Runs the script's "OnNetworkInstantiate" when it has one; reports a script component
    // without a script.
    virtual void NetworkInstantiate(Component& script, const NetworkMessageInfo& info) = 0;
};

// Null while the managed runtime is not running.
NetworkScriptHooks* GetNetworkScriptHooks();
void SetNetworkScriptHooks(NetworkScriptHooks* hooks);

// The names of script methods marked as RPC, registered as remote procedures of every live
// network manager; managers made later register them when they are made.
void RegisterScriptRPCName(const char* name);
const std::vector<std::string>& GetScriptRPCNames();
