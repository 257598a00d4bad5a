// The network manager: construction, the log lines by debug level, the player table and its
// queries, the per-frame packet loop with its dispatch by message id, state updates and the
// lists of network views. The message families live beside it: connection and handshake,
// RPC relay and buffer, instantiation and view IDs, NAT and proxy. Every received message
// is length-checked, and its sender checked against what it may do.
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

// Drives a multiplayer session from one call per frame. ProcessPackets takes packets from m_Peer,
// DispatchPacket finds the message id behind an optional timestamp, and Dispatch hands the packet
// to a handler; SendStates then sends the synced views. Handlers take no packet argument: they
// work on the shared m_Packet, and those that parse fields load it into the shared m_BitStream
// first. The player table m_Players ties an address to a player ID, an init index and group masks,
// and decides whose messages count. Many handlers end in script messages, which can change that
// table or the view lists under the caller.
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
    // The held packet came from the peer, so it is let go before the peer shuts down.
    m_Pings.Shutdown();
    m_Packet.reset();
    m_Peer->Shutdown(0);
}

void NetworkManager::PostLoadAwake(AwakeFromLoadMode)
{
    // The reverse map is derived data, rebuilt from m_AssetToPrefab after each load. It is emptied
    // first because emplace does not overwrite, so an old GUID for the same prefab would survive.
    m_PrefabToAsset.clear();
    for (const auto& [guid, prefab] : m_AssetToPrefab)
        m_PrefabToAsset.emplace(prefab.GetInstanceID(), guid);
}

void NetworkManager::ClearRuntimeState()
{
    // The reset goes ahead only when the input manager reports that the application should quit.
    // On other calls, or without an input manager, the connection and its settings stay as they
    // are.
    auto* input = static_cast<InputManager*>(LookupManagerFromContext(ManagerContext::kInputManager));
    if (input == nullptr || !input->GetShouldQuit())
        return;
    Disconnect(100, true);
    m_MinimumAllocatableViewIDs = 100;
    SetUseNat(false);
    m_FacilitatorAddress = NetKit::SystemAddress(0, kDefaultFacilitatorPort);
    m_ConnectionTesterAddress = NetKit::SystemAddress(0, kDefaultConnectionTesterPort);
    m_ConnectionTester.reset();
    // ProcessPackets refreshes the status only while a tester exists, so with the tester gone the
    // old result has to be cleared by hand.
    m_TestStatus = -1;
    m_MaxConnections = 0;
    m_ProxyAddress = NetKit::SystemAddress(0, kDefaultProxyPort);
    m_UseProxy = false;
    m_ProxyPassword.clear();
}

void NetworkManager::NetworkError(int32_t contextInstanceID, const char* format, ...) const
{
    // Level 0 prints errors only, level 1 adds NetworkInfo, level 2 adds NetworkLog, and a
    // negative level silences all three. Messages sent straight to ErrorString or LogString ignore
    // the level.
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

// Scripts run inside this call and may disconnect players or destroy views. Pointers and iterators
// into the player table or the view lists must not be used across it.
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
    // The kit counts milliseconds, so 1500 becomes 1.5. ReceiveStateUpdate scales packet
    // timestamps the same way.
    return static_cast<double>(NetKit::Peer::GetTime()) / 1000.0;
}

void NetworkManager::SetSendingEnabled(int group, bool enabled)
{
    // This mask belongs to the manager and is tested by SendStates for each view. The overload
    // with a player ID changes that player's own mask, which IsSendingEnabled reads.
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
    // An unknown player gives a default-constructed address, and the result is then whatever the
    // peer answers for it.
    return m_Peer->GetLastPing(GetPlayerAddress(playerID));
}

// Returns a pointer into the player table, or null for an unknown ID. It goes stale once the table
// changes, so look the player up again after anything that runs scripts.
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
    // A server that uses the proxy is reached through the relay, not at its own address. For this
    // one ID the getters below answer with the proxy's address and GUID and the relay port instead
    // of searching the player table.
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
    // An inactive peer has no bound port to report, so the answer is 0.
    return m_Peer->IsActive() ? m_Peer->GetInternalID().port : 0;
}

int NetworkManager::FindPlayerID(const NetKit::SystemAddress& address) const
{
    // An address that is not in the table gives -1, which RemovePlayer tests for and
    // ReceiveStateUpdate passes on as the sender.
    const PlayerEntry* player = FindPlayer(address);
    return player != nullptr ? player->playerID : -1;
}

bool NetworkManager::IsReceivingEnabled(const NetKit::SystemAddress& address, int group) const
{
    const PlayerEntry* player = FindPlayer(address);
    // A sender without a table entry counts as disabled for every group, so this test also keeps
    // out peers that are connected but are not players.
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

// Hands out the lowest free slot: with slots used, free, used it returns 1, and with all three
// used it appends a fourth and returns 3. The index selects a player's bits in every network view,
// so two players must not hold the same one at once.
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
    // The slot is only marked free and not erased, because erasing it would shift the indices that
    // other players still hold. An index outside the list is ignored.
    if (index >= 0 && static_cast<size_t>(index) < m_UsedInitIndices.size())
        m_UsedInitIndices[static_cast<size_t>(index)] = false;
}

bool NetworkManager::Send(const NetKit::SystemAddress& target)
{
    // Sends whatever m_BitStream holds, so the caller writes the message there first. Messages
    // sent this way share ordering channel 0 and arrive in the order they were sent.
    return m_Peer->Send(m_BitStream, NetKit::kHighPriority, NetKit::kReliableOrdered, 0, target, false);
}

void NetworkManager::LoadPacketPastID()
{
    m_BitStream.SetData(m_Packet->data.data(), m_Packet->GetLength());
    // Skips the one-byte message id. In a timestamped packet that byte is the timestamp marker, so
    // the time and the real id are still ahead of the read pointer.
    m_BitStream.IgnoreBits(8);
}

void NetworkManager::ProcessPackets()
{
    m_Pings.Update();
    m_Packet.reset();
    // With the queue stopped no packet is taken, so the loop below is skipped, while the timeouts,
    // the connection test and the state sending still run.
    if (m_MessageQueueRunning)
        m_Packet = m_Peer->Receive();
    // Tested before any packet of this frame is dispatched. Clearing the pending flag means that a
    // pong arriving later is only logged by HandlePong and no longer starts a connection.
    if (m_PingConnectPending && MonotonicSeconds() - m_PingConnectStart > kPingConnectTimeout)
    {
        m_PingConnectPending = false;
        m_PingConnectTargets.clear();
        NetworkError(0, "Unable to connect internally to NAT target(s), no response.");
        SendToAll(GetEngineMessages().failedToConnect, kInternalDirectConnectFailed);
    }
    if (m_ConnectionTester != nullptr)
        m_TestStatus = m_ConnectionTester->Update();
    LogRefusedConnections();
    if (IsServer())
        CloseSilentConnections();
    // A frame takes a bounded number of packets in a bounded time, so that players who send
    // more than the server handles hold up neither its frames nor the others: the kit keeps
    // the rest, and sheds what it cannot keep from those who send the most.
    const double deadline = MonotonicSeconds() + kMaxPacketSecondsPerFrame;
    bool endedEarly = false;
    // The count starts at 1 because the first packet was received above. With a limit of 3,
    // packets 1, 2 and 3 are dispatched and the loop then stops. The limits are tested after the
    // dispatch, so a packet already taken is handled even when the time is up.
    for (int taken = 1; m_Packet != nullptr; ++taken)
    {
        const DispatchResult result = DispatchPacket();
        // The packet goes back to the kit here, so a handler must copy whatever it wants to keep
        // of the data.
        m_Peer->DeallocatePacket(m_Packet);
        if (result == DispatchResult::kEndFrameLoop)
        {
            endedEarly = true;
            break;
        }
        // The queue flag is read again because a handler may have stopped the queue. All of this
        // is decided before the next Receive: a packet taken but not dispatched would be dropped
        // by the reset at the start of the next frame.
        if (!m_MessageQueueRunning || taken >= kMaxPacketsPerFrame || MonotonicSeconds() > deadline)
            break;
        m_Packet = m_Peer->Receive();
    }
    // A handler that ended the loop also ends the frame, and a peer that is no longer active has
    // nobody to send to, so neither case reaches the state updates.
    if (endedEarly || !m_Peer->IsActive())
        return;
    SendStates();
}

void NetworkManager::LogRefusedConnections()
{
    // While the interval runs this returns without calling TakeRefusals, which leaves the counts
    // with the peer for the next warning. A negative m_LastRefusalLog means that nothing has been
    // logged yet and lets the first warning through at once.
    const double now = MonotonicSeconds();
    if (m_LastRefusalLog >= 0.0 && now - m_LastRefusalLog < kRefusalLogInterval)
        return;
    const NetKit::Peer::RefusalReport refusals = m_Peer->TakeRefusals();
    // An empty report leaves the time of the last warning alone, so the first refusal after a
    // quiet spell is logged without a wait.
    if (refusals.Total() == 0)
        return;
    m_LastRefusalLog = now;
    WarningString(FormatToString("Turned away %u connection attempts before their handshake (%u from addresses that "
                                 "held their share of handshake slots, %u from addresses that held them too long, %u "
                                 "while every slot was taken); the last from %s",
                                 refusals.Total(), refusals.overShare, refusals.clockRunOut, refusals.slotsFull,
                                 refusals.lastAddress.ToString(false).c_str()));
}

// Sends at most m_Sendrate times a second, and only while there are players. At a rate of 20 the
// interval is 0.05 s: after a send at 3.00 the next one waits until the clock has passed 3.05.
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
        // Each ID is resolved anew, which yields null for a view destroyed earlier in this walk. A
        // view that still exists but has left its manager list is skipped too, as is one whose
        // group is disabled for sending.
        auto* view = dynamic_pptr_cast<NetworkView*>(InstanceIDToObject(id));
        if (view == nullptr || !view->GetManagerNode().IsInList() ||
            !HasGroupBit(m_SendingEnabledGroups, view->GetGroup()))
            continue;
        // A server sends every view that passed the tests, whoever owns it, and hands over the
        // owner's address. A client sends only the views it owns, and only to the server, which
        // would ignore the others in ReceiveStateUpdate.
        if (IsServer())
            view->SendStateUpdates(view->GetOwnerAddress(), true);
        else if (IsClient() && view->GetOwnerAddress() == own)
            view->SendStateUpdates(m_ServerAddress, false);
    }
    // Set to the present time and not to the last time plus one interval, so after a long frame
    // the missed sends are dropped and not made up in a burst.
    m_LastSendTime = now;
}

NetworkManager::DispatchResult NetworkManager::DispatchPacket()
{
    // The kit delivers no empty packets; a timestamp needs its 8 bytes and an id after them.
    const std::vector<uint8_t>& data = m_Packet->data;
    if (data.empty())
        return DispatchResult::kContinue;
    // In a timestamped packet the real message id sits at index kTimestampLength. A packet of
    // exactly that length has a time but no id, hence the comparison with <=; without it the read
    // below would run past the end.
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
    // Consumed without a word so that it does not reach the default case and its error line.
    case NetKit::kIDInternalPing:
        break;
    case NetKit::kIDConnectionRequestAccepted:
        return HandleConnectionAccepted();
    case NetKit::kIDConnectionAttemptFailed:
        // A server also connects to the master server over this peer, and a failure there arrives
        // with the same id as a failed client connect. The sender's address tells the two apart.
        // Resetting the interface drops its pending registration, and scripts get a message of
        // their own.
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
        // The connection tester reaching this peer from outside is itself the proof that the
        // public address is connectable. It is no player, so it must not fall through to the code
        // below, which would note it as a silent connection or close it with an error.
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
        // A connection alone does not make a player: RegisterClient runs when the
        // kClientInitRequest message arrives. Until then the address is only noted here, and
        // ProcessPackets calls CloseSilentConnections every frame on a server.
        NoteSilentConnection(m_Packet->systemAddress);
        break;
    case NetKit::kIDNoFreeIncomingConnections:
        FailConnect("The system we attempted to connect to is not accepting new connections.",
                    kTooManyConnectedPlayers);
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
        // Proxy and game server can each ask for a password and refuse with the same id. Scripts
        // receive the same error number for both, so only the log text tells which password was
        // wrong.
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
        // Loading skips the first byte, but ReceiveStateUpdate reads the id itself because it may
        // have to read a timestamp first. The read pointer therefore goes back to the start.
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
        // The kit returns null on success and an error text otherwise. The text goes through "%s"
        // so that a percent sign in it is not taken for a format.
        if (const char* error =
                m_Peer->HandleRPCPacket(m_Packet->data.data(), m_Packet->GetLength(), m_Packet->systemAddress))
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
    // The host row is registered over this manager's peer, so the master server's answers arrive
    // here and not at the interface's query peer. They have to be handed on for the registration
    // to complete.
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

// Reports a failed connect both in the log, whatever the debug level, and to scripts as a
// failedToConnect message with the error number.
void NetworkManager::FailConnect(const char* message, int error)
{
    ErrorString(message);
    SendToAll(GetEngineMessages().failedToConnect, error);
}

void NetworkManager::HandlePong()
{
    const NetKit::SystemAddress sender = m_Packet->systemAddress;
    LogString(FormatToString("Received pong from %s", sender.ToString().c_str()));
    // Outside a pending ping connect a pong is only logged and starts nothing.
    if (!m_PingConnectPending)
        return;
    // Anyone can send a pong; the password goes only to a host of the list.
    if (!IsPingConnectTarget(sender))
    {
        NetworkError(0, "Pong from %s, which was not pinged, ignored", sender.ToString().c_str());
        return;
    }
    // Cleared before connecting, so the first listed target to answer wins and pongs from the
    // others no longer start a second connection.
    m_PingConnectPending = false;
    m_PingConnectTargets.clear();
    // A copy, so that the argument does not refer to m_ServerPassword itself should ConnectDirect
    // change that member.
    const std::string password = m_ServerPassword;
    ConnectDirect(m_Packet->systemAddress.ToString(false), m_Packet->systemAddress.port, password);
}

bool NetworkManager::IsPingConnectTarget(const NetKit::SystemAddress& address) const
{
    return std::find(m_PingConnectTargets.begin(), m_PingConnectTargets.end(), address) != m_PingConnectTargets.end();
}

void NetworkManager::RemovePlayer(const NetKit::SystemAddress& address)
{
    const int playerID = FindPlayerID(address);
    if (playerID == -1)
    {
        ErrorString("A client which was not in the connected player list disconnected. ???");
        return;
    }
    // The player is marked but stays in the table while scripts run, so a script handling the
    // message can still ask for the player's address or GUID. The lookup cannot fail here, as the
    // ID was found just above.
    FindPlayer(playerID)->disconnecting = true;
    SendToAll(GetEngineMessages().playerDisconnected, playerID);
    // A script may have changed the table while the message ran: look the player up again.
    for (auto it = m_Players.begin(); it != m_Players.end(); ++it)
    {
        if (it->playerID != playerID)
            continue;
        // The index is read before the erase, which invalidates the iterator; the break then keeps
        // the loop from advancing it. If a script has already removed the player, the loop finds
        // nothing and no slot is released twice.
        ReleaseInitIndex(it->initIndex);
        m_Players.erase(it);
        break;
    }
}

void NetworkManager::ReceiveStateUpdate(const NetKit::SystemAddress& sender)
{
    uint8_t id = 0;
    // Stays at -1 when the packet carries no timestamp. Otherwise the layout is marker, 8 bytes of
    // milliseconds, id, view ID and state, and 2500 ms becomes 2.5 s.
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
    // DispatchPacket only lets through packets long enough for the ids read above, so the view ID
    // is the first field that can be cut short.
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
    // This refuses senders that are not in the player table as well. On a client, the server
    // therefore needs an entry there before its updates are accepted.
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
        // A client takes state from the server alone, so another peer cannot move its objects even
        // if that peer has a player entry.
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
    // The read pointer now stands just behind the view ID, at the start of the state. The id goes
    // along because it tells an initial update from a regular one.
    view->UnpackState(m_BitStream, info, id);
}

// Returns raw pointers, synced views first. They hold only as long as no view is destroyed, so a
// caller that runs scripts should keep instance IDs, as SendStates does.
std::vector<NetworkView*> NetworkManager::CollectManagedViews()
{
    std::vector<NetworkView*> views;
    for (ListNode<NetworkView>& node : m_SyncedViews)
        views.push_back(node.GetData());
    for (ListNode<NetworkView>& node : m_UnsyncedViews)
        views.push_back(node.GetData());
    return views;
}

// Searches both lists one view at a time and returns null without logging, which suits callers for
// whom a missing view is normal. ViewIDToNetworkView does the same search but logs an error on a
// miss.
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

void NetworkManager::PrepareViewsForNewPlayer(int initIndex, bool reused)
{
    for (ListNode<NetworkView>& node : m_AllViews)
    {
        // Opens the view to the player who holds this index.
        node.GetData()->SetScopeBit(initIndex, true);
        // A reused index may still carry the mark that the initial state was sent to its former
        // holder. Left set, it would make the new player look as if that state had already
        // arrived.
        if (reused)
            node.GetData()->SetInitialStateSent(initIndex, false);
    }
}

// Dereferences the manager slot without a test, so the manager must exist. Code that may run
// without one uses GetNetworkManagerIfExists and checks for null.
NetworkManager& GetNetworkManager()
{
    return *static_cast<NetworkManager*>(GetManagerFromContext(ManagerContext::kNetworkManager));
}

NetworkManager* GetNetworkManagerIfExists()
{
    return static_cast<NetworkManager*>(LookupManagerFromContext(ManagerContext::kNetworkManager));
}

VORIX_IMPLEMENT_OBJECT_SERIALIZE(NetworkManager)
