// The network manager: starting and ending games, the handshake and the player table, the
// per-frame packet loop with its dispatch by message id, and the player queries. Every
// received message is length-checked, and its sender checked against what it may do.
#include "Runtime/Network/NetworkManager.h"

#include "Platform/NetKit/MessageIdentifiers.h"
#include "Platform/NetKit/NatPunchthroughClient.h"
#include "Platform/NetKit/Peer.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/CloneObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Network/ConnectionTester.h"
#include "Runtime/Network/DeltaBitPacker.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkEnums.h"
#include "Runtime/Network/NetworkScriptHooks.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StringUtility.h"

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstring>

namespace
{
constexpr uint32_t kAllGroups = ~0u;
constexpr int kThreadSleepMs = 1;
constexpr int kThreadPriority = -99999;
constexpr int kMaxGroup = 32;
// The kit's timestamp prefix: its id and 8 bytes of time.
constexpr size_t kTimestampLength = 9;

// Timeouts run on the monotonic clock.
double MonotonicSeconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void SetGroupBit(uint32_t& mask, int group, bool enabled)
{
    if (group < 0 || group >= kMaxGroup)
        return;
    if (enabled)
        mask |= 1u << group;
    else
        mask &= ~(1u << group);
}

bool HasGroupBit(uint32_t mask, int group)
{
    return group >= 0 && group < kMaxGroup && (mask & (1u << group)) != 0;
}
} // namespace

NetworkManager::NetworkManager(BaseAllocator* allocator, ObjectCreationMode mode)
    : GlobalGameManager(allocator, mode), m_Peer(std::make_unique<NetKit::Peer>()),
      m_NatPunchthrough(std::make_unique<NetKit::NatPunchthroughClient>())
{
    m_Peer->RegisterAsRemoteProcedureCall("__RPCNetworkInstantiate", &RPCNetworkInstantiate, this);
    m_Peer->RegisterAsRemoteProcedureCall("__RPCReceiveViewIDBatch", &RPCReceiveViewIDBatch, this);
    m_Peer->RegisterAsRemoteProcedureCall("__RPCRequestViewIDBatch", &RPCRequestViewIDBatch, this);
    m_Peer->RegisterAsRemoteProcedureCall("__RPCNetworkDestroy", &RPCNetworkDestroy, this);
    // Script methods marked as RPC before this manager existed.
    for (const std::string& name : GetScriptRPCNames())
        RegisterScriptRPC(name.c_str());
    m_Peer->SetOccasionalPing(true);
    Disconnect(0, true);
    m_Peer->AttachPlugin(m_NatPunchthrough.get());
}

NetworkManager::~NetworkManager()
{
    m_Pings.Shutdown();
    m_Packet.reset();
    m_Peer->Shutdown(0);
}

void NetworkManager::PostLoadAwake(AwakeFromLoadMode)
{
    m_PrefabToAsset.clear();
    for (const auto& [guid, prefab] : m_AssetToPrefab)
        m_PrefabToAsset.emplace(prefab.GetInstanceID(), guid);
}

void NetworkManager::ClearRuntimeState()
{
    auto* input = static_cast<InputManager*>(LookupManagerFromContext(ManagerContext::kInputManager));
    if (input == nullptr || !input->GetShouldQuit())
        return;
    Disconnect(100, true);
    m_MinimumAllocatableViewIDs = 100;
    SetUseNat(false);
    m_FacilitatorAddress = NetKit::SystemAddress(0, kDefaultFacilitatorPort);
    m_ConnectionTesterAddress = NetKit::SystemAddress(0, kDefaultConnectionTesterPort);
    m_ConnectionTester.reset();
    m_TestStatus = -1;
    m_MaxConnections = 0;
    m_ProxyAddress = NetKit::SystemAddress(0, kDefaultProxyPort);
    m_UseProxy = false;
    m_ProxyPassword.clear();
}

// Logging ---------------------------------------------------------------------------------

void NetworkManager::NetworkError(int32_t contextInstanceID, const char* format, ...) const
{
    if (m_DebugLevel < 0)
        return;
    va_list args;
    va_start(args, format);
    ErrorString(FormatToStringV(format, args), contextInstanceID);
    va_end(args);
}

void NetworkManager::NetworkInfo(int32_t contextInstanceID, const char* format, ...) const
{
    if (m_DebugLevel <= 0)
        return;
    va_list args;
    va_start(args, format);
    LogString(FormatToStringV(format, args), contextInstanceID);
    va_end(args);
}

void NetworkManager::NetworkLog(int32_t contextInstanceID, const char* format, ...) const
{
    if (m_DebugLevel <= 1)
        return;
    va_list args;
    va_start(args, format);
    LogString(FormatToStringV(format, args), contextInstanceID);
    va_end(args);
}

void NetworkManager::SendToAll(const MessageIdentifier& message, int argument)
{
    MessageData data = MessageData::FromInt(argument);
    SendMessageToAllActiveGameObjects(message, &data);
}

void NetworkManager::SendToAll(const MessageIdentifier& message)
{
    MessageData none;
    SendMessageToAllActiveGameObjects(message, &none);
}

// Starting and ending ---------------------------------------------------------------------

int NetworkManager::StartPeer(uint32_t maxConnections, int listenPort)
{
    NetKit::SocketDescriptor socket;
    socket.port = static_cast<uint16_t>(listenPort);
    if (listenPort < 0 || listenPort > 0xFFFF ||
        m_Peer->Startup(maxConnections, kThreadSleepMs, socket, kThreadPriority) != NetKit::StartupResult::kStarted)
        return kCreateSocketOrThreadFailure;
    return kNoError;
}

int NetworkManager::InitializeServer(int connections, int listenPort, bool useNat)
{
    Disconnect(200, false);
    m_MaxConnections = connections;
    m_UseNat = useNat;
    if (connections < 0 || StartPeer(static_cast<uint32_t>(connections) + 2, listenPort) != kNoError)
    {
        ErrorString("Failed to initialize network interface. Is the listen port already in use?");
        return kCreateSocketOrThreadFailure;
    }
    m_Peer->SetMaximumIncomingConnections(static_cast<uint32_t>(connections));
    m_SendingEnabledGroups = kAllGroups;
    m_PlayerID = 0;
    m_HighestPlayerID = 0;
    m_ViewIDAllocator.Initialize(kViewIDBatchSize, m_MinimumAllocatableViewIDs, 0, -1);
    m_ViewIDAllocator.AddServerBatch(m_ViewIDAllocator.AllocateBatch(0));
    m_PeerType = kServer;
    NetworkInfo(0, "Running as server. Player ID is 0.");
    if (m_UseNat)
        RegisterWithFacilitator();
    if (m_UseProxy)
    {
        // "OnServerInitialized" follows from the proxy's answer.
        ConnectToProxyAsServer();
        return kNoError;
    }
    SendToAll(GetEngineMessages().serverInitialized, 0);
    return kNoError;
}

int NetworkManager::Connect(const std::string& host, int remotePort, int listenPort, const std::string& password)
{
    // The reset of the peer leaves a script's demand for security in force for this connect.
    const bool securityRequired = m_SecurityRequired;
    Disconnect(200, true);
    m_SecurityRequired = securityRequired;
    if (StartPeer(2, listenPort) != kNoError)
    {
        ErrorString("Failed to initialize network connection before connecting.");
        return kCreateSocketOrThreadFailure;
    }
    return ConnectDirect(host, remotePort, password);
}

int NetworkManager::ConnectDirect(const std::string& host, int remotePort, const std::string& password)
{
    m_UseNat = false;
    if (m_UseProxy)
    {
        ResolveProxyAddress();
        const std::string proxy = m_ProxyAddress.ToString(false);
        // The server's password goes to the proxy: it is held to the same security.
        if (!m_Peer->Connect(proxy.c_str(), m_ProxyAddress.port, m_ProxyPassword.data(),
                             static_cast<int>(m_ProxyPassword.size()), 0, 12, 500, 0, m_SecurityRequired))
        {
            ErrorString(FormatToString("Failed to connect to proxy server at %s\n", m_ProxyAddress.ToString().c_str()));
            return kCreateSocketOrThreadFailure;
        }
        NetworkInfo(0, "Sent connect request to proxy at %s\n", m_ProxyAddress.ToString().c_str());
        NetKit::SystemAddress server;
        if (remotePort >= 0 && remotePort <= 0xFFFF && server.SetBinaryAddress(host.c_str()))
            server.port = static_cast<uint16_t>(remotePort);
        m_ServerAddress = server;
        if (!password.empty())
            m_ServerPassword = password;
        NetworkInfo(0, "Running as client. No player ID set yet.");
        return kNoError;
    }
    const bool accepted = remotePort >= 0 && remotePort <= 0xFFFF &&
                          m_Peer->Connect(host.c_str(), static_cast<uint16_t>(remotePort), password.data(),
                                          static_cast<int>(password.size()), 0, 12, 500, 0, m_SecurityRequired);
    if (!accepted)
    {
        ErrorString("Failed to connect. This is caused by an incorrect parameters, internal error or too many existing "
                    "connections.");
        return kIncorrectParameters;
    }
    NetworkInfo(0, "Running as client. No player ID set yet.");
    return kNoError;
}

int NetworkManager::Connect(const std::vector<std::string>& hosts, int remotePort, int listenPort,
                            const std::string& password)
{
    if (hosts.size() == 1)
        return Connect(hosts[0], remotePort, listenPort, password);
    if (hosts.empty())
    {
        ErrorString("Empty host IP list given in Connect\n");
        return kEmptyConnectTarget;
    }
    if (!password.empty())
        m_ServerPassword = password;
    for (const std::string& host : hosts)
    {
        if (host.empty())
            continue;
        if (!m_Peer->IsActive() && StartPeer(2, listenPort) != kNoError)
        {
            ErrorString("Failed to initialize network connection before connecting.");
            return kCreateSocketOrThreadFailure;
        }
        // The pinged address is kept: only its pong may choose the server.
        NetKit::SystemAddress target;
        if (remotePort >= 0 && remotePort <= 0xFFFF && target.SetBinaryAddress(host.c_str()))
        {
            target.port = static_cast<uint16_t>(remotePort);
            if (m_Peer->Ping(target.ToString(false).c_str(), target.port, false, 0))
                m_PingConnectTargets.push_back(target);
        }
        m_PingConnectPending = true;
        m_PingConnectStart = MonotonicSeconds();
    }
    return kNoError;
}

void NetworkManager::Disconnect(int timeoutMs, bool resetPeer)
{
    if (m_PeerType == kServer || m_PeerType == kClient)
        SendToAll(GetEngineMessages().disconnectedFromServer, kDisconnectedNormally);
    // The interface works with the manager of the context; another manager's game is not its.
    MasterServerInterface* masterServer = GetMasterServerInterfaceIfExists();
    if (masterServer != nullptr && GetNetworkManagerIfExists() == this)
    {
        masterServer->UnregisterHost();
        masterServer->ResetConnection();
    }
    m_Packet.reset();
    m_Peer->Shutdown(static_cast<uint32_t>(std::max(timeoutMs, 0)), 0, NetKit::kLowPriority);
    if (resetPeer)
    {
        m_Peer->DisableSecurity();
        m_Peer->SetIncomingPassword(nullptr, 0);
        m_SecurityRequired = false;
    }
    m_NatPunchthrough->Cancel();
    m_NatPunchthrough->SetTargetFacilitator(NetKit::SystemAddress());
    m_Players.clear();
    m_PeerType = kDisconnected;
    m_MessageQueueRunning = true;
    m_SendingEnabledGroups = 0;
    m_LevelPrefix = 0;
    m_ServerAddress = NetKit::SystemAddress();
    m_ProxiedServerAddress = NetKit::SystemAddress();
    m_ServerPassword.clear();
    m_PlayerID = -1;
    m_HighestPlayerID = 0;
    m_LastSendTime = -1.0;
    m_PingConnectPending = false;
    m_PingConnectTargets.clear();
    m_UsedInitIndices.clear();
    m_RPCBuffer.clear();
    for (ListNode<NetworkView>& node : m_AllViews)
        node.GetData()->ClearConnectionState();
}

void NetworkManager::RegisterScriptRPC(const char* name)
{
    // Internal names belong to the manager's own procedures.
    if (name != nullptr && std::strncmp(name, "__RPC", 5) != 0)
        m_Peer->RegisterAsRemoteProcedureCall(name, &NetworkView::ReceiveRPC, this);
}

void NetworkManager::CloseConnection(int playerID, bool sendDisconnectionNotification)
{
    const PlayerEntry* player = FindPlayer(playerID);
    if (player == nullptr)
    {
        ErrorString("Couldn't close connection because the player is not connected.");
        return;
    }
    m_Peer->CloseConnection(player->address, sendDisconnectionNotification, 0, NetKit::kLowPriority);
}

void NetworkManager::InitializeSecurity()
{
    if (m_Peer->IsActive())
    {
        ErrorString("You may not be connected when initializing security layer.");
        return;
    }
    m_SecurityRequired = m_Peer->InitializeSecurity();
}

void NetworkManager::SetIncomingPassword(const std::string& password)
{
    m_Peer->SetIncomingPassword(password.data(), static_cast<int>(password.size()));
}

std::string NetworkManager::GetIncomingPassword() const
{
    int length = 0;
    m_Peer->GetIncomingPassword(nullptr, &length);
    std::string password(static_cast<size_t>(length), '\0');
    m_Peer->GetIncomingPassword(password.data(), &length);
    password.resize(static_cast<size_t>(length));
    return password;
}

bool NetworkManager::IsPasswordProtected() const
{
    int length = 0;
    m_Peer->GetIncomingPassword(nullptr, &length);
    return length > 0;
}

void NetworkManager::SetMaxConnections(int count)
{
    if (count == -1)
    {
        const uint32_t connections = m_Peer->NumberOfConnections();
        m_Peer->SetMaximumIncomingConnections(connections);
        m_MaxConnections = static_cast<int>(connections) - 2;
        return;
    }
    m_Peer->SetMaximumIncomingConnections(static_cast<uint32_t>(std::max(count + 2, 0)));
    m_MaxConnections = count;
}

void NetworkManager::SetMinimumAllocatableViewIDs(int minimum)
{
    m_MinimumAllocatableViewIDs = minimum;
    m_ViewIDAllocator.SetMinimumFree(minimum);
}

// State and player queries -----------------------------------------------------------------

std::vector<int> NetworkManager::GetConnections() const
{
    std::vector<int> ids;
    ids.reserve(m_Players.size());
    for (const PlayerEntry& player : m_Players)
        ids.push_back(player.playerID);
    return ids;
}

double NetworkManager::GetTime() const
{
    return static_cast<double>(NetKit::Peer::GetTime()) / 1000.0;
}

void NetworkManager::SetSendingEnabled(int group, bool enabled)
{
    SetGroupBit(m_SendingEnabledGroups, group, enabled);
}

void NetworkManager::SetSendingEnabled(int playerID, int group, bool enabled)
{
    PlayerEntry* player = FindPlayer(playerID);
    if (player == nullptr)
    {
        ErrorString("SetSendingEnabled failed because the player is not connected.");
        return;
    }
    NetworkInfo(0, enabled ? "Enabling sending group %d for player %d" : "Disabling sending group %d for player %d",
                group, playerID);
    SetGroupBit(player->sendingEnabledGroups, group, enabled);
}

void NetworkManager::SetReceivingEnabled(int playerID, int group, bool enabled)
{
    PlayerEntry* player = FindPlayer(playerID);
    if (player == nullptr)
    {
        ErrorString("SetReceivingEnabled failed because the player is not connected.");
        return;
    }
    SetGroupBit(player->receivingEnabledGroups, group, enabled);
}

int NetworkManager::GetLastPing(int playerID) const
{
    return m_Peer->GetLastPing(GetPlayerAddress(playerID));
}

PlayerEntry* NetworkManager::FindPlayer(int playerID)
{
    for (PlayerEntry& player : m_Players)
        if (player.playerID == playerID)
            return &player;
    return nullptr;
}

const PlayerEntry* NetworkManager::FindPlayer(int playerID) const
{
    for (const PlayerEntry& player : m_Players)
        if (player.playerID == playerID)
            return &player;
    return nullptr;
}

const PlayerEntry* NetworkManager::FindPlayer(const NetKit::SystemAddress& address) const
{
    for (const PlayerEntry& player : m_Players)
        if (player.address == address)
            return &player;
    return nullptr;
}

NetKit::SystemAddress NetworkManager::GetPlayerAddress(int playerID) const
{
    const PlayerEntry* player = FindPlayer(playerID);
    return player != nullptr ? player->address : NetKit::SystemAddress();
}

bool NetworkManager::IsRelayedServerQuery(int playerID) const
{
    return playerID == kRelayedServerPlayerID && IsServer() && m_UseProxy;
}

std::string NetworkManager::GetIPAddress(int playerID) const
{
    if (IsRelayedServerQuery(playerID))
        return m_ProxyAddress.ToString(false);
    const PlayerEntry* player = FindPlayer(playerID);
    return player != nullptr ? player->address.ToString(false) : std::string();
}

int NetworkManager::GetPort(int playerID) const
{
    if (IsRelayedServerQuery(playerID))
        return m_RelayPort;
    const PlayerEntry* player = FindPlayer(playerID);
    return player != nullptr ? player->address.port : 0;
}

std::string NetworkManager::GetGUID(int playerID) const
{
    if (IsRelayedServerQuery(playerID))
        return m_Peer->GetGuidFromSystemAddress(m_ProxyAddress).ToString();
    const PlayerEntry* player = FindPlayer(playerID);
    return player != nullptr ? player->guid : std::string();
}

std::string NetworkManager::GetLocalGUID() const
{
    return m_Peer->GetMyGUID().ToString();
}

std::string NetworkManager::GetExternalIP() const
{
    return m_Peer->GetExternalID(NetKit::kUnassignedSystemAddress).ToString(false);
}

int NetworkManager::GetExternalPort() const
{
    return m_Peer->GetExternalID(NetKit::kUnassignedSystemAddress).port;
}

int NetworkManager::GetLocalPort() const
{
    return m_Peer->IsActive() ? m_Peer->GetInternalID().port : 0;
}

int NetworkManager::FindPlayerID(const NetKit::SystemAddress& address) const
{
    const PlayerEntry* player = FindPlayer(address);
    return player != nullptr ? player->playerID : -1;
}

bool NetworkManager::IsReceivingEnabled(const NetKit::SystemAddress& address, int group) const
{
    const PlayerEntry* player = FindPlayer(address);
    return player != nullptr && HasGroupBit(player->receivingEnabledGroups, group);
}

bool NetworkManager::IsSendingEnabled(const NetKit::SystemAddress& address, int group) const
{
    const PlayerEntry* player = FindPlayer(address);
    if (player == nullptr)
    {
        NetworkInfo(0, "NetworkPlayer instance not found for address %s, probably not connected",
                    address.ToString().c_str());
        return false;
    }
    return HasGroupBit(player->sendingEnabledGroups, group);
}

// Init indices and view IDs ---------------------------------------------------------------

int NetworkManager::AllocateInitIndex()
{
    for (size_t i = 0; i < m_UsedInitIndices.size(); ++i)
    {
        if (!m_UsedInitIndices[i])
        {
            m_UsedInitIndices[i] = true;
            return static_cast<int>(i);
        }
    }
    m_UsedInitIndices.push_back(true);
    return static_cast<int>(m_UsedInitIndices.size() - 1);
}

void NetworkManager::ReleaseInitIndex(int index)
{
    if (index >= 0 && static_cast<size_t>(index) < m_UsedInitIndices.size())
        m_UsedInitIndices[static_cast<size_t>(index)] = false;
}

NetworkViewID NetworkManager::AllocateViewID()
{
    const int batches = m_ViewIDAllocator.BatchesToRequest();
    if (batches > 0 && IsServer())
    {
        for (int i = 0; i < batches; ++i)
            m_ViewIDAllocator.AddServerBatch(m_ViewIDAllocator.AllocateBatch(m_PlayerID));
    }
    else if (batches > 0 && IsClient())
    {
        m_ViewIDAllocator.AddPendingBatches(batches);
        for (int i = 0; i < batches; ++i)
        {
            if (!SendInternalRPC("__RPCRequestViewIDBatch", nullptr, m_ServerAddress))
                ErrorString("Failed to request view id batch");
        }
    }
    const NetworkViewID id = m_ViewIDAllocator.AllocateViewID();
    if (id.IsUnassigned())
    {
        NetworkError(0, "Failed to allocate view id because no NetworkView's were available to allocate from. You "
                        "should increase the minimum client NetworkViewID count.");
        return id;
    }
    NetworkInfo(0, "Allocating view ID %s.\n", id.ToString().c_str());
    return id;
}

// The packet loop ------------------------------------------------------------------------

bool NetworkManager::Send(const NetKit::SystemAddress& target)
{
    return m_Peer->Send(m_BitStream, NetKit::kHighPriority, NetKit::kReliableOrdered, 0, target, false);
}

void NetworkManager::LoadPacketPastID()
{
    m_BitStream.SetData(m_Packet->data.data(), m_Packet->GetLength());
    m_BitStream.IgnoreBits(8);
}

void NetworkManager::ProcessPackets()
{
    m_Pings.Update();
    m_Packet.reset();
    if (m_MessageQueueRunning)
        m_Packet = m_Peer->Receive();
    if (m_PingConnectPending && MonotonicSeconds() - m_PingConnectStart > kPingConnectTimeout)
    {
        m_PingConnectPending = false;
        m_PingConnectTargets.clear();
        NetworkError(0, "Unable to connect internally to NAT target(s), no response.");
        SendToAll(GetEngineMessages().failedToConnect, kInternalDirectConnectFailed);
    }
    if (m_ConnectionTester != nullptr)
        m_TestStatus = m_ConnectionTester->Update();
    bool endedEarly = false;
    while (m_Packet != nullptr)
    {
        const DispatchResult result = DispatchPacket();
        m_Peer->DeallocatePacket(m_Packet);
        if (result == DispatchResult::kEndFrameLoop)
        {
            endedEarly = true;
            break;
        }
        if (!m_MessageQueueRunning)
            break;
        m_Packet = m_Peer->Receive();
    }
    if (endedEarly || !m_Peer->IsActive())
        return;
    SendStates();
}

void NetworkManager::SendStates()
{
    auto* time = static_cast<TimeManager*>(LookupManagerFromContext(ManagerContext::kTimeManager));
    const double now = time != nullptr ? time->GetRealtimeSinceStartup() : 0.0;
    // A send rate of 0 makes the interval infinite: nothing is sent.
    if (m_Players.empty() || !(m_LastSendTime + 1.0 / m_Sendrate < now))
        return;
    const NetKit::SystemAddress own = m_Peer->GetInternalID();
    // A view may leave the list while it sends (a script's serialization destroying it): walk
    // instance IDs, in a buffer kept from the previous send.
    std::vector<int32_t>& ids = m_SendScratch;
    ids.clear();
    for (ListNode<NetworkView>& node : m_SyncedViews)
        ids.push_back(node.GetData()->GetInstanceID());
    for (const int32_t id : ids)
    {
        auto* view = dynamic_pptr_cast<NetworkView*>(InstanceIDToObject(id));
        if (view == nullptr || !view->GetManagerNode().IsInList() || !HasGroupBit(m_SendingEnabledGroups, view->GetGroup()))
            continue;
        if (IsServer())
            view->SendStateUpdates(view->GetOwnerAddress(), true);
        else if (IsClient() && view->GetOwnerAddress() == own)
            view->SendStateUpdates(m_ServerAddress, false);
    }
    m_LastSendTime = now;
}

NetworkManager::DispatchResult NetworkManager::DispatchPacket()
{
    // The kit delivers no empty packets; a timestamp needs its 8 bytes and an id after them.
    const std::vector<uint8_t>& data = m_Packet->data;
    if (data.empty())
        return DispatchResult::kContinue;
    if (data[0] == NetKit::kIDTimestamp && data.size() <= kTimestampLength)
    {
        NetworkError(0, "Unhandled message %d from %s", data[0], m_Packet->systemAddress.ToString().c_str());
        return DispatchResult::kContinue;
    }
    return Dispatch(data[0] == NetKit::kIDTimestamp ? data[kTimestampLength] : data[0]);
}

NetworkManager::DispatchResult NetworkManager::Dispatch(uint8_t id)
{
    const EngineMessages& messages = GetEngineMessages();
    const std::string sender = m_Packet->systemAddress.ToString();
    switch (id)
    {
    case NetKit::kIDInternalPing:
        break;
    case NetKit::kIDConnectionRequestAccepted:
        return HandleConnectionAccepted();
    case NetKit::kIDConnectionAttemptFailed:
        if (IsServer() && IsMasterServer(m_Packet->systemAddress))
        {
            ErrorString(FormatToString(
                "The connection request to master server at %s failed. Are you sure it can be connected to?",
                sender.c_str()));
            if (MasterServerInterface* masterServer = GetMasterServerInterfaceIfExists())
                masterServer->ResetConnection();
            SendToAll(messages.failedToConnectToMasterServer, kConnectionFailed);
            break;
        }
        ErrorString(FormatToString("The connection request to %s failed. Are you sure the server can be connected to?",
                                   sender.c_str()));
        SendToAll(messages.failedToConnect, kConnectionFailed);
        break;
    case NetKit::kIDNewIncomingConnection:
        if (m_Packet->systemAddress == m_ConnectionTesterAddress)
        {
            if (m_ConnectionTester != nullptr)
            {
                m_TestStatus = kPublicIPIsConnectable;
                m_ConnectionTester->ReportConnectable();
            }
            return DispatchResult::kEndFrameLoop;
        }
        if (!IsServer())
        {
            m_Peer->CloseConnection(m_Packet->systemAddress, true, 0, NetKit::kLowPriority);
            NetworkError(0, "New incoming connection but not a server.");
            return DispatchResult::kEndFrameLoop;
        }
        NetworkInfo(0, "New connection established (%s)", sender.c_str());
        break;
    case NetKit::kIDNoFreeIncomingConnections:
        FailConnect("The system we attempted to connect to is not accepting new connections.", kTooManyConnectedPlayers);
        break;
    case NetKit::kIDDisconnectionNotification:
    case NetKit::kIDConnectionLost:
        return HandleDisconnectionNotice(id);
    case NetKit::kIDRSAPublicKeyMismatch:
        // The kit says so also when a server did not secure the connection this client asked for.
        if (m_SecurityRequired)
        {
            const std::string message =
                FormatToString("%s did not secure the connection, which this client asked for.", sender.c_str());
            FailConnect(message.c_str(), kRSAPublicKeyMismatch);
            break;
        }
        FailConnect("We preset an RSA public key which does not match what the system we connected to is using.",
                    kRSAPublicKeyMismatch);
        break;
    case NetKit::kIDConnectionBanned:
        FailConnect("We are banned from the system we attempted to connect to.", kConnectionBanned);
        break;
    case NetKit::kIDInvalidPassword:
        if (m_Packet->systemAddress == m_ProxyAddress)
        {
            FailConnect("The proxy server is using a password and has refused our connection because we did not set "
                        "it correctly.",
                        kInvalidPassword);
            break;
        }
        FailConnect("The remote system is using a password and has refused our connection because we did not set the "
                    "correct password.",
                    kInvalidPassword);
        break;
    case NetKit::kIDModifiedPacket:
        ErrorString("A packet has been tampered with in transit.");
        break;
    case NetKit::kIDPong:
        HandlePong();
        break;
    case kStateUpdate:
    case kStateUpdateInitial:
        LoadPacketPastID();
        m_BitStream.ResetReadPointer();
        ReceiveStateUpdate(m_Packet->systemAddress);
        break;
    case kClientInitReply:
        ReceiveClientInitReply();
        break;
    case kClientInitRequest:
        RegisterClient();
        break;
    case NetKit::kIDRPC:
        if (const char* error = m_Peer->HandleRPCPacket(m_Packet->data.data(), m_Packet->GetLength(),
                                                        m_Packet->systemAddress))
            NetworkError(0, "%s", error);
        break;
    case kRemoveRPCs:
        LoadPacketPastID();
        ReceiveRemoveRPCs(m_Packet->systemAddress);
        break;
    case NetKit::kIDNatPunchthroughSucceeded:
        HandleNatPunchthroughSucceeded();
        break;
    case NetKit::kIDNatTargetNotConnected:
    case NetKit::kIDNatConnectionToTargetLost:
        HandleNatFailure(id);
        break;
    case NetKit::kIDNatConnect:
        // The punch-through plug-in hands on only the connect messages it refused: from a system
        // that is not the facilitator, or for a punch-through that is not pending.
        NetworkError(0, "Unexpected NAT connect message from %s ignored", sender.c_str());
        break;
    case NetKit::kIDDatabaseQueryReply:
    case NetKit::kIDDatabaseUnknownTable:
    case NetKit::kIDDatabaseIncorrectPassword:
    case kMasterServerReply:
    case kMasterServerHostList:
        PassToMasterServer();
        break;
    case kProxyRelayedMessage:
        ReceiveRelayedMessage();
        break;
    case kProxyServiceMessage:
        ReceiveRelayServiceReply();
        break;
    case kMasterServerRedirect:
        ReceiveMasterServerRedirect();
        break;
    default:
        NetworkError(0, "Unhandled message %d from %s", m_Packet->data[0], sender.c_str());
        break;
    }
    return DispatchResult::kContinue;
}

void NetworkManager::FailConnect(const char* message, int error)
{
    ErrorString(message);
    SendToAll(GetEngineMessages().failedToConnect, error);
}

void NetworkManager::HandlePong()
{
    const NetKit::SystemAddress sender = m_Packet->systemAddress;
    LogString(FormatToString("Received pong from %s", sender.ToString().c_str()));
    if (!m_PingConnectPending)
        return;
    // Anyone can send a pong; the password goes only to a host of the list.
    if (!IsPingConnectTarget(sender))
    {
        NetworkError(0, "Pong from %s, which was not pinged, ignored", sender.ToString().c_str());
        return;
    }
    m_PingConnectPending = false;
    m_PingConnectTargets.clear();
    const std::string password = m_ServerPassword;
    ConnectDirect(m_Packet->systemAddress.ToString(false), m_Packet->systemAddress.port, password);
}

bool NetworkManager::IsPingConnectTarget(const NetKit::SystemAddress& address) const
{
    return std::find(m_PingConnectTargets.begin(), m_PingConnectTargets.end(), address) != m_PingConnectTargets.end();
}

// Handshake ------------------------------------------------------------------------------

void NetworkManager::ClientConnectionAccepted()
{
    m_BitStream.Reset();
    if (m_UseProxy)
    {
        m_BitStream.Write(static_cast<uint8_t>(kProxyInitRequest));
        m_BitStream.Write(static_cast<int32_t>(1));
        NetKit::WriteSystemAddress(m_BitStream, m_ServerAddress);
        m_BitStream.Write(!m_ServerPassword.empty());
        if (!m_ServerPassword.empty())
        {
            m_BitStream.Write(static_cast<int32_t>(m_ServerPassword.size()));
            m_BitStream.WriteBytes(m_ServerPassword.data(), m_ServerPassword.size());
        }
        m_BitStream.Write(m_UseNat);
        m_BitStream.Write(static_cast<int32_t>(1));
        NetworkInfo(0, "Sending init req. to %s, relayed through proxy", m_ServerAddress.ToString().c_str());
    }
    else
    {
        m_BitStream.Write(static_cast<uint8_t>(kClientInitRequest));
        m_BitStream.Write(kNetworkProtocolVersion);
        m_ServerAddress = m_Packet->systemAddress;
    }
    if (!Send(m_Packet->systemAddress))
        ErrorString("Failed to send client init to server.");
    NetworkInfo(0, "Connected to %s\n", m_Packet->systemAddress.ToString().c_str());
}

void NetworkManager::RegisterClient(const NetKit::SystemAddress& relayedAddress)
{
    // Only a server registers clients, and each connection (or relayed client) once.
    const NetKit::SystemAddress sender = m_Packet->systemAddress;
    const bool relayed = !relayedAddress.IsUnassigned();
    const NetKit::SystemAddress playerAddress = relayed ? relayedAddress : sender;
    if (!IsServer() || FindPlayer(playerAddress) != nullptr)
    {
        NetworkError(0, "Unexpected client init request from %s ignored", playerAddress.ToString().c_str());
        return;
    }
    // A relayed request stands in m_BitStream after the proxy's version; a direct one is loaded here.
    if (!relayed)
        LoadPacketPastID();
    int32_t protocolVersion = 0;
    if (!m_BitStream.Read(protocolVersion))
    {
        NetworkError(0, "Truncated client init request from %s ignored", sender.ToString().c_str());
        return;
    }
    NetworkLog(0, "Network protocol version %d connected", protocolVersion);

    PlayerEntry player;
    player.playerID = ++m_HighestPlayerID;
    const int initIndexCount = GetInitIndexCount();
    player.initIndex = AllocateInitIndex();
    PrepareViewsForNewPlayer(player.initIndex, player.initIndex < initIndexCount);
    player.address = playerAddress;
    player.relayed = relayed;
    player.guid = m_Packet->guid.ToString();
    if (relayed)
        NetworkInfo(0, "Registering new proxied client %s", playerAddress.ToString().c_str());
    m_Players.push_back(player);

    const int batchSize = m_ViewIDAllocator.GetBatchSize();
    const uint32_t minimum = static_cast<uint32_t>(std::max(m_MinimumAllocatableViewIDs, 1));
    const uint32_t batchCount = (minimum - 1) / static_cast<uint32_t>(batchSize) + 1;
    m_BitStream.Reset();
    if (relayed)
    {
        m_BitStream.Write(static_cast<uint8_t>(kProxyServerMessage));
        NetKit::WriteSystemAddress(m_BitStream, playerAddress);
    }
    m_BitStream.Write(static_cast<uint8_t>(kClientInitReply));
    m_BitStream.Write(kNetworkProtocolVersion);
    m_BitStream.Write(static_cast<int32_t>(m_PlayerID));
    m_BitStream.Write(static_cast<int32_t>(player.playerID));
    m_BitStream.Write(static_cast<int32_t>(batchSize));
    m_BitStream.Write(static_cast<int32_t>(batchCount));
    for (uint32_t i = 0; i < batchCount; ++i)
        m_BitStream.Write(static_cast<int32_t>(m_ViewIDAllocator.AllocateBatch(player.playerID)));
    if (Send(sender))
        NetworkInfo(0, "Sent initalization to player %d", player.playerID);
    else
        ErrorString("Failed to send initialization message to new client");
    SendRPCBuffer(player);
    SendToAll(GetEngineMessages().playerConnected, player.playerID);
}

void NetworkManager::ReceiveClientInitReply()
{
    // Only the system this client connected to may answer, and only once.
    // Through the proxy the reply comes from the proxy.
    const NetKit::SystemAddress sender = m_Packet->systemAddress;
    const NetKit::SystemAddress expected = m_UseProxy ? m_ProxyAddress : m_ServerAddress;
    if (m_PeerType != kDisconnected || sender != expected)
    {
        NetworkError(0, "Unexpected initialization message from %s ignored", sender.ToString().c_str());
        return;
    }
    LoadPacketPastID();
    int32_t protocolVersion = 0, serverPlayerID = 0, playerID = 0, batchSize = 0, batchCount = 0;
    const bool header = m_BitStream.Read(protocolVersion) && m_BitStream.Read(serverPlayerID) &&
                        m_BitStream.Read(playerID) && m_BitStream.Read(batchSize) && m_BitStream.Read(batchCount);
    if (!header || batchSize <= 0 || batchCount < 0 ||
        static_cast<uint64_t>(batchCount) * 32 > m_BitStream.GetNumberOfUnreadBits())
    {
        NetworkError(0, "Malformed initialization message from %s ignored", sender.ToString().c_str());
        return;
    }
    m_PlayerID = playerID;
    m_ViewIDAllocator.Initialize(batchSize, m_MinimumAllocatableViewIDs, serverPlayerID, m_PlayerID);
    for (int32_t i = 0; i < batchCount; ++i)
    {
        int32_t batch = 0;
        m_BitStream.Read(batch);
        if (!m_ViewIDAllocator.FeedBatch(batch))
            NetworkError(0, "Invalid view id batch %d from %s ignored", batch, sender.ToString().c_str());
    }
    PlayerEntry server;
    server.playerID = serverPlayerID;
    server.initIndex = 0;
    server.address = sender;
    m_Players.push_back(server);
    m_PeerType = kClient;
    m_SendingEnabledGroups = kAllGroups;
    if (m_UseProxy)
    {
        m_ProxiedServerAddress = m_ServerAddress;
        m_ServerAddress = m_ProxyAddress;
    }
    SendToAll(GetEngineMessages().connectedToServer);
    NetworkInfo(0, "Set player ID to %d\n", m_PlayerID);
}

void NetworkManager::RemovePlayer(const NetKit::SystemAddress& address)
{
    const int playerID = FindPlayerID(address);
    if (playerID == -1)
    {
        ErrorString("A client which was not in the connected player list disconnected. ???");
        return;
    }
    FindPlayer(playerID)->disconnecting = true;
    SendToAll(GetEngineMessages().playerDisconnected, playerID);
    // A script may have changed the table while the message ran: look the player up again.
    for (auto it = m_Players.begin(); it != m_Players.end(); ++it)
    {
        if (it->playerID != playerID)
            continue;
        ReleaseInitIndex(it->initIndex);
        m_Players.erase(it);
        break;
    }
}

NetworkManager::DispatchResult NetworkManager::HandleDisconnectionNotice(uint8_t id)
{
    const NetKit::SystemAddress sender = m_Packet->systemAddress;
    MasterServerInterface* masterServer = GetMasterServerInterfaceIfExists();
    if (masterServer != nullptr && IsMasterServer(sender))
    {
        NetworkInfo(0, "Lost connection to master server, reconnecting and resending host info");
        masterServer->ResetConnection();
        masterServer->SendHostUpdate();
        return DispatchResult::kContinue;
    }
    if ((IsServer() && (sender == m_OldMasterServerAddress || sender == m_OldFacilitatorAddress)) ||
        sender == m_ConnectionTesterAddress)
        return DispatchResult::kContinue;
    if (IsServer() && sender == m_FacilitatorAddress)
        return ReconnectToFacilitator();
    if (sender == m_ProxyAddress)
    {
        NetworkLog(0, "Lost connection to proxy server at %s", sender.ToString().c_str());
        if (!IsServer())
        {
            SendToAll(GetEngineMessages().disconnectedFromServer, id);
            m_PeerType = kDisconnected;
            m_Players.clear();
        }
        return DispatchResult::kContinue;
    }
    if (IsServer())
    {
        NetworkInfo(0, "A client has disconnected from this server. Player ID %d, IP %s", FindPlayerID(sender),
                    sender.ToString().c_str());
        RemovePlayer(sender);
        return DispatchResult::kContinue;
    }
    // A client hears only from its server; notices of any other connection end nothing.
    if (sender != m_ServerAddress)
        return DispatchResult::kContinue;
    ErrorString("The server has disconnected from the client. Most likely the server has shut down.");
    SendToAll(GetEngineMessages().disconnectedFromServer, id);
    m_PeerType = kDisconnected;
    m_Players.clear();
    return DispatchResult::kContinue;
}

// State updates --------------------------------------------------------------------------

void NetworkManager::ReceiveStateUpdate(const NetKit::SystemAddress& sender)
{
    uint8_t id = 0;
    double timestamp = -1.0;
    m_BitStream.Read(id);
    if (id == NetKit::kIDTimestamp)
    {
        uint64_t milliseconds = 0;
        m_BitStream.Read(milliseconds);
        timestamp = static_cast<double>(milliseconds) / 1000.0;
        m_BitStream.Read(id);
    }
    NetworkViewID viewID;
    if (!viewID.Read(m_BitStream))
    {
        NetworkError(0, "Truncated state update from %s ignored", sender.ToString().c_str());
        return;
    }
    const int senderPlayerID = FindPlayerID(sender);
    NetworkView* view = ViewIDToNetworkView(viewID);
    if (view == nullptr)
    {
        NetworkError(0, "Received state update for view id' %s' but the NetworkView doesn't exist",
                     viewID.ToString().c_str());
        return;
    }
    if (!IsReceivingEnabled(sender, view->GetGroup()))
    {
        NetworkInfo(view->GetInstanceID(),
                    "Received state update for view '%s' and ignored it because the channel %d is disabled.\n",
                    viewID.ToString().c_str(), view->GetGroup());
        return;
    }
    if (IsClient())
    {
        if (view->HasOwnerAddress())
        {
            NetworkError(view->GetInstanceID(),
                         "State update for an object this players owns has been received. Packet was ignored.");
            return;
        }
        if (sender != m_ServerAddress)
        {
            NetworkError(view->GetInstanceID(),
                         "State update was received from someone else than the server. Packet was ignored. Sender "
                         "was %s",
                         sender.ToString().c_str());
            return;
        }
    }
    // A server takes the state of a view only from the player that owns it.
    if (IsServer() && view->GetOwnerAddress() != sender)
    {
        NetworkError(view->GetInstanceID(), "State update for view '%s' from %s, which does not own it, was ignored.",
                     viewID.ToString().c_str(), sender.ToString().c_str());
        return;
    }
    NetworkMessageInfo info;
    info.timestamp = timestamp;
    info.sender = senderPlayerID;
    info.viewID = viewID;
    view->UnpackState(m_BitStream, info, id);
}

// Network views ---------------------------------------------------------------------------

std::vector<NetworkView*> NetworkManager::CollectManagedViews()
{
    std::vector<NetworkView*> views;
    for (ListNode<NetworkView>& node : m_SyncedViews)
        views.push_back(node.GetData());
    for (ListNode<NetworkView>& node : m_UnsyncedViews)
        views.push_back(node.GetData());
    return views;
}

NetworkView* NetworkManager::FindNetworkView(const NetworkViewID& id)
{
    for (ListHead<NetworkView>* list : {&m_SyncedViews, &m_UnsyncedViews})
    {
        for (ListNode<NetworkView>& node : *list)
        {
            if (node.GetData()->GetViewID() == id)
                return node.GetData();
        }
    }
    return nullptr;
}

NetworkView* NetworkManager::ViewIDToNetworkView(const NetworkViewID& id)
{
    NetworkView* view = FindNetworkView(id);
    if (view == nullptr)
        ErrorString(
            FormatToString("View ID %s not found during lookup. Strange behaviour may occur", id.ToString().c_str()));
    return view;
}

NetworkViewID NetworkManager::AllocateSceneViewID()
{
    uint32_t highest = 0;
    for (ListNode<NetworkView>& node : m_AllViews)
    {
        const NetworkViewID& id = node.GetData()->GetViewID();
        if (id.IsScene() && id.m_ID > highest)
            highest = id.m_ID;
    }
    return NetworkViewID::Scene(highest + 1, 0);
}

NetworkViewID NetworkManager::ValidateSceneViewID(NetworkView* view, const NetworkViewID& id)
{
    bool valid = id.IsScene() && id.m_ID != 0;
    for (ListHead<NetworkView>* list : {&m_SyncedViews, &m_UnsyncedViews})
    {
        for (ListNode<NetworkView>& node : *list)
        {
            if (valid && node.GetData() != view && node.GetData()->GetViewID() == id)
                valid = false;
        }
    }
    if (valid)
        return id;
    LogString(FormatToString("Fixing invalid scene view ID %s", id.ToString().c_str()));
    return AllocateSceneViewID();
}

void NetworkManager::PrepareViewsForNewPlayer(int initIndex, bool reused)
{
    for (ListNode<NetworkView>& node : m_AllViews)
    {
        node.GetData()->SetScopeBit(initIndex, true);
        if (reused)
            node.GetData()->SetInitialStateSent(initIndex, false);
    }
}

// Remote procedure calls ------------------------------------------------------------------

bool NetworkManager::SendInternalRPC(const char* name, const NetKit::BitStream* stream,
                                     const NetKit::SystemAddress& target)
{
    // Through the proxy the calls travel wrapped, or the proxy could not pass them on.
    if (IsClient() && m_UseProxy)
        return SendProxiedRPC(name, stream, kProxyClientRPC, m_ProxiedServerAddress, nullptr);
    const PlayerEntry* player = FindPlayer(target);
    if (IsServer() && player != nullptr && player->relayed)
        return SendProxiedRPC(name, stream, kProxyServerMessage, target, nullptr);
    return m_Peer->RPC(name, stream, NetKit::kHighPriority, NetKit::kReliableOrdered, 0, target, false, nullptr);
}

bool NetworkManager::SendProxiedRPC(const char* name, const NetKit::BitStream* stream, uint8_t proxyMessageID,
                                    const NetKit::SystemAddress& destination, const uint64_t* timestamp,
                                    NetKit::PacketPriority priority)
{
    return m_Peer->RPC(name, stream, priority, NetKit::kReliableOrdered, 0, m_ProxyAddress, false, timestamp,
                       proxyMessageID, destination);
}

bool NetworkManager::SendThroughProxy(const NetKit::BitStream& message, const NetKit::SystemAddress& client,
                                      NetKit::PacketReliability reliability)
{
    m_RelayScratch.Reset();
    m_RelayScratch.Write(static_cast<uint8_t>(kProxyServerMessage));
    NetKit::WriteSystemAddress(m_RelayScratch, client);
    m_RelayScratch.WriteBytes(message.GetData(), message.GetNumberOfBytesUsed());
    return m_Peer->Send(m_RelayScratch, NetKit::kHighPriority, reliability, 0, m_ProxyAddress, false);
}

void NetworkManager::SendRPC(const char* name, int mode, const NetKit::BitStream& stream, const NetworkViewID& viewID,
                             uint32_t group)
{
    const uint64_t now = NetKit::Peer::GetTime();
    if (IsClient() && m_UseProxy)
    {
        // A call the server does not take from this group is dropped here: sent unwrapped it
        // would end at the proxy, which passes on only wrapped calls.
        if (!IsSendingEnabled(m_ServerAddress, static_cast<int>(group)))
            return;
        NetworkLog(0, "Performing proxied RPC '%s' to server %s using proxy %s", name,
                   m_ProxiedServerAddress.ToString().c_str(), m_ProxyAddress.ToString().c_str());
        if (!SendProxiedRPC(name, &stream, kProxyClientRPC, m_ProxiedServerAddress, &now))
            NetworkError(0, "Couldn't send proxied RPC function '%s' to proxy server\n", name);
        return;
    }
    if (IsClient())
    {
        if (!m_Peer->RPC(name, &stream, NetKit::kHighPriority, NetKit::kReliableOrdered, 0, m_ServerAddress, false,
                         &now))
            NetworkError(0, "Couldn't send RPC function '%s' to server\n", name);
        return;
    }
    if (!IsServer())
        return;
    BroadcastRPC(name, stream, NetKit::kHighPriority, NetKit::kUnassignedSystemAddress, &now, group);
    NetworkInfo(0, "Sent RPC call '%s' to all connected clients\n", name);
    if ((mode & 4) != 0)
        AddRPCToBuffer(name, m_PlayerID, viewID, group, stream);
}

void NetworkManager::SendRPCToPlayer(const char* name, const PlayerEntry& target, const NetKit::BitStream& stream,
                                     uint32_t group)
{
    if (!IsSendingEnabled(target.address, static_cast<int>(group)))
        return;
    const uint64_t now = NetKit::Peer::GetTime();
    bool sent = false;
    if (IsClient() && m_UseProxy)
    {
        // A client's only entry is the server, which the proxy reaches.
        NetworkLog(0, "Client sending specific target RPC '%s' to %s", name, m_ProxiedServerAddress.ToString().c_str());
        sent = SendProxiedRPC(name, &stream, kProxyClientRPC, m_ProxiedServerAddress, &now);
    }
    else if (IsServer() && target.relayed)
    {
        NetworkLog(0, "Server sending specific target RPC '%s' to %s", name, target.address.ToString().c_str());
        sent = SendProxiedRPC(name, &stream, kProxyServerMessage, target.address, &now);
    }
    else
        sent = m_Peer->RPC(name, &stream, NetKit::kHighPriority, NetKit::kReliableOrdered, 0, target.address, false,
                           &now);
    if (!sent)
        NetworkError(0, "Couldn't send RPC function '%s'\n", name);
}

int NetworkManager::BroadcastRPC(const char* name, const NetKit::BitStream& stream, int priority,
                                 const NetKit::SystemAddress& except, const uint64_t* timestamp, uint32_t group)
{
    int count = 0;
    const auto kitPriority = static_cast<NetKit::PacketPriority>(priority);
    // The table is copied: a failed send never runs scripts, but the entries must stay put.
    const std::vector<PlayerEntry> players = m_Players;
    for (const PlayerEntry& player : players)
    {
        ++count;
        if (player.address == except || !HasGroupBit(player.sendingEnabledGroups, static_cast<int>(group)) ||
            player.disconnecting)
            continue;
        if (player.relayed)
        {
            if (!SendProxiedRPC(name, &stream, kProxyServerMessage, player.address, timestamp, kitPriority))
                NetworkError(0, "Couldn't send RPC function '%s' through proxy\n", name);
            continue;
        }
        if (!m_Peer->RPC(name, &stream, kitPriority, NetKit::kReliableOrdered, 0, player.address, false, timestamp))
            NetworkError(0, "Couldn't send RPC function '%s'\n", name);
    }
    return count;
}

bool NetworkManager::RelayRPC(const char* name, int mode, const NetworkViewID& viewID, uint32_t group,
                              uint64_t timestamp, const NetKit::SystemAddress& sender, const NetKit::BitStream& stream)
{
    if (!IsServer())
        return true;
    NetworkLog(0, "Relay RPC - name: %s - mode %d - sender %s", name, mode & 3, sender.ToString().c_str());
    const bool buffered = (mode & 4) != 0;
    const int senderID = FindPlayerID(sender);
    if (buffered && !AdmitToRPCBuffer(name, senderID, stream.GetNumberOfBytesUsed()))
        return false;
    const int audience = mode & 3;
    if (audience == 1 || audience == 2)
        BroadcastRPC(name, stream, NetKit::kHighPriority, sender, &timestamp, group);
    if (buffered)
        AddRPCToBuffer(name, senderID, viewID, group, stream);
    return true;
}

void NetworkManager::RelayRPCToPlayer(const char* name, const NetKit::BitStream& stream, int targetPlayerID)
{
    const PlayerEntry* target = FindPlayer(targetPlayerID);
    if (target == nullptr)
    {
        NetworkError(0, "Couldn't relay RPC call '%s' because the player %d is not connected", name, targetPlayerID);
        return;
    }
    const uint64_t now = NetKit::Peer::GetTime();
    bool sent = false;
    if (target->relayed)
    {
        NetworkLog(0, "Server sending proxied relay specific target RPC '%s' to %s", name,
                   target->address.ToString().c_str());
        sent = SendProxiedRPC(name, &stream, kProxyServerMessage, target->address, &now);
    }
    else
        sent = m_Peer->RPC(name, &stream, NetKit::kHighPriority, NetKit::kReliableOrdered, 0, target->address, false,
                           &now);
    if (!sent)
        NetworkError(0, "Couldn't relay RPC call '%s'", name);
}

bool NetworkManager::AdmitToRPCBuffer(const char* name, int sender, size_t bytes) const
{
    if (sender == m_PlayerID)
        return true;
    if (bytes > kMaxBufferedCallBytes)
    {
        NetworkError(0, "Buffered RPC '%s' of player %d refused: %zu bytes, more than the %zu a buffered call may have",
                     name, sender, bytes, kMaxBufferedCallBytes);
        return false;
    }
    if (m_RPCBuffer.size() >= static_cast<size_t>(kMaxBufferedCalls))
    {
        NetworkError(0, "Buffered RPC '%s' of player %d refused: the RPC buffer holds its most, %d calls", name, sender,
                     kMaxBufferedCalls);
        return false;
    }
    const auto calls = std::count_if(m_RPCBuffer.begin(), m_RPCBuffer.end(),
                                     [sender](const BufferedRPC& call) { return call.sender == sender; });
    if (calls >= kMaxBufferedCallsPerPlayer)
    {
        NetworkError(0, "Buffered RPC '%s' of player %d refused: the player has its most, %d calls, in the RPC buffer",
                     name, sender, kMaxBufferedCallsPerPlayer);
        return false;
    }
    return true;
}

void NetworkManager::AddRPCToBuffer(const char* name, int sender, const NetworkViewID& viewID, uint32_t group,
                                    const NetKit::BitStream& stream)
{
    BufferedRPC call;
    call.name = name;
    call.viewID = viewID;
    call.sender = sender;
    call.group = group;
    call.stream = std::make_unique<NetKit::BitStream>(stream.GetData(), stream.GetNumberOfBytesUsed());
    m_RPCBuffer.push_back(std::move(call));
    NetworkInfo(0, "Added RPC '%s' to buffer.", name);
}

void NetworkManager::SendRPCBuffer(const PlayerEntry& newPlayer)
{
    const uint64_t now = NetKit::Peer::GetTime();
    for (const BufferedRPC& call : m_RPCBuffer)
    {
        if (newPlayer.relayed)
        {
            if (!SendProxiedRPC(call.name.c_str(), call.stream.get(), kProxyServerMessage, newPlayer.address, &now))
                ErrorString("Couldn't send buffered RPCs to proxied client");
            continue;
        }
        if (!m_Peer->RPC(call.name.c_str(), call.stream.get(), NetKit::kHighPriority, NetKit::kReliableOrdered, 0,
                         newPlayer.address, false, &now))
            ErrorString("Couldn't send buffered RPCs to client");
    }
}

void NetworkManager::RemoveRPCs(int playerID, const NetworkViewID& viewID, uint32_t groupMask)
{
    if (IsClient())
    {
        m_BitStream.Reset();
        // Through the proxy the command goes behind 133 and a timestamp, as the client's state
        // does: the proxy passes it on to the server, and the timestamp tells it from a call.
        if (m_UseProxy)
        {
            m_BitStream.Write(static_cast<uint8_t>(kProxyClientRPC));
            m_BitStream.Write(static_cast<uint8_t>(NetKit::kIDTimestamp));
            m_BitStream.Write(NetKit::Peer::GetTime());
        }
        m_BitStream.Write(static_cast<uint8_t>(kRemoveRPCs));
        m_BitStream.Write(static_cast<int32_t>(playerID));
        viewID.Write(m_BitStream);
        m_BitStream.Write(groupMask);
        if (Send(m_ServerAddress))
            NetworkInfo(0, "Sent remove RPCs player command to server");
        else
            NetworkError(0, "Failed to send remove RPCs command to network");
        return;
    }
    int removed = 0;
    for (auto it = m_RPCBuffer.begin(); it != m_RPCBuffer.end();)
    {
        const bool groupMatches = it->group < 32 && (groupMask & (1u << it->group)) != 0;
        const bool viewMatches = viewID.IsUnassigned() || it->viewID == viewID;
        const bool senderMatches = playerID == -1 || it->sender == playerID;
        if (!groupMatches || !viewMatches || !senderMatches)
        {
            ++it;
            continue;
        }
        NetworkInfo(0, "RPC %s with %s, player ID %d and group %u, removed from RPC buffer.", it->name.c_str(),
                    it->viewID.ToString().c_str(), it->sender, it->group);
        it = m_RPCBuffer.erase(it);
        ++removed;
    }
    NetworkInfo(0, "%d RPC function were removed with RemoveRPC", removed);
}

void NetworkManager::ReceiveRemoveRPCs(const NetKit::SystemAddress& sender)
{
    // Only a server keeps a buffer, and only its players may ask it to remove calls.
    if (!IsServer() || FindPlayer(sender) == nullptr)
    {
        NetworkError(0, "Unexpected remove RPCs command from %s ignored", sender.ToString().c_str());
        return;
    }
    int32_t playerID = 0;
    NetworkViewID viewID;
    uint32_t groupMask = 0;
    if (!m_BitStream.Read(playerID) || !viewID.Read(m_BitStream) || !m_BitStream.Read(groupMask))
    {
        NetworkError(0, "Truncated remove RPCs command from %s ignored", sender.ToString().c_str());
        return;
    }
    // A client removes only its own calls: "any player" means itself.
    const int senderID = FindPlayerID(sender);
    if (playerID != -1 && playerID != senderID)
    {
        NetworkError(0, "Remove RPCs command from player %d for the calls of player %d refused", senderID, playerID);
        return;
    }
    RemoveRPCs(senderID, viewID, groupMask);
}

// Network instantiation -------------------------------------------------------------------

namespace
{
constexpr uint8_t kGameObjectComponentIndex = 255;
constexpr int kModeAllBuffered = 6;

// The network views of the hierarchy in the order both sides walk it: the game object's
// components in list order, then each child depth first.
void CollectViews(Transform& transform, std::vector<NetworkView*>& views)
{
    GameObject& gameObject = transform.GetGameObject();
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        if (auto* view = dynamic_pptr_cast<NetworkView*>(gameObject.GetComponentPtrAtIndex(i)))
            views.push_back(view);
    }
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        CollectViews(transform.GetChild(i), views);
}

void CollectScripts(Transform& transform, std::vector<int32_t>& scripts)
{
    GameObject& gameObject = transform.GetGameObject();
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Component* component = gameObject.GetComponentPtrAtIndex(i);
        if (component != nullptr && component->IsDerivedFrom(ClassID::MonoBehaviour))
            scripts.push_back(component->GetInstanceID());
    }
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        CollectScripts(transform.GetChild(i), scripts);
}

Transform* RootTransformOf(Object& object)
{
    GameObject* gameObject = dynamic_pptr_cast<GameObject*>(&object);
    if (gameObject == nullptr)
        if (auto* component = dynamic_pptr_cast<Component*>(&object))
            gameObject = component->GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
}

// Each packed view ID takes at least 16 bits: a count beyond the stream is refused before
// anything is cloned or passed on.
bool ViewIDCountFits(int32_t count, const NetKit::BitStream& stream)
{
    return count >= 0 && static_cast<uint64_t>(count) * 16 <= stream.GetNumberOfUnreadBits();
}

// The fields of an instantiation stream before the view-ID count: group, GUID, component
// index, position and rotation.
constexpr uint32_t kInstantiationFixedBits = 32 + 4 * 32 + 8 + 3 * 32 + 4 * 32;

// The fixed fields of an instantiation stream and the view-ID count, which must fit what is left.
bool IsWellFormedInstantiation(NetKit::BitStream& stream)
{
    if (!stream.IgnoreBits(kInstantiationFixedBits))
        return false;
    int32_t count = 0;
    return stream.Read(count) && ViewIDCountFits(count, stream);
}

void SerializeVector(DeltaBitPacker& packer, Vector3f& value)
{
    float v[3] = {value.x, value.y, value.z};
    packer.SerializeVector3(v, 0.0f);
    value = Vector3f(v[0], v[1], v[2]);
}

void SerializeRotation(DeltaBitPacker& packer, Quaternionf& value)
{
    float q[4] = {value.x, value.y, value.z, value.w};
    packer.SerializeQuaternion(q, 0.0f);
    value = Quaternionf(q[0], q[1], q[2], q[3]);
}
} // namespace

Object* NetworkManager::Instantiate(Object* prefab, const Vector3f& position, const Quaternionf& rotation, int group)
{
    if (m_PeerType == kDisconnected)
    {
        NetworkError(0, "Failed Network.Instantiate because we are not connected.");
        return nullptr;
    }
    GameObject* gameObject = dynamic_pptr_cast<GameObject*>(prefab);
    auto* component = dynamic_pptr_cast<Component*>(prefab);
    if (gameObject == nullptr && component != nullptr)
        gameObject = component->GetGameObjectPtr();
    if (gameObject == nullptr)
    {
        NetworkError(0, "The prefab '%s' reference must be a component or game object.",
                     prefab != nullptr ? prefab->GetName() : "");
        return nullptr;
    }
    const auto asset = m_PrefabToAsset.find(gameObject->GetInstanceID());
    if (asset == m_PrefabToAsset.end())
    {
        NetworkError(0, "The object %s must be a prefab in the project view.", gameObject->GetName());
        return nullptr;
    }
    const int componentIndex = component != nullptr ? gameObject->GetComponentIndex(component) : kGameObjectComponentIndex;
    std::vector<NetworkView*> views;
    if (Transform* root = gameObject->QueryComponent<Transform>())
        CollectViews(*root, views);

    NetKit::BitStream stream;
    DeltaBitPacker packer(stream, false);
    int32_t groupValue = group;
    packer.SerializeInt(groupValue);
    GUID guid = asset->second;
    for (uint32_t& word : guid.data)
    {
        int32_t value = static_cast<int32_t>(word);
        packer.SerializeInt(value);
    }
    char index = static_cast<char>(componentIndex);
    packer.SerializeChar(index);
    Vector3f placedPosition = position;
    Quaternionf placedRotation = rotation;
    SerializeVector(packer, placedPosition);
    SerializeRotation(packer, placedRotation);
    int32_t count = static_cast<int32_t>(views.size());
    packer.SerializeInt(count);
    for (size_t i = 0; i < views.size(); ++i)
    {
        NetworkViewID id = AllocateViewID();
        packer.SerializeViewID(id);
    }
    SendRPC("__RPCNetworkInstantiate", kModeAllBuffered, stream, NetworkViewID(), static_cast<uint32_t>(group));
    stream.ResetReadPointer();
    return InstantiateFromStream(stream, m_Peer->GetInternalID(), NetKit::Peer::GetTime());
}

Object* NetworkManager::InstantiateFromStream(NetKit::BitStream& stream, const NetKit::SystemAddress& sender,
                                              uint64_t timestamp)
{
    DeltaBitPacker packer(stream, true);
    int32_t group = 0;
    packer.SerializeInt(group);
    GUID guid;
    for (uint32_t& word : guid.data)
    {
        int32_t value = 0;
        packer.SerializeInt(value);
        word = static_cast<uint32_t>(value);
    }
    char index = 0;
    packer.SerializeChar(index);
    Vector3f position;
    Quaternionf rotation;
    SerializeVector(packer, position);
    SerializeRotation(packer, rotation);
    int32_t count = 0;
    packer.SerializeInt(count);
    if (!packer.ReadOK() || !ViewIDCountFits(count, stream))
    {
        NetworkError(0, "Malformed Network.Instantiate from %s ignored", sender.ToString().c_str());
        return nullptr;
    }
    const auto asset = m_AssetToPrefab.find(guid);
    if (asset == m_AssetToPrefab.end())
    {
        NetworkError(0, "Network.Instantiate on the receiving client failed because the asset couldn't be found in the "
                        "project");
        return nullptr;
    }
    GameObject* prefab = asset->second;
    if (prefab == nullptr)
    {
        NetworkError(0, "Network.Instantiate sent component but found asset is not a prefab.");
        return nullptr;
    }
    Object* source = prefab;
    const uint8_t componentIndex = static_cast<uint8_t>(index);
    if (componentIndex != kGameObjectComponentIndex)
    {
        if (componentIndex >= prefab->GetComponentCount())
        {
            NetworkError(0, "Network.Instantiate component index is out of bounds.");
            return nullptr;
        }
        source = prefab->GetComponentPtrAtIndex(componentIndex);
    }
    if (source == nullptr)
        return nullptr;
    CloneTable clones;
    Object* clone = InstantiateObject(*source, position, rotation, clones);
    Transform* root = clone != nullptr ? RootTransformOf(*clone) : nullptr;
    if (root == nullptr)
        return clone;
    const int32_t cloneID = clone->GetInstanceID();
    std::vector<NetworkView*> views;
    CollectViews(*root, views);
    for (int32_t i = 0; i < count; ++i)
    {
        NetworkViewID id;
        packer.SerializeViewID(id);
        if (static_cast<size_t>(i) < views.size())
            views[static_cast<size_t>(i)]->SetViewID(id);
    }
    if (static_cast<size_t>(count) != views.size())
        NetworkError(0, "Network.Instantiate received non-matching number of view id's as contained in prefab");
    AwakeClonedObjects(clones);

    // Scripts may destroy what they are given: walk by instance ID.
    clone = InstanceIDToObject(cloneID);
    root = clone != nullptr ? RootTransformOf(*clone) : nullptr;
    std::vector<int32_t> scripts;
    if (root != nullptr)
        CollectScripts(*root, scripts);
    NetworkMessageInfo info;
    info.timestamp = static_cast<double>(timestamp) / 1000.0;
    info.sender = FindPlayerID(sender);
    NetworkScriptHooks* hooks = GetNetworkScriptHooks();
    for (const int32_t id : scripts)
    {
        if (auto* script = dynamic_pptr_cast<Component*>(InstanceIDToObject(id)); script != nullptr && hooks != nullptr)
            hooks->NetworkInstantiate(*script, info);
    }
    return InstanceIDToObject(cloneID);
}

void NetworkManager::RPCNetworkInstantiate(NetKit::RPCParameters* parameters)
{
    auto& manager = *static_cast<NetworkManager*>(parameters->userData);
    NetKit::BitStream stream(parameters->input, (parameters->numberOfBitsOfData + 7) / 8);
    int32_t group = 0;
    // A stream that cannot be read is neither run nor passed on to the other players.
    const bool wellFormed = IsWellFormedInstantiation(stream);
    stream.ResetReadPointer();
    if (!wellFormed || !stream.Read(group))
    {
        manager.NetworkError(0, "Malformed Network.Instantiate from %s ignored", parameters->sender.ToString().c_str());
        return;
    }
    if (!manager.IsReceivingEnabled(parameters->sender, group))
    {
        manager.NetworkInfo(0, "Network.Instantiate was ignored since the group of the network view is disabled.");
        return;
    }
    stream.ResetReadPointer();
    if (!manager.AcceptsInstantiatedViewIDs(stream, parameters->sender))
        return;
    // A call the buffer refuses is neither run here nor passed on: every player, present or
    // joining later, has the same objects.
    const size_t bytes = (parameters->numberOfBitsOfData + 7) / 8;
    if (manager.IsServer() &&
        !manager.AdmitToRPCBuffer("__RPCNetworkInstantiate", manager.FindPlayerID(parameters->sender), bytes))
        return;
    stream.ResetReadPointer();
    manager.InstantiateFromStream(stream, parameters->sender, parameters->remoteTimestamp);
    stream.ResetReadPointer();
    manager.RelayRPC("__RPCNetworkInstantiate", kModeAllBuffered, NetworkViewID(), static_cast<uint32_t>(group),
                     parameters->remoteTimestamp, parameters->sender, stream);
}

bool NetworkManager::AcceptsInstantiatedViewIDs(NetKit::BitStream& stream, const NetKit::SystemAddress& sender)
{
    int32_t count = 0;
    if (!stream.IgnoreBits(kInstantiationFixedBits) || !stream.Read(count))
        return false;
    const int senderID = FindPlayerID(sender);
    std::vector<NetworkViewID> ids;
    for (int32_t i = 0; i < count; ++i)
    {
        NetworkViewID id;
        // The count was checked against the stream's length, but a view ID's length varies:
        // one that does not fit is refused here.
        if (!id.Read(stream))
        {
            NetworkError(0, "Malformed Network.Instantiate from %s ignored", sender.ToString().c_str());
            return false;
        }
        const int owner = FindOwner(id);
        const bool senderMayUse = IsServer() ? owner == senderID && senderID != -1 : owner != m_PlayerID;
        const bool fresh = std::find(ids.begin(), ids.end(), id) == ids.end() && FindNetworkView(id) == nullptr;
        if (id.IsScene() || id.IsUnassigned() || !senderMayUse || !fresh)
        {
            NetworkError(0, "Network.Instantiate from %s refused: view ID '%s' is not one that player %d may hand out",
                         sender.ToString().c_str(), id.ToString().c_str(), senderID);
            return false;
        }
        ids.push_back(id);
    }
    return true;
}

void NetworkManager::DestroyViewObject(NetworkView& view)
{
    GameObject* gameObject = view.GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    // As a script's Destroy without delay: the behaviours stop first, then the object goes at once.
    std::vector<Behaviour*> behaviours;
    auto collect = [&behaviours](GameObject& owner) {
        for (int i = 0; i < owner.GetComponentCount(); ++i)
            if (auto* behaviour = dynamic_pptr_cast<Behaviour*>(owner.GetComponentPtrAtIndex(i)))
                behaviours.push_back(behaviour);
    };
    collect(*gameObject);
    if (Transform* transform = gameObject->QueryComponent<Transform>())
        for (int i = 0; i < transform->GetChildrenCount(); ++i)
            collect(transform->GetChild(i).GetGameObject());
    const int32_t id = gameObject->GetInstanceID();
    for (Behaviour* behaviour : behaviours)
        behaviour->SetEnabled(false);
    DestroyObjectNow(InstanceIDToObject(id));
}

void NetworkManager::Destroy(const NetworkViewID& viewIDToDestroy)
{
    // Callers may hand the view's own ID, which goes with the view destroyed below.
    const NetworkViewID viewID = viewIDToDestroy;
    NetworkInfo(0, "Destroying object with view ID '%s'", viewID.ToString().c_str());
    NetworkView* view = ViewIDToNetworkView(viewID);
    if (view == nullptr)
    {
        ErrorString("Couldn't destroy object because the associate network view was not found");
        return;
    }
    const uint32_t group = static_cast<uint32_t>(view->GetGroup());
    DestroyViewObject(*view);
    NetKit::BitStream stream;
    viewID.Write(stream);
    if (IsClient())
    {
        if (const PlayerEntry* server = FindPlayer(0))
            SendRPCToPlayer("__RPCNetworkDestroy", *server, stream, group);
        return;
    }
    BroadcastRPC("__RPCNetworkDestroy", stream, NetKit::kHighPriority, NetKit::kUnassignedSystemAddress, nullptr, group);
}

void NetworkManager::RPCNetworkDestroy(NetKit::RPCParameters* parameters)
{
    auto& manager = *static_cast<NetworkManager*>(parameters->userData);
    NetKit::BitStream stream(parameters->input, (parameters->numberOfBitsOfData + 7) / 8);
    NetworkViewID viewID;
    if (!viewID.Read(stream))
    {
        manager.NetworkError(0, "Malformed Network.Destroy from %s ignored", parameters->sender.ToString().c_str());
        return;
    }
    manager.NetworkLog(0, "Network destroying view ID '%s'", viewID.ToString().c_str());
    // A client obeys only its server (not a facilitator or master server it is connected
    // to); a server destroys, and passes on, only views of the sender's own objects.
    if (!manager.IsServer() && (!manager.IsClient() || parameters->sender != manager.m_ServerAddress))
    {
        manager.NetworkError(0, "Network.Destroy of view '%s' from %s, which is not the server, was ignored.",
                             viewID.ToString().c_str(), parameters->sender.ToString().c_str());
        return;
    }
    NetworkView* view = manager.ViewIDToNetworkView(viewID);
    if (view == nullptr)
    {
        manager.NetworkError(0, "Couldn't perform remote Network.Destroy because the network view '%s' could not be "
                                "located.",
                             viewID.ToString().c_str());
        return;
    }
    if (manager.IsServer() && manager.FindOwner(viewID) != manager.FindPlayerID(parameters->sender))
    {
        manager.NetworkError(view->GetInstanceID(),
                             "Network.Destroy of view '%s' from %s, which does not own it, was ignored.",
                             viewID.ToString().c_str(), parameters->sender.ToString().c_str());
        return;
    }
    const uint32_t group = static_cast<uint32_t>(view->GetGroup());
    manager.DestroyViewObject(*view);
    if (!manager.IsServer())
        return;
    stream.ResetReadPointer();
    manager.BroadcastRPC("__RPCNetworkDestroy", stream, NetKit::kHighPriority, parameters->sender, nullptr, group);
}

void NetworkManager::DestroyPlayerObjects(int playerID)
{
    if (IsClient() && playerID != m_PlayerID)
    {
        NetworkError(0, "A client can only destroy his own player objects, %d is a remote player", playerID);
        return;
    }
    NetworkInfo(0, "Destroying objects belonging to player %d", playerID);
    std::vector<int32_t> ids;
    for (NetworkView* view : CollectManagedViews())
        ids.push_back(view->GetInstanceID());
    int destroyed = 0;
    for (const int32_t id : ids)
    {
        auto* view = dynamic_pptr_cast<NetworkView*>(InstanceIDToObject(id));
        if (view == nullptr || !view->GetManagerNode().IsInList() || FindOwner(view->GetViewID()) != playerID)
            continue;
        Destroy(view->GetViewID());
        ++destroyed;
    }
    if (destroyed == 0)
        LogString(FormatToString("No objects for the given player ID were deleted %d", playerID));
}

void NetworkManager::RPCRequestViewIDBatch(NetKit::RPCParameters* parameters)
{
    auto& manager = *static_cast<NetworkManager*>(parameters->userData);
    const int player = manager.FindPlayerID(parameters->sender);
    PlayerEntry* entry = manager.IsServer() ? manager.FindPlayer(player) : nullptr;
    if (entry == nullptr)
    {
        manager.NetworkError(0, "Failed to send RPC batch to because he is not in the player list!");
        return;
    }
    // Batches are never taken back: one player may not use up the allocator.
    if (entry->viewIDBatchRequests >= kMaxViewIDBatchRequestsPerPlayer)
    {
        manager.NetworkError(0, "View ID batch request of player %d refused: it has had its most, %d batches", player,
                             kMaxViewIDBatchRequestsPerPlayer);
        return;
    }
    ++entry->viewIDBatchRequests;
    NetKit::BitStream stream;
    stream.Write(static_cast<int32_t>(manager.m_ViewIDAllocator.AllocateBatch(player)));
    if (!manager.SendInternalRPC("__RPCReceiveViewIDBatch", &stream, parameters->sender))
        manager.NetworkError(0, "Failed to send RPC batch to client!");
}

void NetworkManager::RPCReceiveViewIDBatch(NetKit::RPCParameters* parameters)
{
    auto& manager = *static_cast<NetworkManager*>(parameters->userData);
    NetKit::BitStream stream(parameters->input, (parameters->numberOfBitsOfData + 7) / 8);
    int32_t batch = 0;
    // Only the server hands out batches, and only batches this client asked for.
    if (!stream.Read(batch) || parameters->sender != manager.m_ServerAddress ||
        manager.m_ViewIDAllocator.GetPendingBatches() <= 0 || !manager.m_ViewIDAllocator.FeedBatch(batch))
    {
        manager.NetworkError(0, "Failed receiving RPC batch index");
        return;
    }
    manager.m_ViewIDAllocator.ReceivedPendingBatch();
}

NetworkManager& GetNetworkManager()
{
    return *static_cast<NetworkManager*>(GetManagerFromContext(ManagerContext::kNetworkManager));
}

NetworkManager* GetNetworkManagerIfExists()
{
    return static_cast<NetworkManager*>(LookupManagerFromContext(ManagerContext::kNetworkManager));
}

VORIX_IMPLEMENT_OBJECT_SERIALIZE(NetworkManager)

// NAT punch-through, relay proxy and connection tester -------------------------------------

bool NetworkManager::ResolveDefaultHost(const char* host, NetKit::SystemAddress& address)
{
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
    if (host.empty() || !parsed.SetBinaryAddress(host.c_str()))
        return false;
    endpoint = parsed;
    return true;
}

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

NetKit::SystemAddress NetworkManager::GetFacilitatorAddress(bool resolve)
{
    if (resolve && m_FacilitatorAddress.binaryAddress == 0 &&
        !ResolveDefaultHost(kDefaultFacilitatorHost, m_FacilitatorAddress))
        ErrorString("Cannot resolve facilitator address, make sure you are connected to the internet before "
                    "attempting operations which require access to the facilitator (like connection testing) or set "
                    "the address to something accessible to you.");
    return m_FacilitatorAddress;
}

void NetworkManager::ResolveProxyAddress()
{
    if (m_ProxyAddress.binaryAddress == 0 && !ResolveDefaultHost(kDefaultProxyHost, m_ProxyAddress))
        ErrorString("Cannot resolve proxy address, make sure you are connected to the internet before connecting to a "
                    "server.");
}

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
    const std::string host = m_FacilitatorAddress.ToString(false);
    if (!m_Peer->Connect(host.c_str(), m_FacilitatorAddress.port, nullptr, 0, 0, 12, 500, 0))
        ErrorString("Failed to connect to NAT facilitator\n");
}

NetworkManager::DispatchResult NetworkManager::ReconnectToFacilitator()
{
    const std::string host = m_FacilitatorAddress.ToString(false);
    if (m_Peer->Connect(host.c_str(), m_FacilitatorAddress.port, nullptr, 0, 0, 12, 500, 0))
    {
        LogString("Connection lost to NAT facilitator, reconnecting.\n");
        return DispatchResult::kContinue;
    }
    ErrorString(FormatToString("Failed to reconnect to NAT facilitator at %s\n", m_FacilitatorAddress.ToString().c_str()));
    return DispatchResult::kEndFrameLoop;
}

int NetworkManager::ConnectToGuid(const NetKit::NetGUID& guid, const std::string& password)
{
    m_UseNat = true;
    const bool securityRequired = m_SecurityRequired;
    Disconnect(200, true);
    m_SecurityRequired = securityRequired;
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
        ErrorString(FormatToString("Failed to connect to NAT facilitator at %s\n", m_FacilitatorAddress.ToString().c_str()));
        return kCreateSocketOrThreadFailure;
    }
    NetworkInfo(0, "Sent connect request to facilitator at %s\n", m_FacilitatorAddress.ToString().c_str());
    m_NATTarget = guid;
    return kNoError;
}

void NetworkManager::ChangeFacilitator(const NetKit::SystemAddress& address)
{
    const bool wasConnected = m_Peer->IsConnected(m_FacilitatorAddress);
    m_Peer->CloseConnection(m_FacilitatorAddress, true, 0, NetKit::kLowPriority);
    m_OldFacilitatorAddress = m_FacilitatorAddress;
    m_FacilitatorAddress = address;
    if (IsServer() && m_UseNat)
        m_NatPunchthrough->SetTargetFacilitator(address);
    if (!wasConnected)
        return;
    const std::string host = address.ToString(false);
    if (!m_Peer->Connect(host.c_str(), address.port, nullptr, 0, 0, 12, 500, 0))
        ErrorString("Internal problem connecting to new facilitator address");
}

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
        if (IsServer())
            return DispatchResult::kContinue;
        NetworkInfo(0, "Doing NAT punch through to %s using %s\n", m_NATTarget.ToString().c_str(),
                    sender.ToString().c_str());
        if (!m_NatPunchthrough->OpenNAT(m_NATTarget, m_FacilitatorAddress))
            NetworkError(0, "Failed to send the NAT punch-through request to %s", sender.ToString().c_str());
        return DispatchResult::kContinue;
    }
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

void NetworkManager::HandleNatPunchthroughSucceeded()
{
    const NetKit::SystemAddress sender = m_Packet->systemAddress;
    if (m_Packet->GetLength() < 2)
    {
        NetworkError(0, "Malformed NAT punch-through message from %s ignored", sender.ToString().c_str());
        return;
    }
    if (m_Packet->data[1] == 0)
    {
        NetworkInfo(0, "Successfully accepted NAT punchthrough connection from %s\n", sender.ToString().c_str());
        return;
    }
    NetworkInfo(0, "Successfully performed NAT punchthrough to %s\n", sender.ToString().c_str());
    m_ServerAddress = sender;
    const std::string host = sender.ToString(false);
    if (!m_Peer->Connect(host.c_str(), sender.port, m_ServerPassword.data(), static_cast<int>(m_ServerPassword.size()),
                         0, 12, 500, 0, m_SecurityRequired))
        ErrorString("Failed to connect. This is caused by an incorrect parameters, internal error or too many existing "
                    "connections.");
}

void NetworkManager::HandleNatFailure(uint8_t id)
{
    LoadPacketPastID();
    NetKit::NetGUID target;
    if (m_Packet->systemAddress != m_FacilitatorAddress || !m_BitStream.Read(target.g))
    {
        NetworkError(0, "Malformed NAT punch-through message from %s ignored", m_Packet->systemAddress.ToString().c_str());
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

void NetworkManager::ConnectToProxyAsServer()
{
    ResolveProxyAddress();
    const std::string host = m_ProxyAddress.ToString(false);
    if (!m_Peer->Connect(host.c_str(), m_ProxyAddress.port, m_ProxyPassword.data(),
                         static_cast<int>(m_ProxyPassword.size()), 0, 12, 500, 0))
        ErrorString(FormatToString("Failed to connect to proxy server at %s.", m_ProxyAddress.ToString().c_str()));
}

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

void NetworkManager::ReceiveRelayedMessage()
{
    const NetKit::SystemAddress sender = m_Packet->systemAddress;
    const std::vector<uint8_t>& data = m_Packet->data;
    // The id, the client's 6-byte address, then the client's message.
    constexpr size_t kInnerOffset = 7;
    constexpr size_t kTimestampedInnerOffset = kInnerOffset + kTimestampLength;
    NetKit::SystemAddress client;
    LoadPacketPastID();
    if (!IsServer() || !m_UseProxy || sender != m_ProxyAddress || data.size() <= kInnerOffset ||
        !NetKit::ReadSystemAddress(m_BitStream, client) ||
        (data[kInnerOffset] == NetKit::kIDTimestamp && data.size() <= kTimestampedInnerOffset))
    {
        NetworkError(0, "Unexpected or malformed relayed message from %s ignored", sender.ToString().c_str());
        return;
    }
    m_ProxyAddress = sender;
    const uint8_t inner = data[kInnerOffset] == NetKit::kIDTimestamp ? data[kTimestampedInnerOffset] : data[kInnerOffset];
    // Only a client that registered through the proxy speaks through it: the proxy may not
    // speak for a player that is connected directly, nor call or send state for nobody (the
    // leave of nobody is reported by RemovePlayer).
    const bool leaves = inner == NetKit::kIDDisconnectionNotification;
    const bool fromPlayer = leaves || inner == NetKit::kIDRPC || inner == kStateUpdate || inner == kStateUpdateInitial ||
                            inner == kRemoveRPCs;
    const PlayerEntry* player = FindPlayer(client);
    if (fromPlayer && (player != nullptr ? !player->relayed : !leaves))
    {
        NetworkError(0, "Relayed message %d for %s, which is not a proxied player, ignored", inner,
                     client.ToString().c_str());
        return;
    }
    switch (inner)
    {
    case NetKit::kIDRPC:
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
        m_BitStream.IgnoreBits(data[kInnerOffset] == NetKit::kIDTimestamp ? (kTimestampLength + 1) * 8 : 8);
        ReceiveRemoveRPCs(client);
        break;
    case kClientInitRequest:
    {
        int32_t version = 0;
        if (!m_BitStream.IgnoreBits(8) || !m_BitStream.Read(version))
        {
            NetworkError(0, "Malformed relayed message from %s ignored", sender.ToString().c_str());
            break;
        }
        NetworkLog(0, "Proxy version %d", version);
        RegisterClient(client);
        break;
    }
    default:
        NetworkError(0, "Unhandled relayed message %d from %s", inner, sender.ToString().c_str());
        break;
    }
}

bool NetworkManager::IsMasterServer(const NetKit::SystemAddress& address) const
{
    const MasterServerInterface* masterServer = GetMasterServerInterfaceIfExists();
    return masterServer != nullptr && masterServer->GetMasterServerAddress() == address;
}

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

void NetworkManager::ReceiveMasterServerRedirect()
{
    const NetKit::SystemAddress sender = m_Packet->systemAddress;
    MasterServerInterface* masterServer = GetMasterServerInterfaceIfExists();
    NetKit::SystemAddress newMasterServer, newFacilitator;
    LoadPacketPastID();
    if (!IsServer() || masterServer == nullptr || !IsMasterServer(sender) ||
        !NetKit::ReadSystemAddress(m_BitStream, newMasterServer) || !NetKit::ReadSystemAddress(m_BitStream, newFacilitator))
    {
        NetworkError(0, "Unexpected or malformed master server redirect from %s ignored", sender.ToString().c_str());
        return;
    }
    ChangeFacilitator(newFacilitator);
    m_OldMasterServerAddress = masterServer->GetMasterServerAddress();
    masterServer->SetMasterServerAddress(newMasterServer);
    m_Peer->CloseConnection(m_OldMasterServerAddress, true, 0, NetKit::kLowPriority);
    masterServer->ResetConnection();
    NetworkInfo(0, "Redirecting master server host updates to %s", newMasterServer.ToString().c_str());
    NetworkInfo(0, "Changing facilitator location to %s", newFacilitator.ToString().c_str());
    masterServer->SendHostUpdate();
}

void NetworkManager::SetConnectionTesterAddress(const NetKit::SystemAddress& address, uint16_t port)
{
    m_ConnectionTesterAddress = address;
    m_ConnectionTesterAddress.port = port;
    if (m_ConnectionTester == nullptr)
        m_ConnectionTester = std::make_unique<ConnectionTester>(address, port);
    m_ConnectionTester->SetAddress(address, port);
    m_TestStatus = -1;
}

int NetworkManager::TestConnection(bool forceNATTest, bool forceTest)
{
    if (m_TestStatus != -1 && !forceTest)
        return m_TestStatus;
    if (m_ConnectionTester == nullptr)
        m_ConnectionTester = std::make_unique<ConnectionTester>(m_ConnectionTesterAddress, m_ConnectionTesterAddress.port);
    m_TestStatus = m_ConnectionTester->RunTest(forceNATTest);
    return m_TestStatus;
}
