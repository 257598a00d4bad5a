// What the networking subsystem asks of the script runtime: finding RPC methods on script
// components, checking and packing a script call's arguments against the method's
// declaration, unpacking them on arrival and invoking the method, and running a script's
// "OnSerializeNetworkView" and "OnNetworkInstantiate". The script bridge installs the hooks
// when the runtime starts, so networking works without depending on the runtime library.
#pragma once

#include <string>
#include <vector>

#include "Runtime/Utilities/HookTable.h"

class Component;
class DeltaBitPacker;
class NetworkView;
struct NetworkMessageInfo;

namespace NetKit
{
class BitStream;
}

struct NetworkScriptHooks : HookTable
{
    NetworkScriptHooks() : HookTable("NetworkScriptHooks") {}

    // 1 with the method, 0 when the script has no method of that name, -1 on an error (logged)
    // that ends the search. The component is a script component.
    Hook<int(Component& script, const char* name, void*& method)> findRPCMethod{*this, "findRPCMethod"};
    // Checks the script call's arguments (a managed argument array, may be null) against the
    // method's parameters and, when write is set, appends them to the stream. Failures are logged.
    Hook<bool(Component& script, void* method, NetKit::BitStream& stream, void* arguments, NetworkView& view,
              bool write)>
        packRPCParameters{*this, "packRPCParameters"};
    // Reads the method's arguments from the stream and invokes it; false (logged) when the stream
    // does not match the declaration or the method raised an exception.
    Hook<bool(Component& script, void* method, NetKit::BitStream& stream, const NetworkMessageInfo& info,
              NetworkView& view)>
        unpackAndInvokeRPC{*this, "unpackAndInvokeRPC"};
    // Whether the stream, from its read position, holds exactly the method's arguments: every
    // one readable, and nothing after the last but the padding of its last byte. Runs nothing.
    Hook<bool(Component& script, void* method, NetKit::BitStream& stream)> matchesRPCArguments{*this,
                                                                                               "matchesRPCArguments"};
    // Runs the script's "OnSerializeNetworkView" over the packer when its game object is active
    // and it has the method; the managed stream loses the packer afterwards.
    Hook<void(Component& script, DeltaBitPacker& packer, const NetworkMessageInfo& info)> serializeScriptState{
        *this, "serializeScriptState"};
    // Runs the script's "OnNetworkInstantiate" when it has one; reports a script component
    // without a script.
    Hook<void(Component& script, const NetworkMessageInfo& info)> networkInstantiate{*this, "networkInstantiate"};
};

// The process-wide table; empty while the managed runtime is not running.
NetworkScriptHooks& GetNetworkScriptHooks();

// Fills every entry with the same-named member function of the bridge, which the caller
// keeps alive until it clears the table.
template <class Implementation> void InstallNetworkScriptHooks(Implementation& bridge)
{
    static Implementation* installed = nullptr;
    installed = &bridge;
    NetworkScriptHooks& hooks = GetNetworkScriptHooks();
    hooks.SetSource(&bridge);
    hooks.findRPCMethod = [](Component& script, const char* name, void*& method) {
        return installed->FindRPCMethod(script, name, method);
    };
    hooks.packRPCParameters = [](Component& script, void* method, NetKit::BitStream& stream, void* arguments,
                                 NetworkView& view, bool write) {
        return installed->PackRPCParameters(script, method, stream, arguments, view, write);
    };
    hooks.unpackAndInvokeRPC = [](Component& script, void* method, NetKit::BitStream& stream,
                                  const NetworkMessageInfo& info, NetworkView& view) {
        return installed->UnpackAndInvokeRPC(script, method, stream, info, view);
    };
    hooks.matchesRPCArguments = [](Component& script, void* method, NetKit::BitStream& stream) {
        return installed->MatchesRPCArguments(script, method, stream);
    };
    hooks.serializeScriptState = [](Component& script, DeltaBitPacker& packer, const NetworkMessageInfo& info) {
        installed->SerializeScriptState(script, packer, info);
    };
    hooks.networkInstantiate = [](Component& script, const NetworkMessageInfo& info) {
        installed->NetworkInstantiate(script, info);
    };
}

// The names of script methods marked as RPC, registered as remote procedures of every live
// network manager; managers made later register them when they are made.
void RegisterScriptRPCName(const char* name);
const std::vector<std::string>& GetScriptRPCNames();
