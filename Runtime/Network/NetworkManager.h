// The network manager: the global manager that runs a multiplayer game on the networking
// kit. It owns the kit peer, starts servers and connects clients, keeps the player table
// and the view-ID batches, drains the peer once per frame and dispatches every packet by
// its message id, and sends the network script messages to all game objects. It also reaches
// the outside services: the NAT facilitator, the relay proxy and the connection tester.
#pragma once

#include "Platform/NetKit/BitStream.h"
#include "Platform/NetKit/Packet.h"
#include "Platform/NetKit/PacketPriority.h"
#include "Platform/NetKit/SystemAddress.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GlobalGameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Network/BufferedRPC.h"
#include "Runtime/Network/GUID.h"
#include "Runtime/Network/PingQueue.h"
#include "Runtime/Network/PlayerEntry.h"
#include "Runtime/Network/RPCBuffer.h"
#include "Runtime/Network/ViewIDAllocator.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/LinkedList.h"

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

class ConnectionTester;
class MessageIdentifier;
class NetworkView;
struct Quaternionf;
struct Vector3f;

namespace NetKit
{
class NatPunchthroughClient;
class Peer;
struct RPCParameters;
} // namespace NetKit

class NetworkManager : public GlobalGameManager
{
    VORIX_OBJECT_CLASS(NetworkManager, GlobalGameManager)

public:
    static constexpr int kViewIDBatchSize = 50;
    // Seconds that a connect to a host list waits for the first pong.
    static constexpr int kPingConnectTimeout = 5;
    // The view-ID batches the players from one IP address may hold, welcomes included, across
    // their joins of one game (the RPC buffer's bounds are RPCBuffer's). Past the bound a
    // request is answered with kNoViewIDBatch and a log line.
    static constexpr int kMaxViewIDBatchesPerAddress = 1000;
    static constexpr int32_t kNoViewIDBatch = -1;
    // What the server passes on for one player: the size of one call, and the bytes of its
    // calls that the receivers have not yet taken (each receiver's copy counted).
    static constexpr size_t kMaxRelayedCallBytes = 64 * 1024;
    static constexpr size_t kMaxRelayedBytesInFlight = 1024 * 1024;
    // A connection that has not sent its client init request (the engine's hello) this long
    // after the kit reported it is closed; one IP address may hold kMaxSilentConnectionsPerAddress
    // such connections, its oldest making way for a newer one.
    static constexpr double kClientInitTimeout = 3.0;
    static constexpr size_t kMaxSilentConnectionsPerAddress = 2;
    // Packets one frame takes from the kit, and the time it may spend on them; the rest wait
    // for the next frame.
    static constexpr int kMaxPacketsPerFrame = 1000;
    static constexpr double kMaxPacketSecondsPerFrame = 0.02;

    NetworkManager(BaseAllocator* allocator, ObjectCreationMode mode);
    ~NetworkManager() override;

    void PostLoadAwake(AwakeFromLoadMode mode) override;
    bool SkipsReferenceScan() const override { return true; }
    // Only at application quit (the input manager's quit flag set).
    void ClearRuntimeState() override;
    void NetworkStep() override { ProcessPackets(); }
    // Runs the script's ping on the ping worker, now or after the pings before it.
    void QueuePing(PingTime& record) { m_Pings.QueuePing(record); }
    PingQueue& GetPingQueue() { return m_Pings; }

    // Starting and ending; results are connection errors, 0 on success.
    int InitializeServer(int connections, int listenPort, bool useNat);
    int Connect(const std::string& host, int remotePort, int listenPort, const std::string& password);
    int Connect(const std::vector<std::string>& hosts, int remotePort, int listenPort, const std::string& password);
    void Disconnect(int timeoutMs, bool resetPeer);
    void CloseConnection(int playerID, bool sendDisconnectionNotification);
    // Secures the connections of the next server, and makes this peer's next connects to a
    // server refuse one that does not secure the connection; refused while the peer is active.
    void InitializeSecurity();
    bool IsSecurityRequired() const { return m_SecurityRequired; }
    void SetIncomingPassword(const std::string& password);
    std::string GetIncomingPassword() const;
    void SetMaxConnections(int count);
    int GetMaxConnections() const { return m_MaxConnections; }

    // NAT punch-through, relay proxy and connection tester. The default hosts of the three
    // services are resolved when an unset endpoint (address word 0) is first needed.
    static constexpr const char* kDefaultFacilitatorHost = "facilitator.fennoway.invalid";
    static constexpr const char* kDefaultProxyHost = "proxy.fennoway.invalid";
    static constexpr const char* kDefaultConnectionTesterHost = "connectiontester.fennoway.invalid";
    static constexpr uint16_t kDefaultFacilitatorPort = 50005;
    static constexpr uint16_t kDefaultProxyPort = 10746;
    static constexpr uint16_t kDefaultConnectionTesterPort = 10737;
    // Resolves the host into the address word, keeping the port.
    static bool ResolveDefaultHost(const char* host, NetKit::SystemAddress& address);
    // Dotted text or a host name ("localhost" is 127.0.0.1), optionally followed by a colon
    // and a port, into a copy of the endpoint; false (endpoint unchanged) when it cannot be read.
    static bool ParseEndpoint(const std::string& text, NetKit::SystemAddress& endpoint);

    void SetUseNat(bool useNat);
    bool GetUseNat() const { return m_UseNat; }
    NetKit::SystemAddress GetFacilitatorAddress(bool resolve);
    void SetFacilitatorAddress(const NetKit::SystemAddress& address) { m_FacilitatorAddress = address; }
    int ConnectToGuid(const NetKit::NetGUID& guid, const std::string& password);
    void ChangeFacilitator(const NetKit::SystemAddress& address);
    void ResolveProxyAddress();
    bool GetUseProxy() const { return m_UseProxy; }
    void SetUseProxy(bool useProxy) { m_UseProxy = useProxy; }
    const NetKit::SystemAddress& GetProxyAddress() const { return m_ProxyAddress; }
    void SetProxyAddress(const NetKit::SystemAddress& address) { m_ProxyAddress = address; }
    const std::string& GetProxyPassword() const { return m_ProxyPassword; }
    void SetProxyPassword(const std::string& password) { m_ProxyPassword = password; }
    uint16_t GetRelayPort() const { return m_RelayPort; }
    // A server's message for a relayed client goes to the proxy as 134, the client's address
    // and the whole message; false when it could not be queued.
    bool SendThroughProxy(const NetKit::BitStream& message, const NetKit::SystemAddress& client,
                          NetKit::PacketReliability reliability);
    const NetKit::SystemAddress& GetConnectionTesterAddress() const { return m_ConnectionTesterAddress; }
    void SetConnectionTesterAddress(const NetKit::SystemAddress& address, uint16_t port);
    int TestConnection(bool forceNATTest, bool forceTest);
    ConnectionTester* GetConnectionTester() { return m_ConnectionTester.get(); }

    // State and settings.
    int GetPeerType() const { return m_PeerType; }
    bool IsServer() const { return m_PeerType == 1; }
    bool IsClient() const { return m_PeerType == 2; }
    int GetPlayerID() const { return m_PlayerID; }
    std::vector<int> GetConnections() const;
    int GetPlayerCount() const { return static_cast<int>(m_Players.size()); }
    const std::vector<PlayerEntry>& GetPlayers() const { return m_Players; }
    const PlayerEntry* GetPlayerEntry(int playerID) const { return FindPlayer(playerID); }
    bool IsPasswordProtected() const;
    float GetSendRate() const { return m_Sendrate; }
    void SetSendRate(float rate) { m_Sendrate = rate; }
    int GetDebugLevel() const { return m_DebugLevel; }
    void SetDebugLevel(int level) { m_DebugLevel = level; }
    bool GetMessageQueueRunning() const { return m_MessageQueueRunning; }
    void SetMessageQueueRunning(bool running) { m_MessageQueueRunning = running; }
    int GetMinimumAllocatableViewIDs() const { return m_MinimumAllocatableViewIDs; }
    void SetMinimumAllocatableViewIDs(int minimum);
    double GetTime() const;
    void SetSendingEnabled(int group, bool enabled);
    void SetSendingEnabled(int playerID, int group, bool enabled);
    void SetReceivingEnabled(int playerID, int group, bool enabled);
    uint32_t GetSendingEnabledGroups() const { return m_SendingEnabledGroups; }
    int GetLastPing(int playerID) const;
    int GetAveragePing(int playerID) const { return GetLastPing(playerID); }

    // Player queries by player ID. On a server that uses the proxy, player -2 stands for the
    // server as the proxy relays it: the proxy's address, the relayed port, the proxy's GUID.
    static constexpr int kRelayedServerPlayerID = -2;
    NetKit::SystemAddress GetPlayerAddress(int playerID) const;
    std::string GetIPAddress(int playerID) const;
    int GetPort(int playerID) const;
    std::string GetGUID(int playerID) const;
    std::string GetLocalGUID() const;
    std::string GetExternalIP() const;
    int GetExternalPort() const;
    int GetLocalPort() const;
    int FindPlayerID(const NetKit::SystemAddress& address) const;
    bool IsReceivingEnabled(const NetKit::SystemAddress& address, int group) const;
    bool IsSendingEnabled(const NetKit::SystemAddress& address, int group) const;

    // View IDs.
    NetworkViewID AllocateViewID();
    ViewIDAllocator& GetViewIDAllocator() { return m_ViewIDAllocator; }
    int FindOwner(const NetworkViewID& id) const { return m_ViewIDAllocator.FindOwner(id); }
    bool IsViewIDMine(const NetworkViewID& id) const { return FindOwner(id) == m_PlayerID; }
    bool IsViewIDOwner(const NetworkViewID& id, int playerID) const { return FindOwner(id) == playerID; }
    NetworkViewID AllocateSceneViewID();
    NetworkViewID ValidateSceneViewID(NetworkView* view, const NetworkViewID& id);
    int GetLevelPrefix() const { return m_LevelPrefix; }
    void SetLevelPrefix(int prefix) { m_LevelPrefix = prefix; }
    // The init indices handed out so far (used or free again).
    int GetInitIndexCount() const { return static_cast<int>(m_UsedInitIndices.size()); }

    // Network views: the lists and the lookup by view ID.
    void AddSyncedView(ListNode<NetworkView>& node) { m_SyncedViews.PushBack(node); }
    void AddUnsyncedView(ListNode<NetworkView>& node) { m_UnsyncedViews.PushBack(node); }
    void AddToAllViews(ListNode<NetworkView>& node) { m_AllViews.PushBack(node); }
    // Only views in the manager (active and enabled) are found; a miss is logged.
    NetworkView* ViewIDToNetworkView(const NetworkViewID& id);
    // The same without the log line.
    NetworkView* FindNetworkView(const NetworkViewID& id);

    // Remote procedure calls: sending by mode, relaying, the buffer.
    void SendRPC(const char* name, int mode, const NetKit::BitStream& stream, const NetworkViewID& viewID,
                 uint32_t group);
    void SendRPCToPlayer(const char* name, const PlayerEntry& target, const NetKit::BitStream& stream, uint32_t group);
    // The number of players looked at; without a timestamp the call carries none.
    int BroadcastRPC(const char* name, const NetKit::BitStream& stream, int priority,
                     const NetKit::SystemAddress& except, const uint64_t* timestamp, uint32_t group);
    // False when the call is to be buffered and the buffer refuses it: then it is not passed
    // on either, and the caller does not run it. A call the caller already had admitted
    // (AdmitRelay and AdmitToRPCBuffer, before running it) is not asked about again: scripts
    // that filled the buffer or sent calls meanwhile must not leave it run here but kept from
    // the others.
    bool RelayRPC(const char* name, int mode, const NetworkViewID& viewID, uint32_t group, uint64_t timestamp,
                  const NetKit::SystemAddress& sender, const NetKit::BitStream& stream, bool admitted = false);
    // The call counts against what the sender has in flight through the server.
    void RelayRPCToPlayer(const char* name, const NetKit::BitStream& stream, int targetPlayerID,
                          const NetKit::SystemAddress& sender);
    // Whether a call of that many bytes from the sender may be passed on: a call the server
    // passes on has at most kMaxRelayedCallBytes, and the calls of one sender that are still on
    // their way to their receivers at most kMaxRelayedBytesInFlight. A refusal is logged.
    bool AdmitRelay(const char* name, const NetKit::SystemAddress& sender, size_t bytes) const;
    // The call counts against the sender's address (the server's own: against none).
    void AddRPCToBuffer(const char* name, int sender, const NetworkViewID& viewID, uint32_t group,
                        const NetKit::BitStream& stream);
    // Whether the buffer takes one more call of that many bytes from the sender's address;
    // the server's own calls are always taken. For a present player the oldest calls of
    // players who left are dropped first when they stand in the way, each drop logged. A
    // refusal is logged.
    bool AdmitToRPCBuffer(const char* name, const NetKit::SystemAddress& sender, size_t bytes);
    void SendRPCBuffer(const PlayerEntry& newPlayer);
    void RemoveRPCs(int playerID, const NetworkViewID& viewID, uint32_t groupMask);
    const std::list<BufferedRPC>& GetRPCBuffer() const { return m_RPCBuffer.GetCalls(); }
    const RPCBuffer& GetRPCBufferAccounts() const { return m_RPCBuffer; }
    // Makes a script method name a remote procedure of this manager's peer.
    void RegisterScriptRPC(const char* name);

    // Network instantiation and destruction.
    Object* Instantiate(Object* prefab, const Vector3f& position, const Quaternionf& rotation, int group);
    Object* InstantiateFromStream(NetKit::BitStream& stream, const NetKit::SystemAddress& sender, uint64_t timestamp);
    void Destroy(const NetworkViewID& viewID);
    void DestroyPlayerObjects(int playerID);

    // The per-frame packet loop.
    void ProcessPackets();
    // Connection attempts the peer turned away are logged at most once a second.
    static constexpr double kRefusalLogInterval = 1.0;

    // Sends the message with an int argument to every active game object.
    void SendToAll(const MessageIdentifier& message, int argument);
    void SendToAll(const MessageIdentifier& message);

    // Log lines by debug level: errors always, informational above 0, full above 1.
    void NetworkError(int32_t contextInstanceID, const char* format, ...) const __attribute__((format(printf, 3, 4)));
    void NetworkInfo(int32_t contextInstanceID, const char* format, ...) const __attribute__((format(printf, 3, 4)));
    void NetworkLog(int32_t contextInstanceID, const char* format, ...) const __attribute__((format(printf, 3, 4)));

    NetKit::Peer& GetPeer() { return *m_Peer; }
    NetKit::BitStream& GetBitStream() { return m_BitStream; }

    using AssetToPrefab = std::map<GUID, PPtr<GameObject>>;
    AssetToPrefab& GetAssetToPrefab() { return m_AssetToPrefab; }
    const std::map<int32_t, GUID>& GetPrefabToAsset() const { return m_PrefabToAsset; }

    VORIX_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    // A few handlers end the frame's packet loop; the other packets wait for the next frame.
    enum class DispatchResult
    {
        kContinue,
        kEndFrameLoop,
    };

    int StartPeer(uint32_t maxConnections, int listenPort);
    bool IsRelayedServerQuery(int playerID) const;
    int ConnectDirect(const std::string& host, int remotePort, const std::string& password);
    // Finds the id byte (after the kit's timestamp prefix when there is one) and dispatches.
    DispatchResult DispatchPacket();
    DispatchResult Dispatch(uint8_t id);
    void ClientConnectionAccepted();
    DispatchResult HandleConnectionAccepted();
    void RegisterWithFacilitator();
    DispatchResult ReconnectToFacilitator();
    void ConnectToProxyAsServer();
    void ServerConnectedToProxy();
    void ReceiveRelayServiceReply();
    void ReceiveRelayedMessage();
    void HandleNatPunchthroughSucceeded();
    void HandleNatFailure(uint8_t id);
    void ReceiveMasterServerRedirect();
    bool IsMasterServer(const NetKit::SystemAddress& address) const;
    void PassToMasterServer();
    // The relayed address is the client's own for a request through the proxy, else unassigned.
    void RegisterClient(const NetKit::SystemAddress& relayedAddress = NetKit::SystemAddress());
    void ReceiveClientInitReply();
    void RemovePlayer(const NetKit::SystemAddress& address);
    DispatchResult HandleDisconnectionNotice(uint8_t id);
    void HandlePong();
    bool IsPingConnectTarget(const NetKit::SystemAddress& address) const;
    void HandleNewIncomingConnection();
    void FailConnect(const char* message, int error);
    void ReceiveStateUpdate(const NetKit::SystemAddress& sender);
    void SendStates();
    // m_BitStream stands behind the command's id.
    void ReceiveRemoveRPCs(const NetKit::SystemAddress& sender);
    // Every view in the manager, synced ones first.
    std::vector<NetworkView*> CollectManagedViews();
    // A new player's index is in scope of every view and, when reused, owed an initial state.
    void PrepareViewsForNewPlayer(int initIndex, bool reused);
    // To the target; a client that uses the proxy and a server sending to a relayed player
    // send through the proxy.
    bool SendInternalRPC(const char* name, const NetKit::BitStream* stream, const NetKit::SystemAddress& target);
    // The kit's proxy variant of a call, sent to the proxy: proxyMessageID 133 from a client
    // with the server as destination, 134 from a server with a relayed client as destination.
    bool SendProxiedRPC(const char* name, const NetKit::BitStream* stream, uint8_t proxyMessageID,
                        const NetKit::SystemAddress& destination, const uint64_t* timestamp,
                        NetKit::PacketPriority priority = NetKit::kHighPriority);
    void DestroyViewObject(NetworkView& view);
    // The view IDs of an instantiation stream (read to its end) are fresh allocated IDs that
    // the sender may hand out: on a server IDs of the sender's batches, on a client IDs not of
    // its own batches; none in use or repeated. False with a log line otherwise.
    bool AcceptsInstantiatedViewIDs(NetKit::BitStream& stream, const NetKit::SystemAddress& sender);
    // The internal remote procedures; the manager is the procedures' user data.
    static void RPCNetworkInstantiate(NetKit::RPCParameters* parameters);
    static void RPCReceiveViewIDBatch(NetKit::RPCParameters* parameters);
    static void RPCRequestViewIDBatch(NetKit::RPCParameters* parameters);
    static void RPCNetworkDestroy(NetKit::RPCParameters* parameters);
    // Takes the lowest free init index.
    int AllocateInitIndex();
    void ReleaseInitIndex(int index);
    PlayerEntry* FindPlayer(int playerID);
    const PlayerEntry* FindPlayer(int playerID) const;
    const PlayerEntry* FindPlayer(const NetKit::SystemAddress& address) const;
    bool Send(const NetKit::SystemAddress& target);
    void LogRefusedConnections();
    // Connections the kit reported that have not sent the client init request yet: noted when
    // they arrive, forgotten when they send it or end (true when the address was noted), and
    // closed when their time runs out.
    void NoteSilentConnection(const NetKit::SystemAddress& address);
    bool ForgetSilentConnection(const NetKit::SystemAddress& address);
    void CloseSilentConnections();
    // The address whose share of the buffer and of the batches a player's doings take.
    uint32_t AccountOf(const NetKit::SystemAddress& address) const;
    // Loads m_Packet into m_BitStream and skips the id byte.
    void LoadPacketPastID();

    bool m_MessageQueueRunning = true;
    float m_Sendrate = 15.0f;
    double m_LastSendTime = -1.0;
    int m_PeerType = 0;
    int m_PlayerID = -1;
    int m_HighestPlayerID = 0;
    int m_MinimumAllocatableViewIDs = 100;
    std::unique_ptr<NetKit::Peer> m_Peer;
    std::unique_ptr<NetKit::Packet> m_Packet;
    int m_LevelPrefix = 0;
    NetKit::BitStream m_BitStream;
    NetKit::SystemAddress m_ServerAddress;
    // On a client through the proxy: the server the proxy relays to. m_ServerAddress is the
    // proxy once the handshake reply arrived, so the calls' final destination is kept here.
    NetKit::SystemAddress m_ProxiedServerAddress;
    std::string m_ServerPassword;
    RPCBuffer m_RPCBuffer;
    // Connections that have not introduced themselves, in arrival order, since when (monotonic seconds).
    struct SilentConnection
    {
        NetKit::SystemAddress address;
        double since = 0.0;
    };
    std::vector<SilentConnection> m_SilentConnections;
    // View-ID batches handed to the players of each IP address in this game.
    std::map<uint32_t, int> m_ViewIDBatchesByAddress;
    // When the peer's refused connection attempts were last logged (monotonic seconds).
    double m_LastRefusalLog = -1.0;
    ListHead<NetworkView> m_SyncedViews;
    ListHead<NetworkView> m_UnsyncedViews;
    ListHead<NetworkView> m_AllViews;
    std::vector<PlayerEntry> m_Players;
    // The synced views of one state send, reused.
    std::vector<int32_t> m_SendScratch;
    // The 134 message of a state packet relayed to a client, reused.
    NetKit::BitStream m_RelayScratch;
    int m_DebugLevel = 0;
    ViewIDAllocator m_ViewIDAllocator;
    uint32_t m_SendingEnabledGroups = 0;
    bool m_UseNat = false;
    std::unique_ptr<NetKit::NatPunchthroughClient> m_NatPunchthrough;
    NetKit::SystemAddress m_FacilitatorAddress{0, kDefaultFacilitatorPort};
    NetKit::SystemAddress m_OldFacilitatorAddress;
    NetKit::SystemAddress m_OldMasterServerAddress;
    NetKit::NetGUID m_NATTarget;
    std::unique_ptr<ConnectionTester> m_ConnectionTester;
    int m_TestStatus = -1;
    NetKit::SystemAddress m_ConnectionTesterAddress{0, kDefaultConnectionTesterPort};
    NetKit::SystemAddress m_ProxyAddress{0, kDefaultProxyPort};
    bool m_UseProxy = false;
    std::string m_ProxyPassword;
    uint16_t m_RelayPort = 0;
    bool m_PingConnectPending = false;
    // The addresses a host-list connect pinged: only their pongs count.
    std::vector<NetKit::SystemAddress> m_PingConnectTargets;
    // A script asked for security: connects to a server refuse an unsecured answer.
    bool m_SecurityRequired = false;
    // Monotonic seconds.
    double m_PingConnectStart = 0.0;
    std::vector<bool> m_UsedInitIndices;
    int m_MaxConnections = 0;
    AssetToPrefab m_AssetToPrefab;
    std::map<int32_t, GUID> m_PrefabToAsset;
    PingQueue m_Pings;
};

// The network manager of the manager context; the slot is not checked.
NetworkManager& GetNetworkManager();
NetworkManager* GetNetworkManagerIfExists();

template <class TransferFunction> inline void NetworkManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_DebugLevel, "m_DebugLevel");
    transfer.Transfer(m_Sendrate, "m_Sendrate");
    transfer.Transfer(m_AssetToPrefab, "m_AssetToPrefab", 1);
}
