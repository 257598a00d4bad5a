// The network manager: starting and ending games, the handshake and the player table, the
// per-frame packet loop with its dispatch by message id, and the player queries. Every
// received message is length-checked, and its sender checked against what it may do.
#include "Runtime/Network/NetworkManager.h"

#include "Platform/NetKit/MessageIdentifiers.h"
#include "Platform/NetKit/Peer.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Network/NetworkEnums.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StringUtility.h"

#include <chrono>
#include <cstdarg>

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
    : GlobalGameManager(allocator, mode), m_Peer(std::make_unique<NetKit::Peer>())
{
    m_Peer->SetOccasionalPing(true);
    Disconnect(0, true);
}

NetworkManager::~NetworkManager()
{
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
    m_UseNat = false;
    m_MaxConnections = 0;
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
    SendToAll(GetEngineMessages().serverInitialized, 0);
    return kNoError;
}

int NetworkManager::Connect(const std::string& host, int remotePort, int listenPort, const std::string& password)
{
    Disconnect(200, true);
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
    const bool accepted = remotePort >= 0 && remotePort <= 0xFFFF &&
                          m_Peer->Connect(host.c_str(), static_cast<uint16_t>(remotePort), password.data(),
                                          static_cast<int>(password.size()), 0, 12, 500, 0);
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
        if (remotePort >= 0 && remotePort <= 0xFFFF)
            m_Peer->Ping(host.c_str(), static_cast<uint16_t>(remotePort), false, 0);
        m_PingConnectPending = true;
        m_PingConnectStart = MonotonicSeconds();
    }
    return kNoError;
}

void NetworkManager::Disconnect(int timeoutMs, bool resetPeer)
{
    if (m_PeerType == kServer || m_PeerType == kClient)
        SendToAll(GetEngineMessages().disconnectedFromServer, kDisconnectedNormally);
    m_Packet.reset();
    m_Peer->Shutdown(static_cast<uint32_t>(std::max(timeoutMs, 0)), 0, NetKit::kLowPriority);
    if (resetPeer)
    {
        m_Peer->DisableSecurity();
        m_Peer->SetIncomingPassword(nullptr, 0);
    }
    m_Players.clear();
    m_PeerType = kDisconnected;
    m_MessageQueueRunning = true;
    m_SendingEnabledGroups = 0;
    m_LevelPrefix = 0;
    m_ServerAddress = NetKit::SystemAddress();
    m_ServerPassword.clear();
    m_PlayerID = -1;
    m_HighestPlayerID = 0;
    m_LastSendTime = -1.0;
    m_PingConnectPending = false;
    m_UsedInitIndices.clear();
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
    m_Peer->InitializeSecurity();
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

std::string NetworkManager::GetIPAddress(int playerID) const
{
    const PlayerEntry* player = FindPlayer(playerID);
    return player != nullptr ? player->address.ToString(false) : std::string();
}

int NetworkManager::GetPort(int playerID) const
{
    const PlayerEntry* player = FindPlayer(playerID);
    return player != nullptr ? player->address.port : 0;
}

std::string NetworkManager::GetGUID(int playerID) const
{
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
    else if (batches > 0)
    {
        // The request travels as a remote procedure call, which this peer cannot send yet.
        m_ViewIDAllocator.AddPendingBatches(batches);
        NetworkError(0, "Failed to request view id batch");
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
    m_Packet.reset();
    if (m_MessageQueueRunning)
        m_Packet = m_Peer->Receive();
    if (m_PingConnectPending && MonotonicSeconds() - m_PingConnectStart > kPingConnectTimeout)
    {
        m_PingConnectPending = false;
        NetworkError(0, "Unable to connect internally to NAT target(s), no response.");
        SendToAll(GetEngineMessages().failedToConnect, kInternalDirectConnectFailed);
    }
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
    // Synchronised views send their state here once network views exist.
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
        ClientConnectionAccepted();
        break;
    case NetKit::kIDConnectionAttemptFailed:
        ErrorString(FormatToString("The connection request to %s failed. Are you sure the server can be connected to?",
                                   sender.c_str()));
        SendToAll(messages.failedToConnect, kConnectionFailed);
        break;
    case NetKit::kIDNewIncomingConnection:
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
        HandleDisconnectionNotice(id);
        break;
    case NetKit::kIDRSAPublicKeyMismatch:
        FailConnect("We preset an RSA public key which does not match what the system we connected to is using.",
                    kRSAPublicKeyMismatch);
        break;
    case NetKit::kIDConnectionBanned:
        FailConnect("We are banned from the system we attempted to connect to.", kConnectionBanned);
        break;
    case NetKit::kIDInvalidPassword:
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
    LogString(FormatToString("Received pong from %s", m_Packet->systemAddress.ToString().c_str()));
    if (!m_PingConnectPending)
        return;
    m_PingConnectPending = false;
    const std::string password = m_ServerPassword;
    ConnectDirect(m_Packet->systemAddress.ToString(false), m_Packet->systemAddress.port, password);
}

// Handshake ------------------------------------------------------------------------------

void NetworkManager::ClientConnectionAccepted()
{
    m_BitStream.Reset();
    m_BitStream.Write(static_cast<uint8_t>(kClientInitRequest));
    m_BitStream.Write(kNetworkProtocolVersion);
    m_ServerAddress = m_Packet->systemAddress;
    if (!Send(m_Packet->systemAddress))
        ErrorString("Failed to send client init to server.");
    NetworkInfo(0, "Connected to %s\n", m_Packet->systemAddress.ToString().c_str());
}

void NetworkManager::RegisterClient()
{
    // Only a server registers clients, and each connection once.
    const NetKit::SystemAddress sender = m_Packet->systemAddress;
    if (!IsServer() || FindPlayer(sender) != nullptr)
    {
        NetworkError(0, "Unexpected client init request from %s ignored", sender.ToString().c_str());
        return;
    }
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
    player.initIndex = AllocateInitIndex();
    player.address = sender;
    player.guid = m_Packet->guid.ToString();
    m_Players.push_back(player);

    const int batchSize = m_ViewIDAllocator.GetBatchSize();
    const uint32_t minimum = static_cast<uint32_t>(std::max(m_MinimumAllocatableViewIDs, 1));
    const uint32_t batchCount = (minimum - 1) / static_cast<uint32_t>(batchSize) + 1;
    m_BitStream.Reset();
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
    SendToAll(GetEngineMessages().playerConnected, player.playerID);
}

void NetworkManager::ReceiveClientInitReply()
{
    // Only the system this client connected to may answer, and only once.
    const NetKit::SystemAddress sender = m_Packet->systemAddress;
    if (m_PeerType != kDisconnected || sender != m_ServerAddress)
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

void NetworkManager::HandleDisconnectionNotice(uint8_t id)
{
    const NetKit::SystemAddress sender = m_Packet->systemAddress;
    if (IsServer())
    {
        NetworkInfo(0, "A client has disconnected from this server. Player ID %d, IP %s", FindPlayerID(sender),
                    sender.ToString().c_str());
        RemovePlayer(sender);
        return;
    }
    // A client hears only from its server; notices of any other connection end nothing.
    if (sender != m_ServerAddress)
        return;
    ErrorString("The server has disconnected from the client. Most likely the server has shut down.");
    SendToAll(GetEngineMessages().disconnectedFromServer, id);
    m_PeerType = kDisconnected;
    m_Players.clear();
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
    NetworkLog(0, "State update %d from player %d at %f", id, senderPlayerID, timestamp);
    // Views are looked up here by their ID; none is loaded on this peer.
    NetworkError(0, "Received state update for view id' %s' but the NetworkView doesn't exist",
                 viewID.ToString().c_str());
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
