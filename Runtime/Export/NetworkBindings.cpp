// Internal calls of the networking classes: VorixEngine.Network, NetworkView, BitStream,
// NetworkViewID and NetworkPlayer. Each reads or writes the network manager or a network
// view, or calls one operation of the networking subsystem.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Export/Generated/KeptInternalCallDeclarations.h"
#include "Runtime/Export/ScriptObjectConversion.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoNetworkScriptHooks.h"
#include "Runtime/Network/DeltaBitPacker.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkUtilities.h"
#include "Runtime/Network/NetworkView.h"

#include <cstdint>
#include <string>
#include <vector>

namespace
{
// Connects managed networking calls to three native targets: a NetworkView found from its managed
// object, the DeltaBitPacker behind a managed bit stream, and the network manager that holds the
// connection state. The small helpers here do the shared conversions of views, packers, strings
// and booleans, and the bindings below them mostly forward their arguments. The stream functions
// serve both directions with one call: the packer takes the caller's value when writing and
// replaces it when reading. Structs such as view IDs and vectors mostly travel through pointers to
// the caller's storage.
NetworkView& View(MonoObject* self)
{
    return *ScriptObjectTo<NetworkView>(self);
}

// The packer of the managed stream; a stream without one raises NullReferenceException.
DeltaBitPacker& Packer(MonoObject* self)
{
    DeltaBitPacker* packer = GetManagedBitStreamPacker(self);
    if (packer == nullptr)
        RaiseNullReferenceException();
    // The dereference relies on the raise above not returning, so callers of Packer can use the
    // reference without a check.
    return *packer;
}

// A null managed string becomes an empty one, so the bindings that use this helper don't tell null
// and empty apart. A null password, for example, reaches Connect as an empty string.
std::string Text(MonoString* managed)
{
    return managed != nullptr ? ManagedStringToString(managed) : std::string();
}

MonoBoolean Bool(bool value)
{
    return value ? 1 : 0;
}
} // namespace

// NetworkView ------------------------------------------------------------------------------

void NetworkView_Internal_RPC(MonoObject* view, MonoString* name, int32_t mode, MonoArray* args)
{
    // The converted name is a temporary that lasts until the call returns. The managed argument
    // array is passed on as it is, and mode is not checked here.
    View(view).RPC(Text(name).c_str(), mode, args);
}

void NetworkView_Internal_RPC_Target(MonoObject* view, MonoString* name, int32_t target, MonoArray* args)
{
    // Same path as the call above, but the third argument names one player instead of a mode.
    View(view).RPCToPlayer(Text(name).c_str(), target, args);
}

MonoObject* NetworkView_get_observed(MonoObject* self)
{
    return GetOrCreateManagedWrapper(View(self).GetObserved());
}

void NetworkView_set_observed(MonoObject* self, MonoObject* value)
{
    // The OrNull conversion hands a null value on to SetObserved instead of raising, while a self
    // that cannot be converted is still handled by View.
    View(self).SetObserved(ScriptObjectToOrNull<Component>(value));
}

int32_t NetworkView_get_stateSynchronization(MonoObject* self)
{
    return View(self).GetStateSynchronization();
}

void NetworkView_set_stateSynchronization(MonoObject* self, int32_t value)
{
    View(self).SetStateSynchronization(value);
}

void NetworkView_Internal_GetViewID(MonoObject* self, NetworkViewID* viewID)
{
    *viewID = View(self).GetViewID();
}

void NetworkView_INTERNAL_CALL_Internal_SetViewID(MonoObject* self, const NetworkViewID* viewID)
{
    // The ID is read through the pointer without a null check, so the managed side must pass the
    // address of a real struct.
    View(self).SetViewID(*viewID);
}

int32_t NetworkView_get_group(MonoObject* self)
{
    return View(self).GetGroup();
}

void NetworkView_set_group(MonoObject* self, int32_t value)
{
    View(self).SetGroup(value);
}

MonoBoolean NetworkView_SetScope(MonoObject* self, int32_t player, MonoBoolean relevancy)
{
    return Bool(View(self).SetScope(player, relevancy != 0));
}

MonoObject* NetworkView_INTERNAL_CALL_Find(const NetworkViewID* viewID)
{
    // The lookup goes from ID to native view through the manager, and the result is returned as
    // the view's managed object.
    return GetOrCreateManagedWrapper(GetNetworkManager().ViewIDToNetworkView(*viewID));
}

// BitStream --------------------------------------------------------------------------------

void BitStream_Serializeb(MonoObject* self, int32_t* value)
{
    // The managed side passes the boolean as a 32-bit integer, while the packer needs a bool it
    // can change. The local carries it in both directions, and the value stored back is always 0
    // or 1: an input of 5 is packed as true and, if the packer leaves the flag alone, comes back
    // as 1.
    bool flag = *value != 0;
    Packer(self).SerializeBool(flag);
    *value = flag ? 1 : 0;
}

void BitStream_Serializec(MonoObject* self, uint16_t* value)
{
    // Only the low byte of the 16-bit character goes through the packer. Writing 0x20AC, for
    // example, sends 0xAC.
    char low = static_cast<char>(*value & 0xFF);
    DeltaBitPacker& packer = Packer(self);
    packer.SerializeChar(low);
    // When reading, the received byte replaces the low half and the caller's high byte stays:
    // 0x2041 with 0xAC received gives 0x20AC. The cast to uint8_t is needed because a signed char
    // of 0xAC would widen to a negative number and set the high byte to 0xFF. When writing, the
    // caller's value is left alone.
    if (packer.IsReading())
        *value = static_cast<uint16_t>((*value & 0xFF00) | static_cast<uint8_t>(low));
}

void BitStream_Serializes(MonoObject* self, int16_t* value)
{
    // The packer gets a reference to the caller's own variable, so a read lands there directly and
    // needs no copy back. The int, float and view ID versions work the same way.
    Packer(self).SerializeShort(*value);
}

void BitStream_Serializei(MonoObject* self, int32_t* value)
{
    Packer(self).SerializeInt(*value);
}

void BitStream_Serializef(MonoObject* self, float* value, float maxDelta)
{
    Packer(self).SerializeFloat(*value, maxDelta);
}

void BitStream_INTERNAL_CALL_Serializeq(MonoObject* self, Quaternionf* value, float maxDelta)
{
    // The packer works on a plain float array, so the components are copied out and back. The
    // order x, y, z, w must match in both places, and on both ends of the connection.
    float q[4] = {value->x, value->y, value->z, value->w};
    Packer(self).SerializeQuaternion(q, maxDelta);
    *value = Quaternionf(q[0], q[1], q[2], q[3]);
}

void BitStream_INTERNAL_CALL_Serializev(MonoObject* self, Vector3f* value, float maxDelta)
{
    // Copied through an array like the quaternion, with three components. The write back happens
    // in both directions, so when writing it stores whatever the packer left in the array.
    float v[3] = {value->x, value->y, value->z};
    Packer(self).SerializeVector3(v, maxDelta);
    *value = Vector3f(v[0], v[1], v[2]);
}

void BitStream_INTERNAL_CALL_Serializen(MonoObject* self, NetworkViewID* value)
{
    Packer(self).SerializeViewID(*value);
}

void BitStream_Serialize(MonoObject* self, MonoString** value)
{
    DeltaBitPacker& packer = Packer(self);
    // A reading stream ignores the caller's old string, so it is not converted. When writing, a
    // null string is packed as an empty one.
    std::string text = packer.IsReading() ? std::string() : Text(*value);
    packer.SerializeString(text);
    // A new managed string is made only after a read. A writer's reference is untouched, so a null
    // stays null on the sending side although an empty string was packed.
    if (packer.IsReading())
        *value = CreateManagedString(text);
}

MonoBoolean BitStream_get_isReading(MonoObject* self)
{
    return Bool(Packer(self).IsReading());
}

MonoBoolean BitStream_get_isWriting(MonoObject* self)
{
    // Derived from the reading flag, so a stream reports exactly one of the two directions.
    return Bool(!Packer(self).IsReading());
}

// NetworkViewID ----------------------------------------------------------------------------

NetworkViewID NetworkViewID_get_unassigned()
{
    return NetworkViewID::GetUnassigned();
}

MonoBoolean NetworkViewID_INTERNAL_CALL_Internal_IsMine(const NetworkViewID* value)
{
    return Bool(GetNetworkManager().IsViewIDMine(*value));
}

void NetworkViewID_INTERNAL_CALL_Internal_GetOwner(const NetworkViewID* value, int32_t* player)
{
    *player = GetNetworkManager().FindOwner(*value);
}

MonoString* NetworkViewID_INTERNAL_CALL_Internal_GetString(const NetworkViewID* value)
{
    return CreateManagedString(value->ToString());
}

MonoBoolean NetworkViewID_INTERNAL_CALL_Internal_Compare(const NetworkViewID* lhs, const NetworkViewID* rhs)
{
    return Bool(*lhs == *rhs);
}

// NetworkPlayer ----------------------------------------------------------------------------

MonoString* NetworkPlayer_Internal_GetIPAddress(int32_t index)
{
    return CreateManagedString(GetNetworkManager().GetIPAddress(index));
}

int32_t NetworkPlayer_Internal_GetPort(int32_t index)
{
    return GetNetworkManager().GetPort(index);
}

MonoString* NetworkPlayer_Internal_GetExternalIP()
{
    return CreateManagedString(GetNetworkManager().GetExternalIP());
}

int32_t NetworkPlayer_Internal_GetExternalPort()
{
    return GetNetworkManager().GetExternalPort();
}

MonoObject* GameObject_get_networkView(MonoObject* self)
{
    // The component is looked up on the game object itself; the Component version below first goes
    // from the component to its game object.
    return ComponentOfClassWrapper(*ScriptObjectTo<GameObject>(self), ClassID::NetworkView);
}

MonoObject* Component_get_networkView(MonoObject* self)
{
    return ComponentOfClassWrapper(ScriptComponentGameObject(self), ClassID::NetworkView);
}

MonoString* NetworkPlayer_Internal_GetLocalIP()
{
    return CreateManagedString(GetLocalIP());
}

MonoBoolean Network_HavePublicAddress()
{
    return HavePublicAddress();
}

int32_t NetworkPlayer_Internal_GetLocalPort()
{
    return GetNetworkManager().GetLocalPort();
}

int32_t NetworkPlayer_Internal_GetPlayerIndex()
{
    // Takes no index: it returns the local player's ID, from the same manager call as
    // Network_Internal_GetPlayer.
    return GetNetworkManager().GetPlayerID();
}

MonoString* NetworkPlayer_Internal_GetGUID(int32_t index)
{
    return CreateManagedString(GetNetworkManager().GetGUID(index));
}

MonoString* NetworkPlayer_Internal_GetLocalGUID()
{
    return CreateManagedString(GetNetworkManager().GetLocalGUID());
}

// Network ----------------------------------------------------------------------------------

int32_t Network_InitializeServer(int32_t connections, int32_t listenPort, MonoBoolean useNat)
{
    return GetNetworkManager().InitializeServer(connections, listenPort, useNat != 0);
}

int32_t Network_Internal_InitializeServerDeprecated(int32_t connections, int32_t listenPort)
{
    // The older signature has no NAT argument, so it always starts the server with NAT use off.
    return GetNetworkManager().InitializeServer(connections, listenPort, false);
}

void Network_InitializeSecurity()
{
    GetNetworkManager().InitializeSecurity();
}

int32_t Network_Internal_ConnectToSingleIP(MonoString* ip, int32_t remotePort, int32_t localPort, MonoString* password)
{
    // Passing a single string selects the one-host form of Connect; the function below passes a
    // list instead. Null address and password both arrive as empty strings.
    return GetNetworkManager().Connect(Text(ip), remotePort, localPort, Text(password));
}

int32_t Network_Internal_ConnectToIPs(MonoArray* ips, int32_t remotePort, int32_t localPort, MonoString* password)
{
    std::vector<std::string> hosts;
    // A null array counts as length 0, so Connect is called with an empty host list. Null elements
    // are kept as empty strings, which leaves the positions in the list unchanged.
    const uintptr_t count = ips != nullptr ? mono_array_length(ips) : 0;
    for (uintptr_t i = 0; i < count; ++i)
        hosts.push_back(Text(mono_array_get(ips, MonoString*, i)));
    return GetNetworkManager().Connect(hosts, remotePort, localPort, Text(password));
}

void Network_Disconnect(int32_t timeout)
{
    // Scripts choose only the timeout; the second argument is fixed to true.
    GetNetworkManager().Disconnect(timeout, true);
}

void Network_CloseConnection(int32_t target, MonoBoolean sendDisconnectionNotification)
{
    GetNetworkManager().CloseConnection(target, sendDisconnectionNotification != 0);
}

MonoArray* Network_get_connections()
{
    // The local vector keeps the player numbers alive while the managed array is made from its
    // buffer. Each int serves as one networkPlayer element, so that managed struct must keep the
    // layout of a single int.
    const std::vector<int> players = GetNetworkManager().GetConnections();
    return CreateManagedArrayFromBuffer(players.data(), players.size(),
                                        GetMonoManagerPtr()->GetCommonClasses().networkPlayer);
}

int32_t Network_Internal_GetPlayer()
{
    return GetNetworkManager().GetPlayerID();
}

void Network_Internal_AllocateViewID(NetworkViewID* viewID)
{
    *viewID = GetNetworkManager().AllocateViewID();
}

MonoObject* Network_INTERNAL_CALL_Instantiate(MonoObject* prefab, const Vector3f* position, const Quaternionf* rotation,
                                              int32_t group)
{
    // The prefab is converted with the OrNull form, so a null reference is passed to the manager
    // rather than raised here. Position and rotation are read through their pointers unchecked.
    return GetOrCreateManagedWrapper(
        GetNetworkManager().Instantiate(ScriptObjectToObjectOrNull(prefab), *position, *rotation, group));
}

void Network_INTERNAL_CALL_Destroy(const NetworkViewID* viewID)
{
    GetNetworkManager().Destroy(*viewID);
}

void Network_DestroyPlayerObjects(int32_t player)
{
    GetNetworkManager().DestroyPlayerObjects(player);
}

void Network_INTERNAL_CALL_Internal_RemoveRPCs(int32_t player, const NetworkViewID* viewID, uint32_t channelMask)
{
    // The player, view and channel mask are passed through unchanged; how they combine is decided
    // in the manager.
    GetNetworkManager().RemoveRPCs(player, *viewID, channelMask);
}

void Network_SetLevelPrefix(int32_t prefix)
{
    GetNetworkManager().SetLevelPrefix(prefix);
}

int32_t Network_GetLastPing(int32_t player)
{
    return GetNetworkManager().GetLastPing(player);
}

int32_t Network_GetAveragePing(int32_t player)
{
    return GetNetworkManager().GetAveragePing(player);
}

void Network_Internal_SetSendingGlobal(int32_t group, MonoBoolean enabled)
{
    // This overload applies to a group without naming a player. The group is cut to its low 8 bits
    // first, so 256 becomes 0, 257 becomes 1 and -1 becomes 255.
    GetNetworkManager().SetSendingEnabled(group & 0xFF, enabled != 0);
}

void Network_Internal_SetSendingSpecific(int32_t player, int32_t group, MonoBoolean enabled)
{
    // Adding the player selects the three-argument overload. Unlike the global form, the group is
    // passed on without a mask.
    GetNetworkManager().SetSendingEnabled(player, group, enabled != 0);
}

void Network_SetReceivingEnabled(int32_t player, int32_t group, MonoBoolean enabled)
{
    GetNetworkManager().SetReceivingEnabled(player, group, enabled != 0);
}

void Network_Internal_GetTime(double* time)
{
    *time = GetNetworkManager().GetTime();
}

MonoString* Network_get_incomingPassword()
{
    return CreateManagedString(GetNetworkManager().GetIncomingPassword());
}

void Network_set_incomingPassword(MonoString* value)
{
    // Setting null stores an empty password, so scripts can clear it either way.
    GetNetworkManager().SetIncomingPassword(Text(value));
}

int32_t Network_get_logLevel()
{
    return GetNetworkManager().GetDebugLevel();
}

void Network_set_logLevel(int32_t value)
{
    // The level that scripts call logLevel is the manager's debug level, and the number is not
    // range-checked here.
    GetNetworkManager().SetDebugLevel(value);
}

MonoBoolean Network_get_isClient()
{
    return Bool(GetNetworkManager().IsClient());
}

MonoBoolean Network_get_isServer()
{
    return Bool(GetNetworkManager().IsServer());
}

int32_t Network_get_peerType()
{
    return GetNetworkManager().GetPeerType();
}

float Network_get_sendRate()
{
    return GetNetworkManager().GetSendRate();
}

void Network_set_sendRate(float value)
{
    GetNetworkManager().SetSendRate(value);
}

MonoBoolean Network_get_isMessageQueueRunning()
{
    return Bool(GetNetworkManager().GetMessageQueueRunning());
}

void Network_set_isMessageQueueRunning(MonoBoolean value)
{
    // Any nonzero managed value counts as true, as in the other boolean setters.
    GetNetworkManager().SetMessageQueueRunning(value != 0);
}

int32_t Network_get_minimumAllocatableViewIDs()
{
    return GetNetworkManager().GetMinimumAllocatableViewIDs();
}

void Network_set_minimumAllocatableViewIDs(int32_t value)
{
    GetNetworkManager().SetMinimumAllocatableViewIDs(value);
}

int32_t Network_get_maxConnections()
{
    return GetNetworkManager().GetMaxConnections();
}

void Network_set_maxConnections(int32_t value)
{
    GetNetworkManager().SetMaxConnections(value);
}
