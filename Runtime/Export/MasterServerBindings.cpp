// Internal calls of VorixEngine.MasterServer (the master-server interface and its host list
// as HostData objects) and of the NAT punch-through, relay proxy and connection tester
// members of VorixEngine.Network.
#include "Runtime/Export/Generated/KeptInternalCallDeclarations.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StringUtility.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{
// Turns a null managed string into empty text, so the setters and calls below that go through here
// take null as "".
std::string Text(MonoString* managed)
{
    return managed != nullptr ? ManagedStringToString(managed) : std::string();
}

// Gives exactly 1 or 0, the form in which results go back to managed code.
MonoBoolean Bool(bool value)
{
    return value ? 1 : 0;
}

// Mono takes the address of the value for a value-type field, but the object pointer itself for a
// reference field. That is why numbers are passed as &port and strings and arrays directly. A name
// the class lacks is skipped, and that field keeps its initial value.
void SetField(MonoObject* object, MonoClass* klass, const char* name, void* value)
{
    if (MonoClassField* field = mono_class_get_field_from_name(klass, name))
        mono_field_set_value(object, field, value);
}

// mono_object_new allocates a zeroed object without running a constructor, so the fields hold what
// is set below and zero or null otherwise. The field names must match the managed HostData class,
// since a wrong one is skipped without a message.
MonoObject* CreateHostData(MonoClass* klass, const HostDataRecord& record)
{
    MonoObject* host = mono_object_new(mono_domain_get(), klass);
    // Mono copies as many bytes as the managed field is wide, starting at the address it gets. The
    // locals give each int field a full 32 bits to read; the address of a narrower record member
    // would be read past its end.
    int32_t useNat = record.useNat, connected = record.connectedPlayers, limit = record.playerLimit, port = record.port;
    MonoBoolean passwordProtected = Bool(record.passwordProtected);
    // One managed string per address of the host. A record without addresses gives an array of
    // length 0, not null.
    MonoArray* ips = mono_array_new(mono_domain_get(), mono_get_string_class(), record.ip.size());
    for (size_t i = 0; i < record.ip.size(); ++i)
        mono_array_setref(ips, i, CreateManagedString(record.ip[i]));
    SetField(host, klass, "m_Nat", &useNat);
    SetField(host, klass, "m_GameType", CreateManagedString(record.gameType));
    SetField(host, klass, "m_GameName", CreateManagedString(record.gameName));
    SetField(host, klass, "m_ConnectedPlayers", &connected);
    SetField(host, klass, "m_PlayerLimit", &limit);
    SetField(host, klass, "m_IP", ips);
    SetField(host, klass, "m_Port", &port);
    SetField(host, klass, "m_PasswordProtected", &passwordProtected);
    SetField(host, klass, "m_Comment", CreateManagedString(record.comment));
    SetField(host, klass, "m_GUID", CreateManagedString(record.guid));
    return host;
}

// Text into a copy of the endpoint; unreadable text leaves the endpoint as it was, logged.
NetKit::SystemAddress ParsedEndpoint(MonoString* value, NetKit::SystemAddress endpoint)
{
    // The endpoint came in by value, so parsing changes the local copy and the manager sees a new
    // address only when the caller passes the result to a setter. After a failed parse the caller
    // sets the old value again.
    const std::string text = Text(value);
    if (!NetworkManager::ParseEndpoint(text, endpoint))
        ErrorString(FormatToString("Cannot read the address %s", text.c_str()));
    return endpoint;
}
} // namespace

// MasterServer -----------------------------------------------------------------------------

MonoString* MasterServer_get_ipAddress()
{
    return CreateManagedString(GetMasterServerInterface().GetIPAddress());
}

void MasterServer_set_ipAddress(MonoString* value)
{
    GetMasterServerInterface().SetIPAddress(Text(value));
}

int32_t MasterServer_get_port()
{
    return GetMasterServerInterface().GetPort();
}

void MasterServer_set_port(int32_t value)
{
    // The value is passed on as a full int; the facilitator, tester and proxy port setters further
    // down narrow theirs to 16 bits first.
    GetMasterServerInterface().SetPort(value);
}

int32_t MasterServer_get_updateRate()
{
    return GetMasterServerInterface().GetUpdateRate();
}

void MasterServer_set_updateRate(int32_t value)
{
    GetMasterServerInterface().SetUpdateRate(value);
}

MonoBoolean MasterServer_get_dedicatedServer()
{
    return Bool(GetMasterServerInterface().GetDedicatedServer());
}

void MasterServer_set_dedicatedServer(MonoBoolean value)
{
    GetMasterServerInterface().SetDedicatedServer(value != 0);
}

void MasterServer_RequestHostList(MonoString* gameTypeName)
{
    // Nothing is returned here. Scripts read the hosts through MasterServer_PollHostList, which
    // shows what the interface's list holds at that moment.
    GetMasterServerInterface().QueryHostList(Text(gameTypeName));
}

MonoArray* MasterServer_PollHostList()
{
    // A copy: creating managed objects may run a collection, and nothing below changes the list.
    const std::vector<HostDataRecord> hosts = GetMasterServerInterface().GetHostList();
    MonoClass* klass = GetMonoManager().GetCommonClasses().hostData;
    // An empty host list gives an array of length 0, so scripts can loop over the result without a
    // null check.
    MonoArray* array = mono_array_new(mono_domain_get(), klass, hosts.size());
    // Each object is stored in the array as soon as it is made, which keeps it reachable while the
    // next ones are allocated. mono_array_setref also tells the collector about the stored
    // reference.
    for (size_t i = 0; i < hosts.size(); ++i)
        mono_array_setref(array, i, CreateHostData(klass, hosts[i]));
    return array;
}

void MasterServer_RegisterHost(MonoString* gameTypeName, MonoString* gameName, MonoString* comment)
{
    // Null arguments arrive as empty text, so a script may leave out the comment.
    GetMasterServerInterface().RegisterHost(Text(gameTypeName), Text(gameName), Text(comment));
}

void MasterServer_UnregisterHost()
{
    GetMasterServerInterface().UnregisterHost();
}

void MasterServer_ClearHostList()
{
    GetMasterServerInterface().ClearHostList();
}

// Network: NAT punch-through, relay proxy, connection tester -------------------------------

int32_t Network_Internal_ConnectToGuid(MonoString* guid, MonoString* password)
{
    // Decimal digits up to the first other character; no digits give GUID 0.
    NetKit::NetGUID target;
    // The temporary string lives until the end of this statement, long enough for strtoull to read
    // it. "12ab" gives 12, and a number too large for 64 bits gives the largest unsigned long
    // long.
    target.g = std::strtoull(Text(guid).c_str(), nullptr, 10);
    return GetNetworkManager().ConnectToGuid(target, Text(password));
}

int32_t Network_TestConnection(MonoBoolean forceTest)
{
    // The first argument tells the two tests apart: false here, true in Network_TestConnectionNAT.
    // That one also always passes true as the second argument, where this one passes the script's
    // choice.
    return GetNetworkManager().TestConnection(false, forceTest != 0);
}

int32_t Network_TestConnectionNAT()
{
    return GetNetworkManager().TestConnection(true, true);
}

MonoBoolean Network_get_useNat()
{
    return Bool(GetNetworkManager().GetUseNat());
}

void Network_set_useNat(MonoBoolean value)
{
    GetNetworkManager().SetUseNat(value != 0);
}

MonoString* Network_get_natFacilitatorIP()
{
    // The result is the address text, a colon and the port in decimal, unlike the tester and proxy
    // getters below, which return what ToString(false) gives.
    return CreateManagedString(GetNetworkManager().GetFacilitatorAddress(true).ToString(false) + ":" +
                               std::to_string(GetNetworkManager().GetFacilitatorAddress(false).port));
}

void Network_set_natFacilitatorIP(MonoString* value)
{
    NetworkManager& manager = GetNetworkManager();
    // The present endpoint is the starting point for parsing, because the manager takes address
    // and port together as one value.
    manager.SetFacilitatorAddress(ParsedEndpoint(value, manager.GetFacilitatorAddress(false)));
}

int32_t Network_get_natFacilitatorPort()
{
    return GetNetworkManager().GetFacilitatorAddress(true).port;
}

void Network_set_natFacilitatorPort(int32_t value)
{
    NetworkManager& manager = GetNetworkManager();
    // Reads the whole endpoint, changes its port and writes it back, so the address part survives.
    NetKit::SystemAddress address = manager.GetFacilitatorAddress(false);
    // Keeps the low 16 bits: 65537 becomes 1 and -1 becomes 65535.
    address.port = static_cast<uint16_t>(value);
    manager.SetFacilitatorAddress(address);
}

MonoString* Network_get_connectionTesterIP()
{
    return CreateManagedString(GetNetworkManager().GetConnectionTesterAddress().ToString(false));
}

void Network_set_connectionTesterIP(MonoString* value)
{
    NetworkManager& manager = GetNetworkManager();
    const NetKit::SystemAddress address = ParsedEndpoint(value, manager.GetConnectionTesterAddress());
    // This setter takes the port as a separate argument, so the port of the parsed endpoint is
    // handed over again beside it.
    manager.SetConnectionTesterAddress(address, address.port);
}

int32_t Network_get_connectionTesterPort()
{
    return GetNetworkManager().GetConnectionTesterAddress().port;
}

void Network_set_connectionTesterPort(int32_t value)
{
    NetworkManager& manager = GetNetworkManager();
    // The address passed here still carries its old port; the new one goes in the second argument,
    // cut to its low 16 bits.
    manager.SetConnectionTesterAddress(manager.GetConnectionTesterAddress(), static_cast<uint16_t>(value));
}

MonoString* Network_get_proxyIP()
{
    return CreateManagedString(GetNetworkManager().GetProxyAddress().ToString(false));
}

void Network_set_proxyIP(MonoString* value)
{
    NetworkManager& manager = GetNetworkManager();
    // Unreadable text sets the present proxy address again, after ParsedEndpoint has logged it.
    manager.SetProxyAddress(ParsedEndpoint(value, manager.GetProxyAddress()));
}

int32_t Network_get_proxyPort()
{
    return GetNetworkManager().GetProxyAddress().port;
}

void Network_set_proxyPort(int32_t value)
{
    NetworkManager& manager = GetNetworkManager();
    NetKit::SystemAddress address = manager.GetProxyAddress();
    // Only the port changes, cut to 16 bits as for the facilitator; the rest of the proxy address
    // is written back as read.
    address.port = static_cast<uint16_t>(value);
    manager.SetProxyAddress(address);
}

MonoBoolean Network_get_useProxy()
{
    return Bool(GetNetworkManager().GetUseProxy());
}

void Network_set_useProxy(MonoBoolean value)
{
    GetNetworkManager().SetUseProxy(value != 0);
}

MonoString* Network_get_proxyPassword()
{
    return CreateManagedString(GetNetworkManager().GetProxyPassword());
}

void Network_set_proxyPassword(MonoString* value)
{
    // A null password is stored as an empty one.
    GetNetworkManager().SetProxyPassword(Text(value));
}
