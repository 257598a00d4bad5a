// The kit's peer over ENet: starts a UDP host, connects to or accepts other peers behind a
// password handshake (secured when the accepting side asks for it), sends messages with
// priority, reliability and ordering channel, and hands received messages and connection
// notices out as packets. The host is serviced on the calling thread whenever packets are
// taken, so every call comes from one thread.
#pragma once

#include "Platform/NetKit/NetGUID.h"
#include "Platform/NetKit/Packet.h"
#include "Platform/NetKit/PacketPriority.h"
#include "Platform/NetKit/PluginInterface.h"
#include "Platform/NetKit/RPCMap.h"
#include "Platform/NetKit/SessionCipher.h"
#include "Platform/NetKit/SystemAddress.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct _ENetEvent;
struct _ENetHost;
struct _ENetPeer;
struct _ENetPacket;

namespace NetKit
{
class BitStream;

// Where the peer listens: a port (0 picks a free one) on one local address, or on any when
// hostAddress is empty.
struct SocketDescriptor
{
    uint16_t port = 0;
    std::string hostAddress;
};

enum class StartupResult
{
    kStarted,
    kAlreadyStarted,
    kInvalidParameter,
    kSocketFailed,
};

class Peer
{
public:
    static constexpr uint32_t kOrderingChannels = 32;
    static constexpr size_t kMaxPasswordLength = 255;
    // A connection that has not completed the handshake this long after it opened is dropped.
    static constexpr uint64_t kHandshakeTimeoutMs = 3000;
    // Incoming connections still in the handshake have slots of their own, apart from the
    // joined systems: at most this many at once, and at most kMaxHandshakesPerAddress from one
    // IP address.
    // Only what an address has shown it can receive counts against it: a connection that
    // completed ENet's own handshake, or an attempt that echoes the cookie this peer gave that
    // address. Other attempts (half-open ones, whose source address nobody has proven) share
    // the slots too, but give way to any other attempt: one address's newest takes the place
    // of its oldest rather than being turned away, so that datagrams forged with another's
    // address cannot shut that address out.
    static constexpr uint32_t kHandshakeSlots = 16;
    static constexpr uint32_t kMaxHandshakesPerAddress = 4;
    // A connection attempt that has not answered ENet's own handshake this long is dropped.
    static constexpr uint64_t kHalfOpenTimeoutMs = 1000;
    // An address's handshake clock runs from its first connection that completed ENet's
    // handshake without completing ours, for as long as it has one, and on through reconnects
    // that come within kHandshakeClockMemoryMs of a drop: once the clock passes
    // kHandshakeTimeoutMs, the address's handshakes are dropped and its attempts refused until
    // it has been quiet that long.
    static constexpr uint64_t kHandshakeClockMemoryMs = 10000;
    // Received packets wait in a queue until taken: at most kMaxQueuedPackets and
    // kMaxQueuedBytes in all, and for one connected system an equal share of that (never less
    // than kMinQueueShare packets or kMaxMessageBytes). What a system sends beyond its share
    // is dropped, so that a flood costs the flooder its packets and leaves the others theirs.
    // Notices of the kit are always queued.
    static constexpr size_t kMaxQueuedPackets = 16384;
    static constexpr size_t kMaxQueuedBytes = 32 * 1024 * 1024;
    static constexpr size_t kMinQueueShare = 64;
    // The largest message a connection carries either way, and what one connection may have
    // waiting inside ENet before ENet itself refuses more of it.
    static constexpr size_t kMaxMessageBytes = 1024 * 1024;
    static constexpr size_t kMaxWaitingBytesPerConnection = 1024 * 1024;
    // A connect first asks the other side for a cookie (an unconnected datagram that the other
    // side answers without keeping anything) and echoes it in ENet's connect datagram; without
    // an answer within kCookieWaitMs it goes on without one, as towards a peer that gives
    // none. A cookie holds for one address and port for up to twice kCookieLifetimeMs.
    static constexpr uint64_t kCookieWaitMs = 500;
    static constexpr uint64_t kCookieRequestIntervalMs = 150;
    static constexpr uint64_t kCookieLifetimeMs = 10000;
    // Receive services the host when nothing is queued or this long after its last service,
    // taking at most kMaxEventsPerService events from ENet each time.
    static constexpr uint64_t kServiceIntervalMs = 1;
    static constexpr uint32_t kMaxEventsPerService = 1024;
    // Connections this side closed wait this long for the other side to hear it, and one
    // address may hold at most kMaxClosingPerAddress of them while it tries again.
    static constexpr uint64_t kClosingTimeoutMs = 1000;
    static constexpr uint32_t kMaxClosingPerAddress = 4;
    // Wrong passwords from one IP address: the first kFreePasswordFailures are only refused;
    // each one after them bans the address for a time that doubles from kFirstBanMs up to
    // kLongestBanMs. The count is forgotten after a right password or kFailureMemoryMs
    // without a failure.
    static constexpr uint32_t kFreePasswordFailures = 3;
    static constexpr uint64_t kFirstBanMs = 1000;
    static constexpr uint64_t kLongestBanMs = 30000;
    static constexpr uint64_t kFailureMemoryMs = 10 * 60 * 1000;

    Peer();
    ~Peer();
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    // threadSleepMs and threadPriority are accepted for the callers' shape: servicing runs on
    // the calling thread.
    StartupResult Startup(uint32_t maxConnections, int threadSleepMs, const SocketDescriptor& socket,
                          int threadPriority);
    bool IsActive() const { return m_Host != nullptr; }
    // Tells every connected system and waits up to blockDurationMs for them to hear it; then
    // drops every connection and queued packet and closes the socket.
    void Shutdown(uint32_t blockDurationMs, uint8_t orderingChannel = 0, PacketPriority priority = kLowPriority);

    void SetMaximumIncomingConnections(uint32_t count) { m_MaximumIncoming = count; }
    uint32_t GetMaximumIncomingConnections() const { return m_MaximumIncoming; }
    // Connected systems, both directions; connections still in the handshake are not counted.
    uint32_t NumberOfConnections() const;
    // Incoming connections that have not completed the handshake yet, ENet's own part of it included.
    uint32_t NumberOfPendingHandshakes() const;

    // Connection attempts turned away before any handshake since the last call, by reason.
    struct RefusalReport
    {
        // The address held its share of handshake slots, or of connections being closed; an
        // attempt that made its address's oldest half-open one give way counts here too.
        uint32_t overShare = 0;
        // The address's handshake clock had run out.
        uint32_t clockRunOut = 0;
        // Every handshake slot was taken by addresses that held no more than this one.
        uint32_t slotsFull = 0;
        // The address of the last attempt turned away.
        SystemAddress lastAddress;
        uint32_t Total() const { return overShare + clockRunOut + slotsFull; }
    };
    RefusalReport TakeRefusals();
    // Whether the handshake with the system has completed and the connection is not closing.
    bool IsConnected(const SystemAddress& address) const;

    // A plug-in sees the messages of every connection before the application (in attach
    // order); it stays attached across Shutdown. Attaching twice or to a second peer moves it.
    void AttachPlugin(PluginInterface* plugin);
    void DetachPlugin(PluginInterface* plugin);

    // Starts a connection attempt; false when the peer is not active, the host cannot be
    // parsed or resolved, or no connection slot is free. The result arrives as a packet. A
    // password longer than kMaxPasswordLength is not sent: the attempt ends at once with an
    // invalid-password notice, as a wrong password would. With
    // requireSecurity the attempt fails (as a public key mismatch) when the other side does not
    // secure the connection; the other side's key is taken as it comes, not checked.
    bool Connect(const char* host, uint16_t remotePort, const char* password, int passwordLength,
                 uint32_t socketIndex = 0, uint32_t sendConnectionAttemptCount = 12,
                 uint32_t timeBetweenSendConnectionAttemptsMs = 500, uint32_t timeoutTimeMs = 0,
                 bool requireSecurity = false);
    // With a notification the other side gets a disconnection notice; without, it later loses
    // the connection. This side gets no notice either way.
    void CloseConnection(const SystemAddress& target, bool sendDisconnectionNotification, uint8_t orderingChannel = 0,
                         PacketPriority priority = kLowPriority);

    // To the target, or with broadcast to every connected system except the target. False
    // when nothing could be queued.
    bool Send(const BitStream& stream, PacketPriority priority, PacketReliability reliability, uint8_t orderingChannel,
              const SystemAddress& target, bool broadcast);
    bool Send(const uint8_t* data, size_t length, PacketPriority priority, PacketReliability reliability,
              uint8_t orderingChannel, const SystemAddress& target, bool broadcast);

    // Remote procedure calls by name. Registrations outlive Shutdown. A call is sent like
    // Send, with the kit time as timestamp prefix when one is given; the receiver gets it as a
    // packet with the RPC id and runs it with HandleRPCPacket (null on success, else what was wrong).
    bool RegisterAsRemoteProcedureCall(const char* name, RPCFunction function, void* userData = nullptr)
    {
        return m_RPCs.Register(name, function, userData);
    }
    void UnregisterAsRemoteProcedureCall(const char* name) { m_RPCs.Unregister(name); }
    bool IsRemoteProcedureCallRegistered(const char* name) const { return m_RPCs.IsRegistered(name); }
    bool RPC(const char* name, const BitStream* arguments, PacketPriority priority, PacketReliability reliability,
             uint8_t orderingChannel, const SystemAddress& target, bool broadcast, const uint64_t* timestamp);
    // The proxy variant: the call goes to the proxy (target) as proxyMessageID with the final
    // destination in front (RPCMap::EncodeProxied); the proxy passes it on as an ordinary call.
    bool RPC(const char* name, const BitStream* arguments, PacketPriority priority, PacketReliability reliability,
             uint8_t orderingChannel, const SystemAddress& target, bool broadcast, const uint64_t* timestamp,
             uint8_t proxyMessageID, const SystemAddress& finalDestination);
    const char* HandleRPCPacket(const uint8_t* data, size_t length, const SystemAddress& sender)
    {
        return m_RPCs.Dispatch(data, length, sender, *this);
    }

    // The next packet, or null. Services the host first when nothing is queued or a while
    // has passed (see kServiceIntervalMs).
    std::unique_ptr<Packet> Receive();
    // Packets received and dropped because their sender had used its share of the queue,
    // since the last call.
    uint32_t TakeDroppedPackets();

    // Sends made while a sender is charged count against that connected system until ENet no
    // longer holds them (every receiver has them, or its connection ended): a server bounds
    // with it what one player has on its way through it to others. The unassigned address
    // stops charging.
    void ChargeSendsTo(const SystemAddress& sender);
    size_t GetBytesInFlightFor(const SystemAddress& sender) const;
    void DeallocatePacket(std::unique_ptr<Packet>& packet) { packet.reset(); }

    // The whole password is kept; an empty password clears it. The password of a connecting
    // system is compared whole, in constant time; one longer than kMaxPasswordLength cannot
    // travel, so a longer incoming password refuses every system as a wrong one would.
    // Repeated failures ban an address for a while (see kFreePasswordFailures), and a banned
    // system gets a banned notice.
    void SetIncomingPassword(const char* password, int length);
    // With output null only the length is reported.
    void GetIncomingPassword(char* output, int* length) const;

    // Connections this peer accepts from now on are secured: the handshake exchanges keys and
    // every message is sealed; a changed message arrives as a modified-packet notice. Peers
    // that connect follow the accepting side, unless their Connect asks for security, which
    // an unsecured answer then fails. The keys are made per peer and per connection and are
    // not authenticated: security keeps out those who only listen, not one who answers in the
    // other side's place. False while the peer is active.
    bool InitializeSecurity();
    void DisableSecurity();
    bool IsSecurityEnabled() const { return m_SecurityEnabled; }

    // Sends an unconnected ping; the answer arrives as a pong packet (its id, then the 8-byte
    // send time). With onlyReplyOnAcceptingConnections the other side answers only while it
    // has a free incoming slot. False when the peer is not active or the host is unknown.
    bool Ping(const char* host, uint16_t remotePort, bool onlyReplyOnAcceptingConnections, uint32_t socketIndex = 0);

    // The last measured round trip to the system in milliseconds; -1 when it is not connected.
    int GetLastPing(const SystemAddress& target) const;
    int GetAveragePing(const SystemAddress& target) const;
    void SetOccasionalPing(bool enabled) { m_OccasionalPing = enabled; }

    // The address this peer is bound to (loopback when bound to any address); unassigned when inactive.
    SystemAddress GetInternalID() const;
    // This peer as the first system it connected to reported seeing it; unassigned before that.
    SystemAddress GetExternalID(const SystemAddress& target) const;
    NetGUID GetMyGUID() const { return m_MyGUID; }
    NetGUID GetGuidFromSystemAddress(const SystemAddress& address) const;
    // The kit's clock: monotonic milliseconds.
    static uint64_t GetTime();

private:
    static constexpr size_t kNoSlot = ~size_t(0);
    struct Connection;
    // Wrong passwords of one IP address.
    struct PasswordFailures
    {
        uint32_t count = 0;
        uint64_t lastFailure = 0;
        uint64_t bannedUntil = 0;
    };
    using HostPointer = std::unique_ptr<_ENetHost, void (*)(_ENetHost*)>;
    // The handshake clock of one IP address.
    struct HandshakeClock
    {
        uint64_t start = 0;
        uint64_t lastDrop = 0;
    };
    // When an incoming ENet peer slot began its handshake, and whether its attempt echoed
    // its address's cookie; connectID tells a reused slot.
    struct HandshakeStamp
    {
        uint32_t connectID = 0;
        uint64_t since = 0;
        bool proven = false;
    };
    // A connect waiting for the other side's cookie.
    struct PendingConnect
    {
        uint32_t host = 0;
        uint16_t port = 0;
        std::string password;
        uint32_t attempts = 0;
        uint32_t intervalMs = 0;
        bool requireSecurity = false;
        uint64_t since = 0;
        uint64_t lastRequest = 0;
        bool answered = false;
        uint32_t cookie = 0;
    };
    enum class SlotUse
    {
        kFree,
        kOutgoing,
        // Incoming, ENet's own handshake not yet completed: the address is not proven.
        kHalfOpen,
        // Incoming, ENet's handshake completed and ours not yet.
        kHandshaking,
        kJoined,
        kClosing,
    };

    void Service();
    // Unconnected pings and pongs, taken out of ENet's receive path.
    static int Intercept(_ENetHost* host, _ENetEvent* event);
    bool OnUnconnectedDatagram(uint32_t address, uint16_t port, const uint8_t* data, size_t length);
    void OnConnect(_ENetPeer* enetPeer);
    void OnDisconnect(_ENetPeer* enetPeer, uint32_t reason);
    void OnReceive(_ENetPeer* enetPeer, uint8_t channel, const uint8_t* data, size_t length);
    void OnWelcome(Connection& connection, const uint8_t* data, size_t length);
    void OnHello(Connection& connection, const uint8_t* data, size_t length);
    void Refuse(Connection& connection, uint32_t reason);
    void OnAccept(Connection& connection, const uint8_t* data, size_t length);
    // A notice counts against the slot's share when one is given.
    void QueueNotice(uint8_t id, const Connection& connection, size_t slot = kNoSlot);
    // Drops our attempts whose other side never spoke, and incoming handshakes whose own
    // time or whose address's clock has run out.
    void DropStalledHandshakes();
    // Whether a connection attempt (an ENet connect datagram) from the address may open a
    // handshake; may drop the oldest handshake of an address that holds more.
    bool AdmitConnectAttempt(uint32_t address, uint16_t port, bool proven);
    // The data word of an ENet connect datagram, 0 when the datagram is none or unreadable.
    static uint32_t ConnectDataOf(const uint8_t* datagram, size_t length);
    uint32_t CookieFor(uint32_t address, uint16_t port, uint64_t window) const;
    bool IsCookieOf(uint32_t address, uint16_t port, uint32_t cookie) const;
    bool IsProvenAttempt(const _ENetPeer& enetPeer) const;
    void SendUnconnected(uint32_t address, uint16_t port, uint8_t kind, const uint8_t (&payload)[8]);
    void AdvancePendingConnects(uint64_t now);
    // ENet's connect with the cookie (0: none); a failure arrives as an attempt-failed notice.
    void StartConnect(const PendingConnect& pending, uint32_t cookie);
    bool MakeRoomFor(uint32_t address, uint32_t heldByAddress, uint64_t now);
    // The half-open attempt of the address (any address for ENET_HOST_ANY) that came first.
    _ENetPeer* OldestHalfOpen(uint32_t address, uint64_t now);
    void StartClock(uint32_t address, uint64_t now);
    uint32_t CountPending(uint32_t address) const;
    // Whether a packet of that many bytes from the connection in the slot fits the queue.
    bool HasQueueRoom(size_t slot, size_t bytes) const;
    void Enqueue(std::unique_ptr<Packet> packet, size_t slot);
    static void ReleaseCharge(_ENetPacket* packet);
    void DropHandshake(_ENetPeer& enetPeer, uint64_t now);
    SlotUse UseOf(const _ENetPeer& enetPeer) const;
    void StampHandshakes(uint64_t now);
    uint64_t HandshakeStartOf(const _ENetPeer& enetPeer, uint64_t now) const;
    bool IsHalfOpen(const _ENetPeer& enetPeer) const;
    HandshakeClock* ClockOf(uint32_t address, uint64_t now);
    uint32_t CountFrom(uint32_t address, SlotUse use) const;
    void NoteHandshakeEnded(uint32_t address);
    bool IsBanned(uint32_t address, uint64_t now) const;
    void RecordPasswordFailure(uint32_t address, uint64_t now);
    // Connections that count against the peer's maximum: every outgoing one and the incoming
    // ones past the handshake.
    uint32_t CountSlotsInUse() const;
    bool SendControl(_ENetPeer* enetPeer, const BitStream& stream);
    uint32_t CountIncoming() const;
    Connection* FindConnection(const SystemAddress& address) const;
    Connection& ConnectionOf(_ENetPeer* enetPeer);
    SystemAddress AddressOf(_ENetPeer* enetPeer) const;

    // What the queue holds of one peer slot's packets.
    struct QueueUse
    {
        size_t packets = 0;
        size_t bytes = 0;
    };
    // The bytes charged to each peer slot; ENet's packets point into it, so it is sized only
    // while no host exists and outlives the host (Shutdown destroys the host first).
    std::vector<size_t> m_ChargedBytes;
    HostPointer m_Host;
    std::vector<std::unique_ptr<Connection>> m_Connections;
    // Each packet with the peer slot it is counted against (kNoSlot for the kit's notices).
    std::deque<std::pair<std::unique_ptr<Packet>, size_t>> m_Queue;
    std::vector<QueueUse> m_QueueUse;
    size_t m_QueuedBytes = 0;
    uint64_t m_LastService = 0;
    uint32_t m_DroppedPackets = 0;
    size_t m_ChargeSlot = kNoSlot;
    std::string m_IncomingPassword;
    SystemAddress m_ExternalID;
    NetGUID m_MyGUID;
    uint32_t m_MaximumIncoming = 0;
    uint32_t m_MaximumConnections = 0;
    std::unordered_map<uint32_t, PasswordFailures> m_PasswordFailures;
    std::unordered_map<uint32_t, HandshakeClock> m_HandshakeClocks;
    std::vector<HandshakeStamp> m_HandshakeStamps;
    std::vector<PendingConnect> m_PendingConnects;
    SessionCipher::HashKey m_CookieKey{};
    RefusalReport m_Refusals;
    bool m_OccasionalPing = false;
    bool m_SecurityEnabled = false;
    SessionCipher::Key m_PublicKey{};
    SessionCipher::Key m_SecretKey{};
    RPCMap m_RPCs;
    std::vector<PluginInterface*> m_Plugins;
    // The packet of the call being sent, reused for every call.
    std::unique_ptr<BitStream> m_RPCScratch;
    // Sealed or opened message bytes, reused for every message.
    std::vector<uint8_t> m_CipherScratch;
};
} // namespace NetKit
