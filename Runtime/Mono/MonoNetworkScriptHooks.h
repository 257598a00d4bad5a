// The script runtime's side of remote procedure calls and network serialization: RPC methods
// of script components found by name, their arguments checked against the managed parameter
// types, packed and unpacked, the methods invoked, and "OnSerializeNetworkView" and
// "OnNetworkInstantiate" run with a managed BitStream over the packer. Installed at runtime start.
#pragma once

#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Network/NetworkScriptHooks.h"

class MonoNetworkScriptHooks
{
public:
    int FindRPCMethod(Component& script, const char* name, void*& method);
    bool PackRPCParameters(Component& script, void* method, NetKit::BitStream& stream, void* arguments,
                           NetworkView& view, bool write);
    bool UnpackAndInvokeRPC(Component& script, void* method, NetKit::BitStream& stream, const NetworkMessageInfo& info,
                            NetworkView& view);
    bool MatchesRPCArguments(Component& script, void* method, NetKit::BitStream& stream);
    void SerializeScriptState(Component& script, DeltaBitPacker& packer, const NetworkMessageInfo& info);
    void NetworkInstantiate(Component& script, const NetworkMessageInfo& info);
};

MonoNetworkScriptHooks& GetMonoNetworkScriptHooks();

// The managed BitStream's packer pointer; null when the stream has none.
DeltaBitPacker* GetManagedBitStreamPacker(MonoObject* stream);
