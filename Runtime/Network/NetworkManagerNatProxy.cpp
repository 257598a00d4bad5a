// The network manager's NAT and proxy family: the NAT facilitator and punch-through, the
// relay proxy on both sides, the master-server redirect and the connection tester.
#include "Runtime/Network/NetworkManager.h"

#include "Platform/NetKit/MessageIdentifiers.h"
#include "Platform/NetKit/NatPunchthroughClient.h"
#include "Platform/NetKit/Peer.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/CloneObject.h"
#include "Runtime/Network/ConnectionTester.h"
#include "Runtime/Network/DeltaBitPacker.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkEnums.h"
#include "Runtime/Network/NetworkManagerInternals.h"
#include "Runtime/Network/NetworkScriptHooks.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StringUtility.h"

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstring>

using namespace NetworkManagerInternals;

// Connects players who cannot reach each other directly, either by NAT punch-through or through a
// relay proxy, and follows the master server to new addresses. A client's path starts in
// ConnectToGuid, which contacts the facilitator; HandleConnectionAccepted then requests the
// punch-through, and HandleNatPunchthroughSucceeded or HandleNatFailure ends it. A server using
// the proxy asks for a relay port and unpacks its clients' messages in ReceiveRelayedMessage. The
// handlers work on the packet in m_Packet, and LoadPacketPastID must run before they read its
// fields from m_BitStream. Connect calls merely start an attempt, whose result arrives as a later
// packet.
bool NetworkManager::ResolveDefaultHost(const char* host, NetKit::SystemAddress& address)
{
    // Resolved into a temporary so that a failure leaves the caller's address as it was. On
    // success just the binary address is copied, which keeps the port already set.
    NetKit::SystemAddress resolved;
    if (!resolved.SetBinaryAddress(host))
        return false;
    address.binaryAddress = resolved.binaryAddress;
    return true;
}

bool NetworkManager::ParseEndpoint(const std::string& text, NetKit::SystemAddress& endpoint)
{
    std::string host = text;
    NetKit::SystemAddress parsed = endpoint;
    const size_t colon = text.rfind(':');
    if (colon != std::string::npos)
    {
        const std::string portText = text.substr(colon + 1);
        // At most five digits and nothing else, so std::stoul can neither throw nor overflow.
        // "99999" gets through here and is refused by the range test below.
        if (portText.empty() || portText.size() > 5 || portText.find_first_not_of("0123456789") != std::string::npos)
            return false;
        const unsigned long port = std::stoul(portText);
        if (port > 0xFFFF)
            return false;
        parsed.port = static_cast<uint16_t>(port);
        host = text.substr(0, colon);
    }
    if (host == "localhost")
        host = "127.0.0.1";
    // An empty host, as in ":80", is refused here.
    if (host.empty() || !parsed.SetBinaryAddress(host.c_str()))
        return false;
    endpoint = parsed;
    return true;
}

// The early return keeps the plugin from being attached or detached twice in a row.
void NetworkManager::SetUseNat(bool useNat)
{
    if (m_UseNat == useNat)
        return;
    m_UseNat = useNat;
    if (useNat)
        m_Peer->AttachPlugin(m_NatPunchthrough.get());
    else
        m_Peer->DetachPlugin(m_NatPunchthrough.get());
}

// A binary address of 0 means not yet resolved. With resolve set, the default host is looked up
// once and kept in the member. If that fails, the error is logged and the address is still
// returned with 0, so callers have to expect it.
NetKit::SystemAddress NetworkManager::GetFacilitatorAddress(bool resolve)
{
    if (resolve && m_FacilitatorAddress.binaryAddress == 0 &&
        !ResolveDefaultHost(kDefaultFacilitatorHost, m_FacilitatorAddress))
        ErrorString("Cannot resolve facilitator address, make sure you are connected to the internet before "
                    "attempting operations which require access to the facilitator (like connection testing) or set "
                    "the address to something accessible to you.");
    return m_FacilitatorAddress;
}

// Looks up the default proxy only if no address is set. A failure is logged but not returned, and
// the caller goes on.
void NetworkManager::ResolveProxyAddress()
{
    if (m_ProxyAddress.binaryAddress == 0 && !ResolveDefaultHost(kDefaultProxyHost, m_ProxyAddress))
        ErrorString("Cannot resolve proxy address, make sure you are connected to the internet before connecting to a "
                    "server.");
}

// Makes the facilitator the target of the punch-through plugin and connects to it if there is no
// connection yet.
void NetworkManager::RegisterWithFacilitator()
{
    // Clients reach this server through the facilitator, which alone may announce them.
    if (m_Peer->IsConnected(m_FacilitatorAddress))
    {
        m_NatPunchthrough->SetTargetFacilitator(m_FacilitatorAddress);
        return;
    }
    if (m_FacilitatorAddress.binaryAddress == 0 && !ResolveDefaultHost(kDefaultFacilitatorHost, m_FacilitatorAddress))
        ErrorString("Cannot resolve facilitator address, make sure you are connected to the internet before "
                    "initializing the server with NAT punchthrough enabled");
    m_NatPunchthrough->SetTargetFacilitator(m_FacilitatorAddress);
    // ToString(false) leaves out the port, which Connect takes as a separate argument.
    const std::string host = m_FacilitatorAddress.ToString(false);
    if (!m_Peer->Connect(host.c_str(), m_FacilitatorAddress.port, nullptr, 0, 0, 12, 500, 0))
        ErrorString("Failed to connect to NAT facilitator\n");
}

// Tells the dispatch loop how to go on: it continues if a new attempt could be started and ends
// for this frame if not.
NetworkManager::DispatchResult NetworkManager::ReconnectToFacilitator()
{
    const std::string host = m_FacilitatorAddress.ToString(false);
    if (m_Peer->Connect(host.c_str(), m_FacilitatorAddress.port, nullptr, 0, 0, 12, 500, 0))
    {
        LogString("Connection lost to NAT facilitator, reconnecting.\n");
        return DispatchResult::kContinue;
    }
    ErrorString(
        FormatToString("Failed to reconnect to NAT facilitator at %s\n", m_FacilitatorAddress.ToString().c_str()));
    return DispatchResult::kEndFrameLoop;
}

// Starts a connection to a server known by its GUID. kNoError means that the request to the
// facilitator is on its way, not that the server has been reached; later failures are reported
// through the failedToConnect message.
int NetworkManager::ConnectToGuid(const NetKit::NetGUID& guid, const std::string& password)
{
    m_UseNat = true;
    // Kept across Disconnect and put back, so that the value set before this call still applies
    // when HandleNatPunchthroughSucceeded connects.
    const bool securityRequired = m_SecurityRequired;
    Disconnect(200, true);
    m_SecurityRequired = securityRequired;
    // An empty password leaves the stored one in force.
    if (!password.empty())
        m_ServerPassword = password;
    if (StartPeer(2, 0) != kNoError)
    {
        ErrorString("Failed to initialize network connection before connecting.");
        return kCreateSocketOrThreadFailure;
    }
    if (m_FacilitatorAddress.binaryAddress == 0 && !ResolveDefaultHost(kDefaultFacilitatorHost, m_FacilitatorAddress))
        ErrorString("Cannot resolve facilitator address, make sure you are connected to the internet before "
                    "connecting to a server with NAT punchthrough enabled");
    const std::string host = m_FacilitatorAddress.ToString(false);
    if (!m_Peer->Connect(host.c_str(), m_FacilitatorAddress.port, nullptr, 0, 0, 12, 500, 0))
    {
        ErrorString(
            FormatToString("Failed to connect to NAT facilitator at %s\n", m_FacilitatorAddress.ToString().c_str()));
        return kCreateSocketOrThreadFailure;
    }
    NetworkInfo(0, "Sent connect request to facilitator at %s\n", m_FacilitatorAddress.ToString().c_str());
    // Remembered for HandleConnectionAccepted, which asks for the punch-through to this GUID once
    // the facilitator has accepted.
    m_NATTarget = guid;
    return kNoError;
}

// Moves from the current facilitator to another one. The order matters: the old connection is
// queried and closed while m_FacilitatorAddress still names it.
void NetworkManager::ChangeFacilitator(const NetKit::SystemAddress& address)
{
    const bool wasConnected = m_Peer->IsConnected(m_FacilitatorAddress);
    m_Peer->CloseConnection(m_FacilitatorAddress, true, 0, NetKit::kLowPriority);
    // The former address is kept in its own member because the next line overwrites it.
    m_OldFacilitatorAddress = m_FacilitatorAddress;
    m_FacilitatorAddress = address;
    if (IsServer() && m_UseNat)
        m_NatPunchthrough->SetTargetFacilitator(address);
    // Someone who was not connected to the old facilitator just gets the new address and does not
    // connect.
    if (!wasConnected)
        return;
    const std::string host = address.ToString(false);
    if (!m_Peer->Connect(host.c_str(), address.port, nullptr, 0, 0, 12, 500, 0))
        ErrorString("Internal problem connecting to new facilitator address");
}

// One acceptance message serves several kinds of connection, so the sender's address decides:
// master server, facilitator, proxy, and otherwise the game server that this client wanted to
// join.
NetworkManager::DispatchResult NetworkManager::HandleConnectionAccepted()
{
    const NetKit::SystemAddress sender = m_Packet->systemAddress;
    if (IsMasterServer(sender))
    {
        PassToMasterServer();
        return DispatchResult::kContinue;
    }
    if (sender == m_FacilitatorAddress && (m_UseNat || IsServer()))
    {
        NetworkInfo(0, "Connected to facilitator at %s\n", sender.ToString().c_str());
        // A server has nothing more to do once it is connected to the facilitator; the
        // punch-through request below is the client's part.
        if (IsServer())
            return DispatchResult::kContinue;
        NetworkInfo(0, "Doing NAT punch through to %s using %s\n", m_NATTarget.ToString().c_str(),
                    sender.ToString().c_str());
        if (!m_NatPunchthrough->OpenNAT(m_NATTarget, m_FacilitatorAddress))
            NetworkError(0, "Failed to send the NAT punch-through request to %s", sender.ToString().c_str());
        return DispatchResult::kContinue;
    }
    // Only a server treats the proxy as a special case. For a client an acceptance from that
    // address goes on to ClientConnectionAccepted like any other.
    if (sender == m_ProxyAddress && IsServer())
    {
        if (!m_UseProxy)
        {
            ErrorString("Connected to proxy server but proxy support not enabled.");
            return DispatchResult::kEndFrameLoop;
        }
        ServerConnectedToProxy();
        return DispatchResult::kContinue;
    }
    ClientConnectionAccepted();
    return DispatchResult::kContinue;
}

// Reached on both sides of a punch-through. The side that asked for it now opens the real
// connection to the server, and the other side only logs the event.
void NetworkManager::HandleNatPunchthroughSucceeded()
{
    const NetKit::SystemAddress sender = m_Packet->systemAddress;
    if (m_Packet->GetLength() < 2)
    {
        NetworkError(0, "Malformed NAT punch-through message from %s ignored", sender.ToString().c_str());
        return;
    }
    // The byte after the message id tells the sides apart: 0 means the remote side opened the
    // path, so this one waits for its connection.
    if (m_Packet->data[1] == 0)
    {
        NetworkInfo(0, "Successfully accepted NAT punchthrough connection from %s\n", sender.ToString().c_str());
        return;
    }
    NetworkInfo(0, "Successfully performed NAT punchthrough to %s\n", sender.ToString().c_str());
    // The address found by the punch-through becomes the server address, against which later code
    // compares senders.
    m_ServerAddress = sender;
    const std::string host = sender.ToString(false);
    if (!m_Peer->Connect(host.c_str(), sender.port, m_ServerPassword.data(), static_cast<int>(m_ServerPassword.size()),
                         0, 12, 500, 0, m_SecurityRequired))
        ErrorString("Failed to connect. This is caused by an incorrect parameters, internal error or too many existing "
                    "connections.");
}

// Reports to scripts why a punch-through failed. Both cases use the failedToConnect message and
// differ in the error code sent with it.
void NetworkManager::HandleNatFailure(uint8_t id)
{
    LoadPacketPastID();
    NetKit::NetGUID target;
    // The target is read from the stream only if the message comes from the facilitator; anything
    // else is ignored.
    if (m_Packet->systemAddress != m_FacilitatorAddress || !m_BitStream.Read(target.g))
    {
        NetworkError(0, "Malformed NAT punch-through message from %s ignored",
                     m_Packet->systemAddress.ToString().c_str());
        return;
    }
    if (id == NetKit::kIDNatTargetNotConnected)
    {
        ErrorString(FormatToString("NAT target %s not connected to NAT facilitator %s\n", target.ToString().c_str(),
                                   m_FacilitatorAddress.ToString().c_str()));
        SendToAll(GetEngineMessages().failedToConnect, kNATTargetNotConnected);
        return;
    }
    ErrorString(FormatToString("Connection to target %s lost\n", target.ToString().c_str()));
    SendToAll(GetEngineMessages().failedToConnect, kNATTargetConnectionLost);
}

// First step of a server's way onto the proxy. The acceptance leads through
// HandleConnectionAccepted to ServerConnectedToProxy, and the proxy's answer to
// ReceiveRelayServiceReply.
void NetworkManager::ConnectToProxyAsServer()
{
    ResolveProxyAddress();
    const std::string host = m_ProxyAddress.ToString(false);
    if (!m_Peer->Connect(host.c_str(), m_ProxyAddress.port, m_ProxyPassword.data(),
                         static_cast<int>(m_ProxyPassword.size()), 0, 12, 500, 0))
        ErrorString(FormatToString("Failed to connect to proxy server at %s.", m_ProxyAddress.ToString().c_str()));
}

// Asks the proxy for relay service. It replies to the sender of the current packet, which
// HandleConnectionAccepted has matched with m_ProxyAddress.
void NetworkManager::ServerConnectedToProxy()
{
    m_BitStream.Reset();
    m_BitStream.Write(static_cast<uint8_t>(kProxyServiceMessage));
    m_BitStream.Write(static_cast<int32_t>(1));
    if (Send(m_Packet->systemAddress))
        NetworkInfo(0, "Sending init req. to proxy server at %s", m_Packet->systemAddress.ToString().c_str());
    else
        ErrorString("Failed to send server init to proxy server.");
}

// Takes the proxy's answer, a version followed by a port, and only from the proxy this server
// uses.
void NetworkManager::ReceiveRelayServiceReply()
{
    const NetKit::SystemAddress sender = m_Packet->systemAddress;
    LoadPacketPastID();
    int32_t version = 0;
    uint16_t port = 0;
    if (!IsServer() || !m_UseProxy || sender != m_ProxyAddress || !m_BitStream.Read(version) || !m_BitStream.Read(port))
    {
        NetworkError(0, "Unexpected or malformed relay service message from %s ignored", sender.ToString().c_str());
        return;
    }
    NetworkLog(0, "Proxy version %d", version);
    // Port 0 means that no relay port was available. Scripts get serverInitialized in both cases,
    // with -1 here and -2 on success, and m_RelayPort is left unchanged on failure.
    if (port == 0)
    {
        NetworkLog(0, "Failed to initialize relay service from proxy server. No available ports reported.");
        SendToAll(GetEngineMessages().serverInitialized, -1);
        return;
    }
    m_RelayPort = port;
    NetworkLog(0, "Successfully initialized relay service from proxy server. Using port %u.", port);
    SendToAll(GetEngineMessages().serverInitialized, -2);
}

// Unpacks a client message that the proxy forwarded, checks that the proxy may speak for that
// client, and passes it to the same handlers with the client's address as the sender.
void NetworkManager::ReceiveRelayedMessage()
{
    const NetKit::SystemAddress sender = m_Packet->systemAddress;
    const std::vector<uint8_t>& data = m_Packet->data;
    // The id, the client's 6-byte address, then the client's message.
    constexpr size_t kInnerOffset = 7;
    // 7 + 9 = 16: without a timestamp the inner message id is byte 7, with one it is byte 16.
    constexpr size_t kTimestampedInnerOffset = kInnerOffset + kTimestampLength;
    NetKit::SystemAddress client;
    LoadPacketPastID();
    // The size test comes before data[kInnerOffset] is read, and the last test makes sure that
    // byte 16 exists behind a timestamp. Reading the client address also moves m_BitStream to the
    // start of the inner message, where the cases below expect it.
    if (!IsServer() || !m_UseProxy || sender != m_ProxyAddress || data.size() <= kInnerOffset ||
        !NetKit::ReadSystemAddress(m_BitStream, client) ||
        (data[kInnerOffset] == NetKit::kIDTimestamp && data.size() <= kTimestampedInnerOffset))
    {
        NetworkError(0, "Unexpected or malformed relayed message from %s ignored", sender.ToString().c_str());
        return;
    }
    m_ProxyAddress = sender;
    const uint8_t inner =
        data[kInnerOffset] == NetKit::kIDTimestamp ? data[kTimestampedInnerOffset] : data[kInnerOffset];
    // Only a client that registered through the proxy speaks through it: the proxy may not
    // speak for a player that is connected directly, nor call or send state for nobody (the
    // leave of nobody is reported by RemovePlayer).
    const bool leaves = inner == NetKit::kIDDisconnectionNotification;
    const bool fromPlayer = leaves || inner == NetKit::kIDRPC || inner == kStateUpdate ||
                            inner == kStateUpdateInitial || inner == kRemoveRPCs;
    const PlayerEntry* player = FindPlayer(client);
    // A known player must be marked as relayed, and an unknown one may only leave. An RPC from an
    // unknown client is thus refused, while kClientInitRequest is not in the list above and gets
    // through, as its sender is not a player yet.
    if (fromPlayer && (player != nullptr ? !player->relayed : !leaves))
    {
        NetworkError(0, "Relayed message %d for %s, which is not a proxied player, ignored", inner,
                     client.ToString().c_str());
        return;
    }
    switch (inner)
    {
    case NetKit::kIDRPC:
        // The RPC is handed over from the inner message on, including a timestamp prefix if there
        // is one.
        if (m_Peer->HandleRPCPacket(data.data() + kInnerOffset, data.size() - kInnerOffset, client) != nullptr)
            NetworkError(0, "Error receiving proxy RPC");
        break;
    case NetKit::kIDDisconnectionNotification:
        NetworkInfo(0, "A proxied client has disconnected from this server. Player ID %d, IP %s", FindPlayerID(client),
                    client.ToString().c_str());
        RemovePlayer(client);
        break;
    case kStateUpdate:
    case kStateUpdateInitial:
        NetworkLog(0, "State update from client %s, through proxy", client.ToString().c_str());
        ReceiveStateUpdate(client);
        break;
    case kRemoveRPCs:
        // Skips to the content behind the inner id: 8 bits for the id alone, or (9 + 1) * 8 = 80
        // bits with a timestamp in front.
        m_BitStream.IgnoreBits(data[kInnerOffset] == NetKit::kIDTimestamp ? (kTimestampLength + 1) * 8 : 8);
        ReceiveRemoveRPCs(client);
        break;
    case kClientInitRequest: {
        int32_t version = 0;
        if (!m_BitStream.IgnoreBits(8) || !m_BitStream.Read(version))
        {
            NetworkError(0, "Malformed relayed message from %s ignored", sender.ToString().c_str());
            break;
        }
        // The version is logged and not compared; the client is registered whatever it says.
        NetworkLog(0, "Proxy version %d", version);
        RegisterClient(client);
        break;
    }
    default:
        NetworkError(0, "Unhandled relayed message %d from %s", inner, sender.ToString().c_str());
        break;
    }
}

// False when no master server interface exists; asking does not create one.
bool NetworkManager::IsMasterServer(const NetKit::SystemAddress& address) const
{
    const MasterServerInterface* masterServer = GetMasterServerInterfaceIfExists();
    return masterServer != nullptr && masterServer->GetMasterServerAddress() == address;
}

// The last stop for messages nobody else has taken: those from the master server go to its
// interface and the others are logged as unhandled.
void NetworkManager::PassToMasterServer()
{
    MasterServerInterface* masterServer = GetMasterServerInterfaceIfExists();
    if (masterServer == nullptr || !IsMasterServer(m_Packet->systemAddress))
    {
        NetworkError(0, "Unhandled message %d from %s", m_Packet->data[0], m_Packet->systemAddress.ToString().c_str());
        return;
    }
    masterServer->ProcessPacket(*m_Packet);
}

// Moves a server to a new master server and a new facilitator. Both addresses are read before
// anything changes, so a truncated message leaves the old setup in place.
void NetworkManager::ReceiveMasterServerRedirect()
{
    const NetKit::SystemAddress sender = m_Packet->systemAddress;
    MasterServerInterface* masterServer = GetMasterServerInterfaceIfExists();
    NetKit::SystemAddress newMasterServer, newFacilitator;
    LoadPacketPastID();
    if (!IsServer() || masterServer == nullptr || !IsMasterServer(sender) ||
        !NetKit::ReadSystemAddress(m_BitStream, newMasterServer) ||
        !NetKit::ReadSystemAddress(m_BitStream, newFacilitator))
    {
        NetworkError(0, "Unexpected or malformed master server redirect from %s ignored", sender.ToString().c_str());
        return;
    }
    ChangeFacilitator(newFacilitator);
    // Saved before the new address is set, because the connection to close below is the old one.
    m_OldMasterServerAddress = masterServer->GetMasterServerAddress();
    masterServer->SetMasterServerAddress(newMasterServer);
    m_Peer->CloseConnection(m_OldMasterServerAddress, true, 0, NetKit::kLowPriority);
    masterServer->ResetConnection();
    NetworkInfo(0, "Redirecting master server host updates to %s", newMasterServer.ToString().c_str());
    NetworkInfo(0, "Changing facilitator location to %s", newFacilitator.ToString().c_str());
    // Comes last, after the new address is set and the connection state is reset, so that the
    // update goes to the new master server.
    masterServer->SendHostUpdate();
}

// The separate port replaces whatever port the address carries. An existing tester is kept and
// redirected.
void NetworkManager::SetConnectionTesterAddress(const NetKit::SystemAddress& address, uint16_t port)
{
    m_ConnectionTesterAddress = address;
    m_ConnectionTesterAddress.port = port;
    if (m_ConnectionTester == nullptr)
        m_ConnectionTester = std::make_unique<ConnectionTester>(address, port);
    m_ConnectionTester->SetAddress(address, port);
    // A result from the former address says nothing about the new one, so the next TestConnection
    // runs a test again.
    m_TestStatus = -1;
}

// Meant to be called repeatedly: while the status is -1 each call runs the tester, and after that
// the stored result is returned. forceTest runs it again despite a result.
int NetworkManager::TestConnection(bool forceNATTest, bool forceTest)
{
    if (m_TestStatus != -1 && !forceTest)
        return m_TestStatus;
    // Created on first use with the stored address, if SetConnectionTesterAddress has not already
    // done so.
    if (m_ConnectionTester == nullptr)
        m_ConnectionTester =
            std::make_unique<ConnectionTester>(m_ConnectionTesterAddress, m_ConnectionTesterAddress.port);
    m_TestStatus = m_ConnectionTester->RunTest(forceNATTest);
    return m_TestStatus;
}
