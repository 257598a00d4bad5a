// The network manager's connection family: starting servers and connecting clients, ending
// games, passwords, security and connection limits, and both sides of the handshake.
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

// Starts and stops the network peer for either a server or a client and keeps the connection state
// that goes with it. InitializeServer and Connect both run Disconnect first, so a new game begins
// from cleared state, and then start the peer. On the client the accepted connection leads to
// ClientConnectionAccepted, which sends the init request. The server answers in RegisterClient
// with a player ID and view ID batches, and ReceiveClientInitReply makes the client a full one.
// m_BitStream and m_Packet are shared by these steps, so a request has to be read out before its
// reply is written.
int NetworkManager::StartPeer(uint32_t maxConnections, int listenPort)
{
    NetKit::SocketDescriptor socket;
    socket.port = static_cast<uint16_t>(listenPort);
    // The cast above wraps a port that does not fit, 65537 becoming 1, so the range test has to
    // stand before Startup in this condition: the short circuit then keeps a wrapped port from
    // being opened.
    if (listenPort < 0 || listenPort > 0xFFFF ||
        m_Peer->Startup(maxConnections, kThreadSleepMs, socket, kThreadPriority) != NetKit::StartupResult::kStarted)
        return kCreateSocketOrThreadFailure;
    return kNoError;
}

// Runs the game as player 0. m_PeerType becomes kServer only after the peer has started, so a
// failed start returns with the kDisconnected that Disconnect left behind.
int NetworkManager::InitializeServer(int connections, int listenPort, bool useNat)
{
    // The false keeps the incoming password and the security setup, which a script sets before it
    // starts the server; a full reset would drop both.
    Disconnect(200, false);
    m_MaxConnections = connections;
    m_UseNat = useNat;
    // The sign is tested before the cast: -1 would become 4294967295 and, with 2 added, wrap round
    // to 1. For 32 connections the peer starts with 34 places, and the call below limits the
    // incoming ones to 32.
    if (connections < 0 || StartPeer(static_cast<uint32_t>(connections) + 2, listenPort) != kNoError)
    {
        ErrorString("Failed to initialize network interface. Is the listen port already in use?");
        return kCreateSocketOrThreadFailure;
    }
    m_Peer->SetMaximumIncomingConnections(static_cast<uint32_t>(connections));
    m_SendingEnabledGroups = kAllGroups;
    m_PlayerID = 0;
    // RegisterClient increments this before use, so the first client becomes player 1 and 0 stays
    // the server's.
    m_HighestPlayerID = 0;
    // The last two arguments are the server's and the client's player ID, as in
    // ReceiveClientInitReply; a server passes -1 for the second. Initialize has to come before the
    // server's own first batch is added.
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

// Connects to one host. Disconnect also clears m_ServerPassword and m_ServerAddress, so both are
// filled in only afterwards, by ConnectDirect or once the connection is accepted.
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

// Sends the connect request on a peer that is already started. It returns before any connection
// exists: kNoError means only that the request was accepted for sending, and the client stays
// kDisconnected until ReceiveClientInitReply takes the server's answer.
int NetworkManager::ConnectDirect(const std::string& host, int remotePort, const std::string& password)
{
    m_UseNat = false;
    // This only reports; the attempt goes on and ends in the refusal the message describes.
    if (password.size() > NetKit::Peer::kMaxPasswordLength)
        ErrorString(FormatToString("The password is %zu bytes long, more than the %zu a connection carries: the "
                                   "connection is refused as with a wrong password.",
                                   password.size(), NetKit::Peer::kMaxPasswordLength));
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
        // Through a proxy the game server is just recorded here. ClientConnectionAccepted writes
        // this address into the init request once the proxy has accepted the connection.
        m_ServerAddress = server;
        // An empty password leaves the stored one alone, so a password kept by the host list form
        // of Connect is still there for the proxy request.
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

// With several hosts no connection is made here. Each usable address is pinged and remembered, and
// the password is stored because the connect itself comes later, when a pong has chosen the
// server.
int NetworkManager::Connect(const std::vector<std::string>& hosts, int remotePort, int listenPort,
                            const std::string& password)
{
    // A single host leaves nothing to choose, so it takes the direct way without pings.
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
        // The first host that is not empty starts the peer; later rounds find it active and reuse
        // it, since a second start on the same listen port is not wanted.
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
            // Only an address whose ping was really sent becomes a target. The ping uses the
            // parsed form of the address, the same value that is stored for comparison.
            if (m_Peer->Ping(target.ToString(false).c_str(), target.port, false, 0))
                m_PingConnectTargets.push_back(target);
        }
        m_PingConnectPending = true;
        // Set again for each host, so the waiting time counts from the last one in the list, not
        // from the first.
        m_PingConnectStart = MonotonicSeconds();
    }
    return kNoError;
}

// Ends the current game and brings the connection state back to its starting values. It also runs
// when nothing is connected, in which case scripts are told nothing. With resetPeer false, the
// incoming password and security survive for the next server start.
void NetworkManager::Disconnect(int timeoutMs, bool resetPeer)
{
    // Scripts hear of the end while the players, the player ID and m_PeerType are still those of
    // the running game; the clearing below has to stay after this.
    if (m_PeerType == kServer || m_PeerType == kClient)
        SendToAll(GetEngineMessages().disconnectedFromServer, kDisconnectedNormally);
    // The interface works with the manager of the context; another manager's game is not its.
    MasterServerInterface* masterServer = GetMasterServerInterfaceIfExists();
    if (masterServer != nullptr && GetNetworkManagerIfExists() == this)
    {
        masterServer->UnregisterHost();
        masterServer->ResetConnection();
    }
    // The held packet is let go before the peer shuts down. A packet handler that calls Disconnect
    // must therefore copy what it needs from m_Packet beforehand.
    m_Packet.reset();
    // A negative timeout counts as 0; cast directly, -1 would turn into a wait of 4294967295.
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
    m_RPCBuffer.Clear();
    // The count of batches handed to an address lasts for one game, so clearing it gives every
    // address its full allowance in the next.
    m_ViewIDBatchesByAddress.clear();
    m_SilentConnections.clear();
    // The views themselves outlive the game; only what they hold about the connection is dropped.
    for (ListNode<NetworkView>& node : m_AllViews)
        node.GetData()->ClearConnectionState();
}

// Asks the peer to close the player's connection. The entry in m_Players is not removed here, so
// the player can still be found right after this call.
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

// Has to be called before the peer starts. The result is kept in m_SecurityRequired, which Connect
// carries across its reset and passes on with the connect request.
void NetworkManager::InitializeSecurity()
{
    if (m_Peer->IsActive())
    {
        ErrorString("You may not be connected when initializing security layer.");
        return;
    }
    m_SecurityRequired = m_Peer->InitializeSecurity();
}

// A password over the limit is reported but still set, so the server is closed to everyone rather
// than open without a password.
void NetworkManager::SetIncomingPassword(const std::string& password)
{
    if (password.size() > NetKit::Peer::kMaxPasswordLength)
        ErrorString(FormatToString("The incoming password is %zu bytes long, more than the %zu a connecting player can "
                                   "send: every connection is refused as with a wrong password.",
                                   password.size(), NetKit::Peer::kMaxPasswordLength));
    m_Peer->SetIncomingPassword(password.data(), static_cast<int>(password.size()));
}

// Asks the peer twice: without a buffer it gives just the length, then it fills a string of that
// size. The length, not a terminating zero, decides where the password ends.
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

// A count of -1 freezes the limit at the connections there are now. Other counts get 2 places on
// top: a count of 3 sets the peer's limit to 5, and -1 with 5 connections open gives the same
// limit of 5 and stores 3.
void NetworkManager::SetMaxConnections(int count)
{
    if (count == -1)
    {
        const uint32_t connections = m_Peer->NumberOfConnections();
        m_Peer->SetMaximumIncomingConnections(connections);
        m_MaxConnections = static_cast<int>(connections) - 2;
        return;
    }
    // Counts below -2 would give a negative sum, which the cast would turn into a huge limit; they
    // end at 0 instead.
    m_Peer->SetMaximumIncomingConnections(static_cast<uint32_t>(std::max(count + 2, 0)));
    m_MaxConnections = count;
}

// Sends the init request to the system that accepted the connection. A direct server gets the
// protocol version; a proxy gets the address of the game server, with its password if there is
// one, to pass the request on.
void NetworkManager::ClientConnectionAccepted()
{
    m_BitStream.Reset();
    if (m_UseProxy && m_ServerPassword.size() > NetKit::Peer::kMaxPasswordLength)
    {
        // The server's password goes through the proxy in the same field as a direct one.
        m_Peer->CloseConnection(m_Packet->systemAddress, true, 0, NetKit::kLowPriority);
        FailConnect("The remote system is using a password and has refused our connection because we did not set the "
                    "correct password.",
                    kInvalidPassword);
        return;
    }
    if (m_UseProxy)
    {
        m_BitStream.Write(static_cast<uint8_t>(kProxyInitRequest));
        m_BitStream.Write(static_cast<int32_t>(1));
        NetKit::WriteSystemAddress(m_BitStream, m_ServerAddress);
        // This flag tells the reader whether a length and the password bytes follow, so it has to
        // agree with the condition below.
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
        // ReceiveClientInitReply accepts a direct reply from this address only, so it is taken
        // from the connection actually made and not from the host name given.
        m_ServerAddress = m_Packet->systemAddress;
    }
    if (!Send(m_Packet->systemAddress))
        ErrorString("Failed to send client init to server.");
    NetworkInfo(0, "Connected to %s\n", m_Packet->systemAddress.ToString().c_str());
}

// Turns an init request into a player and sends the welcome. relayedAddress is unassigned for a
// direct client; otherwise it is the client behind the proxy, while the packet's sender is the
// proxy itself.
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
    // Done only after the version was read: a sender of a truncated request stays on the silent
    // list and can still run out of time.
    ForgetSilentConnection(sender);
    const int batchSize = m_ViewIDAllocator.GetBatchSize();
    // The lower bound of 1 keeps the subtraction below from wrapping when the minimum is 0.
    const uint32_t minimum = static_cast<uint32_t>(std::max(m_MinimumAllocatableViewIDs, 1));
    // Division rounded up. With batches of 50, a minimum of 100 gives 99 / 50 + 1 = 2 batches and
    // a minimum of 101 gives 3.
    const uint32_t batchCount = (minimum - 1) / static_cast<uint32_t>(batchSize) + 1;
    // The welcome's batches count against the address like the ones asked for later: an
    // address that has had its most in this game is not let in again.
    int& handedOut = m_ViewIDBatchesByAddress[AccountOf(playerAddress)];
    // An address seen for the first time starts at 0, as the map inserts it. The sum is made in 64
    // bits so that a large batchCount cannot wrap past the limit.
    if (static_cast<uint64_t>(handedOut) + batchCount > static_cast<uint64_t>(kMaxViewIDBatchesPerAddress))
    {
        NetworkError(0,
                     "Client init request from %s refused: its address has had %d of the %d view ID batches one "
                     "address may have in a game, and a welcome gives %u",
                     playerAddress.ToString().c_str(), handedOut, kMaxViewIDBatchesPerAddress, batchCount);
        // For a relayed client the sender is the proxy, and closing that connection would cut off
        // the other players behind it too.
        if (!relayed)
            m_Peer->CloseConnection(sender, true, 0, NetKit::kLowPriority);
        return;
    }
    handedOut += static_cast<int>(batchCount);

    PlayerEntry player;
    player.playerID = ++m_HighestPlayerID;
    // Read before AllocateInitIndex, so the comparison below is with the count as it stood without
    // this player.
    const int initIndexCount = GetInitIndexCount();
    player.initIndex = AllocateInitIndex();
    PrepareViewsForNewPlayer(player.initIndex, player.initIndex < initIndexCount);
    player.address = playerAddress;
    player.relayed = relayed;
    player.guid = m_Packet->guid.ToString();
    if (relayed)
        NetworkInfo(0, "Registering new proxied client %s", playerAddress.ToString().c_str());
    m_Players.push_back(player);

    // This empties the stream the request was read from; nothing of the request can be read after
    // it. The order of the writes below must match the reads in ReceiveClientInitReply.
    m_BitStream.Reset();
    if (relayed)
    {
        // A message for a relayed client is wrapped: this ID and the client's address tell the
        // proxy whom the rest is for.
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
    // The sender is the right target in both cases, the client itself or the proxy that relays to
    // it.
    if (Send(sender))
        NetworkInfo(0, "Sent initalization to player %d", player.playerID);
    else
        ErrorString("Failed to send initialization message to new client");
    // The buffered calls follow the welcome, because the client learns its player ID and becomes
    // kClient only from that message.
    SendRPCBuffer(player);
    SendToAll(GetEngineMessages().playerConnected, player.playerID);
}

// Takes the player ID and view ID batches from the server's welcome. The checks come before any
// state changes, so an ignored message leaves the client waiting as before.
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
    // Each batch takes 32 bits, so a count of 3 needs 96 unread bits. This bounds the loop by the
    // data really received and lets its reads go unchecked; the 64-bit product cannot overflow.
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
        // A batch the allocator rejects is skipped and the rest are still used, so one bad number
        // does not end the connection.
        if (!m_ViewIDAllocator.FeedBatch(batch))
            NetworkError(0, "Invalid view id batch %d from %s ignored", batch, sender.ToString().c_str());
    }
    // The server is entered as a player like any other. Through a proxy its address is the
    // proxy's, since that is where messages have to go.
    PlayerEntry server;
    server.playerID = serverPlayerID;
    server.initIndex = 0;
    server.address = sender;
    m_Players.push_back(server);
    // From here on a second welcome fails the kDisconnected test above.
    m_PeerType = kClient;
    m_SendingEnabledGroups = kAllGroups;
    if (m_UseProxy)
    {
        // The real server's address is saved before it is overwritten. Afterwards m_ServerAddress
        // names the system that packets come from, with or without a proxy.
        m_ProxiedServerAddress = m_ServerAddress;
        m_ServerAddress = m_ProxyAddress;
    }
    SendToAll(GetEngineMessages().connectedToServer);
    NetworkInfo(0, "Set player ID to %d\n", m_PlayerID);
}

// Finds out whose connection was lost by testing the special peers first: master server, replaced
// or testing connections, facilitator, proxy. Only what is left over can be a player or the game
// server, so a new kind of helper connection needs its test before those.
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
    // The end of these connections concerns no player, so it needs no answer.
    if ((IsServer() && (sender == m_OldMasterServerAddress || sender == m_OldFacilitatorAddress)) ||
        sender == m_ConnectionTesterAddress)
        return DispatchResult::kContinue;
    if (IsServer() && sender == m_FacilitatorAddress)
        return ReconnectToFacilitator();
    if (sender == m_ProxyAddress)
    {
        NetworkLog(0, "Lost connection to proxy server at %s", sender.ToString().c_str());
        // A client behind the proxy loses its server along with it, so its game ends. A server
        // only logs the loss and keeps its player list.
        if (!IsServer())
        {
            SendToAll(GetEngineMessages().disconnectedFromServer, id);
            m_PeerType = kDisconnected;
            m_Players.clear();
        }
        return DispatchResult::kContinue;
    }
    // A connection that never introduced itself has no player entry, so it is only struck from the
    // list and must not reach RemovePlayer.
    if (IsServer() && ForgetSilentConnection(sender))
        return DispatchResult::kContinue;
    if (IsServer())
    {
        // Logged before the removal, as the player ID can be looked up only while the entry
        // exists.
        NetworkInfo(0, "A client has disconnected from this server. Player ID %d, IP %s", FindPlayerID(sender),
                    sender.ToString().c_str());
        RemovePlayer(sender);
        return DispatchResult::kContinue;
    }
    // A client hears only from its server; notices of any other connection end nothing.
    if (sender != m_ServerAddress)
        return DispatchResult::kContinue;
    ErrorString("The server has disconnected from the client. Most likely the server has shut down.");
    // Scripts get the message ID as the reason, and are told before the state and the player list
    // are cleared.
    SendToAll(GetEngineMessages().disconnectedFromServer, id);
    m_PeerType = kDisconnected;
    m_Players.clear();
    return DispatchResult::kContinue;
}

void NetworkManager::NoteSilentConnection(const NetKit::SystemAddress& address)
{
    // The oldest connection of the address that has not introduced itself makes way, so that
    // one address never holds more than its share of the places such connections take.
    const auto sameHost = [&](const SilentConnection& silent) {
        // The port is left out on purpose: several connections from one host share a binaryAddress
        // and count together.
        return silent.address.binaryAddress == address.binaryAddress;
    };
    if (static_cast<size_t>(std::count_if(m_SilentConnections.begin(), m_SilentConnections.end(), sameHost)) >=
        kMaxSilentConnectionsPerAddress)
    {
        // New entries go to the end, so the first match is the oldest. Its address is used for the
        // message and the close before erase makes the iterator invalid.
        const auto oldest = std::find_if(m_SilentConnections.begin(), m_SilentConnections.end(), sameHost);
        NetworkError(0,
                     "Closed the connection of %s, which sent no client init request: its address has %zu newer "
                     "connections that have not sent one yet",
                     oldest->address.ToString().c_str(), kMaxSilentConnectionsPerAddress);
        m_Peer->CloseConnection(oldest->address, true, 0, NetKit::kLowPriority);
        m_SilentConnections.erase(oldest);
    }
    m_SilentConnections.push_back(SilentConnection{address, MonotonicSeconds()});
}

// Returns whether the address was still listed, which tells HandleDisconnectionNotice that the
// connection had not become a player.
bool NetworkManager::ForgetSilentConnection(const NetKit::SystemAddress& address)
{
    return std::erase_if(m_SilentConnections,
                         [&](const SilentConnection& silent) { return silent.address == address; }) > 0;
}

void NetworkManager::CloseSilentConnections()
{
    // Connections are noted in the order they came, so the ones past their time lead.
    const double now = MonotonicSeconds();
    // The loop stops at the first entry still within its time, which is right only while entries
    // are appended in order and removals keep that order.
    while (!m_SilentConnections.empty() && now - m_SilentConnections.front().since > kClientInitTimeout)
    {
        // Copied, because erasing the entry destroys the original before the message and the close
        // use it.
        const NetKit::SystemAddress address = m_SilentConnections.front().address;
        m_SilentConnections.erase(m_SilentConnections.begin());
        NetworkError(0, "Closed the connection of %s, which sent no client init request within %g seconds",
                     address.ToString().c_str(), kClientInitTimeout);
        m_Peer->CloseConnection(address, true, 0, NetKit::kLowPriority);
    }
}
