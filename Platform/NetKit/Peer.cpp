// The ENet backing of the kit's peer. ENet channel 0 carries the kit's own handshake; the
// application's ordering channel c travels on ENet channel c + 1. A connection counts as
// established only after the handshake: the connecting side sends its GUID and password,
// the accepting side checks the password and its free incoming slots and answers with its
// GUID and the address it sees. Messages of systems that have not completed it are dropped,
// and a handshake that does not complete in time is dropped with its connection. Incoming
// handshakes use slots of their own, so that half-open connections cannot take the joined
// systems' places, and ENet's connect datagrams are admitted before ENet gives them a peer:
// one address holds a bounded share of the slots for a bounded time, reconnects included,
// counting only what it has shown it receives (a cookie it echoed, or ENet's handshake
// completed). Received packets wait in a queue bounded in all and per connection.
#include "Platform/NetKit/Peer.h"

#include "Platform/NetKit/BitStream.h"
#include "Platform/NetKit/MessageIdentifiers.h"

#include <enet/enet.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <random>

namespace NetKit
{
namespace
{
// Control messages on ENet channel 0.
enum ControlMessage : uint8_t
{
    // The accepting side speaks first: OnConnect sends the welcome, OnWelcome answers with the
    // hello, and OnHello answers with the accept that OnAccept reads. OnReceive picks the handler
    // by this first byte and by the connection's state, so a message that comes out of turn is
    // ignored.
    kControlWelcome = 1,
    kControlHello = 2,
    kControlAccept = 3,
};

// Why a connection was closed, carried by ENet's disconnect data. 0 means the connection timed out.
enum DisconnectReason : uint32_t
{
    // Also sent on purpose when a handshake is dropped or a hello cannot be read. The connecting
    // side then reports kIDConnectionAttemptFailed, the same as for an attempt that got no answer.
    kReasonLost = 0,
    kReasonClosed = 1,
    kReasonNoFreeIncoming = 2,
    kReasonInvalidPassword = 3,
    kReasonBanned = 4,
};

// Unconnected datagrams: a 6-byte mark that no ENet protocol header starts with (peer ID
// 0xFFF with every flag set), then the kind, the reply condition and the 8-byte send time.
constexpr uint8_t kUnconnectedMark[6] = {0xFF, 0xFF, 'V', 'X', 'N', 'K'};
constexpr uint8_t kUnconnectedPing = 1;
// Answered only while fewer than m_MaximumIncoming incoming systems are joined; the plain ping is
// answered regardless.
constexpr uint8_t kUnconnectedPingOpenConnections = 2;
constexpr uint8_t kUnconnectedPong = 3;
// A connect's cookie request, and the answer that carries the cookie in its first 4 bytes.
constexpr uint8_t kUnconnectedCookieRequest = 4;
constexpr uint8_t kUnconnectedCookie = 5;
// 6 + 1 + 8 = 15 bytes. OnUnconnectedDatagram takes exactly this length, so requests and their
// answers have the same size whatever their kind.
constexpr size_t kUnconnectedLength = sizeof(kUnconnectedMark) + 1 + 8;

// The peer whose host is being serviced on this thread; the intercept hook has no user data.
thread_local Peer* t_ServicedPeer = nullptr;

constexpr uint32_t kControlChannel = 0;
// Both enet_host_create and enet_host_connect are given this count; Send reaches ENet channels 1
// to kOrderingChannels, and SendControl uses 0.
constexpr uint32_t kChannelCount = Peer::kOrderingChannels + 1;

// ENet is started once per process and stopped at exit.
bool InitializeENet()
{
    // The static keeps the first result for the life of the process: a failed start is not tried
    // again, and the exit handler is registered once, after success.
    static const bool initialized = [] {
        if (enet_initialize() != 0)
            return false;
        std::atexit(enet_deinitialize);
        return true;
    }();
    return initialized;
}

// The deleter m_Host is constructed with, so resetting the pointer or destroying the peer closes
// the socket and frees the packets ENet still holds.
void DestroyHost(_ENetHost* host)
{
    if (host != nullptr)
        enet_host_destroy(host);
}

// Maps the kit's classes onto what ENet offers. Without a flag ENet delivers unreliably but in
// sequence, which is kUnreliableSequenced; unsequenced delivery has to be asked for.
enet_uint32 PacketFlags(PacketReliability reliability)
{
    switch (reliability)
    {
    case kUnreliable:
        return ENET_PACKET_FLAG_UNSEQUENCED;
    case kUnreliableSequenced:
        return 0;
    // The three reliable classes share one ENet flag, so each of them arrives in order within its
    // channel, plain kReliable included.
    default:
        return ENET_PACKET_FLAG_RELIABLE;
    }
}

// Ids below the application's range are the kit's own notices, which a peer may not forge;
// RPCs and the timestamp prefix are the exceptions, and the id after a timestamp obeys the same rule.
bool IsApplicationMessage(const uint8_t* data, size_t length)
{
    // One id byte and eight bytes of time. In a message of 10 bytes or more that starts with
    // kIDTimestamp, the id that counts is data[9]. The data must not be empty, since data[0] is
    // read without a check.
    constexpr size_t kTimestampLength = 9;
    const uint8_t id = data[0] == kIDTimestamp && length > kTimestampLength ? data[kTimestampLength] : data[0];
    // The last clause passes a timestamp of 9 bytes or fewer, which has no inner id to judge. A
    // timestamp nested in a timestamp does not get through by that clause, because its length is
    // above 9.
    return id >= kFirstUserMessage || id == kIDRPC || (id == kIDTimestamp && length <= kTimestampLength);
}

// Seeds the generator with two draws from the random device, one in each half of the 64 bits,
// mixed with the clock. The value that means unassigned is replaced by 1, or the peer would look
// as if it had no identity.
uint64_t RandomGUID()
{
    std::random_device device;
    std::mt19937_64 generator((static_cast<uint64_t>(device()) << 32) ^ device() ^ Peer::GetTime());
    uint64_t value = generator();
    return value == NetGUID::kUnassigned ? 1 : value;
}
} // namespace

// Outgoing connections go from kConnecting to kConnected in OnAccept, incoming ones from
// kAwaitingHello to kConnected in OnHello. CloseConnection and Refuse move either kind to
// kClosing, where it stays until ENet reports the disconnect and OnDisconnect erases it.
enum class ConnectionState
{
    kConnecting,    // outgoing: ENet connecting, or hello sent and waiting for the answer
    kAwaitingHello, // incoming: ENet connected, waiting for the hello
    kConnected,
    kClosing, // closed by this side: its disconnect event is not reported
};

// m_Connections owns these objects, and the ENet peer's data field points back at them without
// owning. Code that erases one must not use the reference or the back pointer afterwards;
// OnDisconnect and DropHandshake clear the back pointer first.
struct Peer::Connection
{
    // Not owned: a slot in the host's peers array. Its index there is also the system index and
    // the key into the stamp, queue and charge tables.
    ENetPeer* enetPeer = nullptr;
    ConnectionState state = ConnectionState::kConnecting;
    bool incoming = false;
    // Set on outgoing connections and sent in the hello. Connect has turned longer ones away, and
    // the hello gives the length in a single byte.
    std::string password;
    // The other side's identity, unassigned until OnHello or OnAccept reads it from the handshake.
    NetGUID guid;
    // Makes OnWelcome ignore a second welcome, and OnReceive ignore an accept that answers no
    // hello.
    bool helloSent = false;
    // Outgoing: the other side must secure the connection.
    bool requireSecurity = false;
    // Kit time when ENet connected; the handshake must complete within its timeout from there.
    uint64_t handshakeStart = 0;
    // Set on secured connections: every message is sealed.
    std::unique_ptr<SessionCipher> cipher;
};

Peer::Peer() : m_Host(nullptr, &DestroyHost)
{
}

// Plug-ins are not owned. Their back pointers are cleared so that one destroyed after the peer
// does not try to detach from it; one destroyed earlier has removed itself through its own
// destructor.
Peer::~Peer()
{
    Shutdown(0);
    DisableSecurity();
    for (PluginInterface* plugin : m_Plugins)
        plugin->m_Peer = nullptr;
}

PluginInterface::~PluginInterface()
{
    if (m_Peer != nullptr)
        m_Peer->DetachPlugin(this);
}

// A plug-in belongs to one peer at a time: attaching it elsewhere detaches it first, and attaching
// it again to the same peer changes nothing. The order of attachment is the order in which
// OnReceive asks the plug-ins.
void Peer::AttachPlugin(PluginInterface* plugin)
{
    if (plugin == nullptr || plugin->m_Peer == this)
        return;
    if (plugin->m_Peer != nullptr)
        plugin->m_Peer->DetachPlugin(plugin);
    plugin->m_Peer = this;
    m_Plugins.push_back(plugin);
}

// Must not run from a plug-in's OnReceive, because Peer::OnReceive is then iterating over
// m_Plugins and the erase would invalidate its iterators.
void Peer::DetachPlugin(PluginInterface* plugin)
{
    if (plugin == nullptr || plugin->m_Peer != this)
        return;
    std::erase(m_Plugins, plugin);
    plugin->m_Peer = nullptr;
}

bool Peer::IsConnected(const SystemAddress& address) const
{
    const Connection* connection = FindConnection(address);
    return connection != nullptr && connection->state == ConnectionState::kConnected;
}

StartupResult Peer::Startup(uint32_t maxConnections, int, const SocketDescriptor& socket, int)
{
    if (IsActive())
        return StartupResult::kAlreadyStarted;
    if (maxConnections == 0 || maxConnections > ENET_PROTOCOL_MAXIMUM_PEER_ID - kHandshakeSlots)
        return StartupResult::kInvalidParameter;
    if (!InitializeENet())
        return StartupResult::kSocketFailed;
    // CookieFor hashes with this key both when a cookie is handed out and when a connect is
    // checked, so it must stay the same while the host runs.
    if (SessionCipher::Initialize())
        SessionCipher::MakeHashKey(m_CookieKey);
    // Sized before the host exists: ENet's packets point into it.
    m_ChargedBytes.assign(maxConnections + 2 * kHandshakeSlots, 0);
    m_ChargeSlot = kNoSlot;
    ENetAddress address{};
    address.host = ENET_HOST_ANY;
    address.port = socket.port;
    // With no host address given, ENET_HOST_ANY stands and the socket listens on every interface.
    if (!socket.hostAddress.empty() && enet_address_set_host_ip(&address, socket.hostAddress.c_str()) != 0)
        return StartupResult::kInvalidParameter;
    // The joined systems, the handshake slots, and as many again for connections being closed.
    m_Host.reset(enet_host_create(&address, maxConnections + 2 * kHandshakeSlots, kChannelCount, 0, 0));
    if (m_Host == nullptr)
        return StartupResult::kSocketFailed;
    // ENet calls this for each datagram before parsing it, and a return value of 1 makes ENet
    // leave the datagram alone.
    m_Host->intercept = &Peer::Intercept;
    // ENet keeps at most this much of one connection's data before it refuses more, and
    // takes no message larger than the kit carries: memory stays bounded whatever peers send.
    m_Host->maximumPacketSize = kMaxMessageBytes;
    m_Host->maximumWaitingData = kMaxWaitingBytesPerConnection;
    // Both tables are indexed by the ENet slot, so they follow the host's peer count and must be
    // sized before the host is serviced. The clocks below are kept by address instead.
    m_HandshakeStamps.assign(m_Host->peerCount, HandshakeStamp{});
    m_QueueUse.assign(m_Host->peerCount, QueueUse{});
    m_HandshakeClocks.clear();
    m_MaximumConnections = maxConnections;
    m_MyGUID.g = RandomGUID();
    m_ExternalID = SystemAddress();
    return StartupResult::kStarted;
}

// With a block duration of 0 the notices go out once and nothing waits. Otherwise the host is
// serviced until each connection has reported its disconnect or the deadline passes. Afterwards
// the peer can be started again and gets a new GUID.
void Peer::Shutdown(uint32_t blockDurationMs, uint8_t, PacketPriority)
{
    if (!IsActive())
        return;
    for (const std::unique_ptr<Connection>& connection : m_Connections)
    {
        // Sends the notice without waiting for an acknowledgement and frees the slot at once; ENet
        // raises no disconnect event for it.
        if (blockDurationMs == 0)
            enet_peer_disconnect_now(connection->enetPeer, kReasonClosed);
        else
            enet_peer_disconnect(connection->enetPeer, kReasonClosed);
        connection->state = ConnectionState::kClosing;
    }
    // Wait for the acknowledgements of the notices; everything else that arrives is dropped.
    const uint64_t deadline = GetTime() + blockDurationMs;
    ENetEvent event;
    while (blockDurationMs > 0 && !m_Connections.empty() && GetTime() < deadline)
    {
        if (enet_host_service(m_Host.get(), &event, 1) <= 0)
            continue;
        if (event.type == ENET_EVENT_TYPE_RECEIVE)
            enet_packet_destroy(event.packet);
        else if (event.type == ENET_EVENT_TYPE_DISCONNECT)
            std::erase_if(m_Connections, [&](const auto& c) { return c->enetPeer == event.peer; });
    }
    m_Connections.clear();
    m_Queue.clear();
    m_QueueUse.clear();
    m_PendingConnects.clear();
    // Goes back to zero together with the queue; a leftover count would take room from the next
    // run's messages.
    m_QueuedBytes = 0;
    // Destroying the host frees the packets ENet still holds, and each charged one calls
    // ReleaseCharge, which writes into m_ChargedBytes. That table must therefore outlive the host;
    // Startup resizes it while no host exists.
    m_Host.reset();
    m_ChargeSlot = kNoSlot;
    m_HandshakeStamps.clear();
    m_HandshakeClocks.clear();
    m_MyGUID = NetGUID();
    m_ExternalID = SystemAddress();
}

uint32_t Peer::NumberOfConnections() const
{
    return static_cast<uint32_t>(std::count_if(m_Connections.begin(), m_Connections.end(),
                                               [](const auto& c) { return c->state == ConnectionState::kConnected; }));
}

uint32_t Peer::NumberOfPendingHandshakes() const
{
    // ENET_HOST_ANY matches every address in CountFrom, so this counts proven and unproven
    // incoming handshakes alike.
    return IsActive() ? CountPending(ENET_HOST_ANY) : 0;
}

Peer::RefusalReport Peer::TakeRefusals()
{
    // Reading resets: each report covers the time since the previous call.
    RefusalReport report = m_Refusals;
    m_Refusals = RefusalReport();
    return report;
}

// Counts joined incoming systems, the figure held against m_MaximumIncoming. Incoming handshakes
// still under way are left out, since they have slots of their own.
uint32_t Peer::CountIncoming() const
{
    return static_cast<uint32_t>(std::count_if(m_Connections.begin(), m_Connections.end(), [](const auto& c) {
        return c->incoming && c->state == ConnectionState::kConnected;
    }));
}

// Counts what takes a place among the maxConnections: connects waiting for a cookie, outgoing
// attempts and joined systems of both directions. With a limit of 8, 5 joined, 1 connecting and 1
// waiting for its cookie make 7, so one more Connect passes and the next is refused.
uint32_t Peer::CountSlotsInUse() const
{
    return static_cast<uint32_t>(m_PendingConnects.size()) +
           static_cast<uint32_t>(std::count_if(m_Connections.begin(), m_Connections.end(), [](const auto& c) {
               return c->state != ConnectionState::kClosing && c->state != ConnectionState::kAwaitingHello;
           }));
}

// Returns true once the attempt is taken up, not once it succeeds. The outcome comes later through
// Receive, as kIDConnectionRequestAccepted or a notice of failure, so the caller has to keep
// receiving.
bool Peer::Connect(const char* host, uint16_t remotePort, const char* password, int passwordLength, uint32_t,
                   uint32_t attempts, uint32_t intervalMs, uint32_t, bool requireSecurity)
{
    if (!IsActive() || host == nullptr || CountSlotsInUse() >= m_MaximumConnections)
        return false;
    ENetAddress address{};
    // Resolves a host name if one is given, which can block the calling thread.
    if (enet_address_set_host(&address, host) != 0)
        return false;
    address.port = remotePort;
    // A password cut to what travels would let in whoever knows its beginning.
    if (password != nullptr && passwordLength > static_cast<int>(kMaxPasswordLength))
    {
        // Reported as a packet, in the same way as a refusal by the other side, so callers have
        // one path for a wrong password. No datagram is sent.
        auto notice = std::make_unique<Packet>();
        notice->systemAddress = SystemAddress(address.host, address.port);
        notice->data.assign(1, kIDInvalidPassword);
        Enqueue(std::move(notice), kNoSlot);
        return true;
    }
    // The cookie comes first; the connect itself starts when it arrives or the wait is over.
    PendingConnect pending;
    pending.host = address.host;
    pending.port = address.port;
    if (password != nullptr && passwordLength > 0)
        pending.password.assign(password, static_cast<size_t>(passwordLength));
    pending.attempts = attempts;
    pending.intervalMs = intervalMs;
    pending.requireSecurity = requireSecurity;
    // The wait as a whole is measured from since, and repeats of the request from lastRequest; the
    // first request leaves just below.
    pending.since = pending.lastRequest = GetTime();
    m_PendingConnects.push_back(std::move(pending));
    SendUnconnected(address.host, address.port, kUnconnectedCookieRequest, {});
    return true;
}

// Turns a waiting connect into an ENet connect. The cookie travels as ENet's connect data, where
// the other side's ConnectDataOf finds it. With 0 the attempt still goes out, but counts there as
// unproven and may be displaced by newer ones.
void Peer::StartConnect(const PendingConnect& pending, uint32_t cookie)
{
    ENetAddress address{pending.host, pending.port};
    ENetPeer* enetPeer = enet_host_connect(m_Host.get(), &address, kChannelCount, cookie);
    if (enetPeer == nullptr)
    {
        // Connect has already returned true for this attempt, so the failure has to reach the
        // caller as a notice.
        auto notice = std::make_unique<Packet>();
        notice->systemAddress = SystemAddress(pending.host, pending.port);
        notice->data.assign(1, kIDConnectionAttemptFailed);
        Enqueue(std::move(notice), kNoSlot);
        return;
    }
    // The attempt gives up after as long as its attempts take.
    const uint32_t limit = std::max<uint32_t>(1000, pending.attempts * pending.intervalMs);
    // Equal minimum and maximum make this a fixed span, and 0 keeps ENet's default for the first
    // value. 10 attempts 500 ms apart give 5000 ms; 3 attempts 200 ms apart give 600, raised to
    // 1000. OnConnect restores the defaults.
    enet_peer_timeout(enetPeer, 0, limit, limit);
    auto connection = std::make_unique<Connection>();
    connection->enetPeer = enetPeer;
    connection->requireSecurity = pending.requireSecurity;
    connection->password = pending.password;
    // Set before the host is serviced again, because OnConnect takes a peer with data for an
    // attempt made here. Moving the unique_ptr below does not move the object, so the pointer
    // stays good.
    enetPeer->data = connection.get();
    m_Connections.push_back(std::move(connection));
    enet_host_flush(m_Host.get());
}

// Runs after the event loop in Service. Each waiting connect starts when its cookie has come or
// kCookieWaitMs has passed, and until then repeats its request, since either datagram may be lost.
void Peer::AdvancePendingConnects(uint64_t now)
{
    for (size_t i = 0; i < m_PendingConnects.size();)
    {
        PendingConnect& pending = m_PendingConnects[i];
        if (pending.answered || now - pending.since >= kCookieWaitMs)
        {
            // Moved out before the erase, because pending refers into the vector. The index stays
            // where it is: the next entry has slid into this place.
            const PendingConnect started = std::move(pending);
            m_PendingConnects.erase(m_PendingConnects.begin() + static_cast<std::ptrdiff_t>(i));
            StartConnect(started, started.answered ? started.cookie : 0);
            continue;
        }
        if (now - pending.lastRequest >= kCookieRequestIntervalMs)
        {
            pending.lastRequest = now;
            SendUnconnected(pending.host, pending.port, kUnconnectedCookieRequest, {});
        }
        ++i;
    }
}

// Layout: bytes 0 to 5 the mark, byte 6 the kind, bytes 7 to 14 the payload. The send result is
// not looked at; a lost cookie request is repeated by AdvancePendingConnects.
void Peer::SendUnconnected(uint32_t address, uint16_t port, uint8_t kind, const uint8_t (&payload)[8])
{
    uint8_t datagram[kUnconnectedLength];
    std::memcpy(datagram, kUnconnectedMark, sizeof(kUnconnectedMark));
    datagram[sizeof(kUnconnectedMark)] = kind;
    std::memcpy(datagram + sizeof(kUnconnectedMark) + 1, payload, sizeof(payload));
    ENetAddress target{address, port};
    ENetBuffer buffer{datagram, sizeof(datagram)};
    enet_socket_send(m_Host->socket, &target, &buffer, 1);
}

// Derives the cookie from the address, the port and the time window under m_CookieKey, so nothing
// has to be stored for the systems that ask: IsCookieOf computes it again and compares.
uint32_t Peer::CookieFor(uint32_t address, uint16_t port, uint64_t window) const
{
    // The fields are copied one by one to offsets 0, 4 and 6, so no padding bytes of undefined
    // content enter the hash.
    uint8_t input[4 + 2 + 8];
    std::memcpy(input, &address, 4);
    std::memcpy(input + 4, &port, 2);
    std::memcpy(input + 6, &window, 8);
    const uint32_t cookie = SessionCipher::KeyedHash(m_CookieKey, input, sizeof(input));
    // 0 stands for no cookie.
    return cookie != 0 ? cookie : 1;
}

bool Peer::IsCookieOf(uint32_t address, uint16_t port, uint32_t cookie) const
{
    // The current and the previous window both count, so a cookie lives between one and two
    // lifetimes. With a lifetime L, one made at 1.9 L belongs to window 1 and is accepted until 3
    // L; one handed out just before a window ends still works.
    const uint64_t window = GetTime() / kCookieLifetimeMs;
    return cookie != 0 &&
           (cookie == CookieFor(address, port, window) || cookie == CookieFor(address, port, window - 1));
}

// Reads the connect's data field straight from the datagram, before ENet has parsed it. 0 means no
// cookie could be read, and IsCookieOf rejects 0, so such an attempt is treated as unproven rather
// than turned away here.
uint32_t Peer::ConnectDataOf(const uint8_t* datagram, size_t length)
{
    // ENet's header: the peer ID with its flags, and the sent time when the flag says so;
    // then the first command. A compressed datagram is not read.
    if (length < 2)
        return 0;
    // ENet sends this field in network byte order; the upper bits are flags and the session, the
    // lower 12 the peer ID.
    const uint16_t flags = static_cast<uint16_t>((datagram[0] << 8) | datagram[1]);
    if ((flags & ENET_PROTOCOL_HEADER_FLAG_COMPRESSED) != 0)
        return 0;
    // The full header is 4 bytes, peer ID and sent time; without the time the command starts after
    // 2.
    const size_t offset = (flags & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) != 0 ? sizeof(ENetProtocolHeader) : 2;
    ENetProtocolConnect connect;
    if (length < offset + sizeof(connect))
        return 0;
    // Copied rather than cast, because the datagram gives no guarantee of alignment.
    std::memcpy(&connect, datagram + offset, sizeof(connect));
    // The upper bits of the command byte are flags, so the mask has to come before the comparison.
    if ((connect.header.command & ENET_PROTOCOL_COMMAND_MASK) != ENET_PROTOCOL_COMMAND_CONNECT)
        return 0;
    return ENET_NET_TO_HOST_32(connect.data);
}

// The verdict recorded when the attempt was stamped takes precedence: a cookie that was good then
// may expire while the handshake runs, and the attempt must not turn unproven midway. The connect
// ID ties the stamp to this attempt, not to an earlier one in the same slot.
bool Peer::IsProvenAttempt(const ENetPeer& enetPeer) const
{
    const size_t index = static_cast<size_t>(&enetPeer - m_Host->peers);
    if (index < m_HandshakeStamps.size() && m_HandshakeStamps[index].since != 0 &&
        m_HandshakeStamps[index].connectID == enetPeer.connectID)
        return m_HandshakeStamps[index].proven;
    return IsCookieOf(enetPeer.address.host, enetPeer.address.port, enetPeer.eventData);
}

void Peer::CloseConnection(const SystemAddress& target, bool sendDisconnectionNotification, uint8_t, PacketPriority)
{
    // FindConnection skips closing connections, so closing the same system a second time does
    // nothing.
    Connection* connection = FindConnection(target);
    if (connection == nullptr)
        return;
    if (sendDisconnectionNotification)
    {
        // Bounds how long the slot waits for the acknowledgement; a system that has gone silent
        // would otherwise hold it for ENet's default timeout.
        enet_peer_timeout(connection->enetPeer, 0, kClosingTimeoutMs, kClosingTimeoutMs);
        enet_peer_disconnect(connection->enetPeer, kReasonClosed);
        // OnDisconnect gives no notice for this state, so the application hears nothing of a close
        // it asked for. Sends and lookups skip the connection from here on.
        connection->state = ConnectionState::kClosing;
        enet_host_flush(m_Host.get());
        return;
    }
    enet_peer_reset(connection->enetPeer);
    std::erase_if(m_Connections, [&](const auto& c) { return c.get() == connection; });
}

bool Peer::Send(const BitStream& stream, PacketPriority priority, PacketReliability reliability,
                uint8_t orderingChannel, const SystemAddress& target, bool broadcast)
{
    return Send(stream.GetData(), stream.GetNumberOfBytesUsed(), priority, reliability, orderingChannel, target,
                broadcast);
}

bool Peer::RPC(const char* name, const BitStream* arguments, PacketPriority priority, PacketReliability reliability,
               uint8_t orderingChannel, const SystemAddress& target, bool broadcast, const uint64_t* timestamp)
{
    // One stream is kept and reused for all calls, so repeated RPCs need no new stream object.
    // Send has copied its bytes into ENet packets by the time it returns.
    if (m_RPCScratch == nullptr)
        m_RPCScratch = std::make_unique<BitStream>();
    if (!RPCMap::Encode(name, arguments, timestamp, *m_RPCScratch))
        return false;
    return Send(*m_RPCScratch, priority, reliability, orderingChannel, target, broadcast);
}

// target is the system that gets the message now, and finalDestination is just written into it for
// the receiver to act on.
bool Peer::RPC(const char* name, const BitStream* arguments, PacketPriority priority, PacketReliability reliability,
               uint8_t orderingChannel, const SystemAddress& target, bool broadcast, const uint64_t* timestamp,
               uint8_t proxyMessageID, const SystemAddress& finalDestination)
{
    if (m_RPCScratch == nullptr)
        m_RPCScratch = std::make_unique<BitStream>();
    if (!RPCMap::EncodeProxied(proxyMessageID, finalDestination, name, arguments, timestamp, *m_RPCScratch))
        return false;
    return Send(*m_RPCScratch, priority, reliability, orderingChannel, target, broadcast);
}

bool Peer::Send(const uint8_t* data, size_t length, PacketPriority, PacketReliability reliability,
                uint8_t orderingChannel, const SystemAddress& target, bool broadcast)
{
    if (!IsActive() || data == nullptr || length == 0)
        return false;
    // Application channel 0 becomes ENet channel 1. Values beyond the last channel share the last
    // one instead of failing, so messages sent on them are ordered among each other.
    const uint8_t channel = static_cast<uint8_t>(1 + std::min<uint32_t>(orderingChannel, kOrderingChannels - 1));
    bool sent = false;
    for (const std::unique_ptr<Connection>& connection : m_Connections)
    {
        if (connection->state != ConnectionState::kConnected)
            continue;
        const bool isTarget = AddressOf(connection->enetPeer) == target;
        // Without broadcast only the target passes; with broadcast everyone except the target
        // does. A broadcast whose target matches no connection goes to all joined systems.
        if (broadcast == isTarget)
            continue;
        const uint8_t* bytes = data;
        size_t size = length;
        // Each connection has its own cipher, so a broadcast is sealed once per receiver. The
        // scratch buffer can be overwritten in the next round, because enet_packet_create copies
        // the bytes.
        if (connection->cipher != nullptr)
        {
            connection->cipher->Seal(data, length, m_CipherScratch);
            bytes = m_CipherScratch.data();
            size = m_CipherScratch.size();
        }
        ENetPacket* packet = enet_packet_create(bytes, size, PacketFlags(reliability));
        if (packet == nullptr)
            continue;
        // While a charge slot is set, the packet's size counts against that slot until ENet frees
        // the packet. Its userData points into m_ChargedBytes, which must not be resized while
        // such packets exist.
        if (m_ChargeSlot != kNoSlot)
        {
            m_ChargedBytes[m_ChargeSlot] += packet->dataLength;
            packet->userData = &m_ChargedBytes[m_ChargeSlot];
            packet->freeCallback = &Peer::ReleaseCharge;
        }
        // On failure the packet still belongs to the caller. Destroying it also runs the free
        // callback, which takes the charge back.
        if (enet_peer_send(connection->enetPeer, channel, packet) != 0)
        {
            enet_packet_destroy(packet);
            continue;
        }
        sent = true;
    }
    // One flush after the loop sends everything queued, for all receivers of a broadcast together.
    // The result is true if at least one connection took the message.
    if (sent)
        enet_host_flush(m_Host.get());
    return sent;
}

// Hands out the oldest queued packet, or null when there is none. This is also what drives the
// peer: handshakes, timeouts, pings and waiting connects advance in Service, so the application
// has to call it regularly even when it expects nothing.
std::unique_ptr<Packet> Peer::Receive()
{
    // An empty queue is a reason to look for more. A full one is not a reason to stay away too
    // long, or acknowledgements and timeouts would wait until the application had worked through
    // it.
    if (IsActive() && (m_Queue.empty() || GetTime() - m_LastService >= kServiceIntervalMs))
        Service();
    if (m_Queue.empty())
        return nullptr;
    auto [packet, slot] = std::move(m_Queue.front());
    m_Queue.pop_front();
    // Takes back exactly what Enqueue added; the queue owned the packet in between, so its size is
    // unchanged. Packets queued without a slot count in the total alone.
    m_QueuedBytes -= packet->data.size();
    if (slot < m_QueueUse.size())
    {
        --m_QueueUse[slot].packets;
        m_QueueUse[slot].bytes -= packet->data.size();
    }
    return std::move(packet);
}

uint32_t Peer::TakeDroppedPackets()
{
    const uint32_t dropped = m_DroppedPackets;
    m_DroppedPackets = 0;
    return dropped;
}

// Checks the overall limits first, then the sender's share. The share shrinks as systems join:
// with 4 joined, each may have a quarter of the packets and bytes waiting, though no fewer than
// kMinQueueShare packets and kMaxMessageBytes bytes. One busy system thus cannot fill the whole
// queue.
bool Peer::HasQueueRoom(size_t slot, size_t bytes) const
{
    if (m_Queue.size() >= kMaxQueuedPackets || m_QueuedBytes + bytes > kMaxQueuedBytes)
        return false;
    if (slot >= m_QueueUse.size())
        return true;
    // At least 1, so that the divisions below hold while nobody is joined.
    const size_t systems = std::max<size_t>(NumberOfConnections(), 1);
    const QueueUse& use = m_QueueUse[slot];
    // The byte floor equals the largest message, so a connection with nothing waiting can fit any
    // single message into its share.
    return use.packets < std::max(kMinQueueShare, kMaxQueuedPackets / systems) &&
           use.bytes + bytes <= std::max(kMaxMessageBytes, kMaxQueuedBytes / systems);
}

// Does not check for room: connection notices go in regardless, while received messages and pongs
// ask HasQueueRoom first. The sizes are added before the packet is moved away.
void Peer::Enqueue(std::unique_ptr<Packet> packet, size_t slot)
{
    m_QueuedBytes += packet->data.size();
    if (slot < m_QueueUse.size())
    {
        ++m_QueueUse[slot].packets;
        m_QueueUse[slot].bytes += packet->data.size();
    }
    m_Queue.emplace_back(std::move(packet), slot);
}

// Sends made from now on are charged to this system's slot, until the next call. An unassigned or
// unknown address ends the charging.
void Peer::ChargeSendsTo(const SystemAddress& sender)
{
    const Connection* connection = sender.IsUnassigned() ? nullptr : FindConnection(sender);
    m_ChargeSlot = connection != nullptr ? static_cast<size_t>(connection->enetPeer - m_Host->peers) : kNoSlot;
}

// Bytes of charged sends that ENet has not freed yet, counted as sent, so after sealing. 0 for a
// system that is not connected.
size_t Peer::GetBytesInFlightFor(const SystemAddress& sender) const
{
    const Connection* connection = FindConnection(sender);
    if (connection == nullptr)
        return 0;
    const size_t slot = static_cast<size_t>(connection->enetPeer - m_Host->peers);
    return slot < m_ChargedBytes.size() ? m_ChargedBytes[slot] : 0;
}

// ENet calls this when it frees a charged packet, whether delivered or discarded. The callback
// receives nothing but the packet, so the address of the counter travels in userData.
void Peer::ReleaseCharge(ENetPacket* packet)
{
    *static_cast<size_t*>(packet->userData) -= packet->dataLength;
}

void Peer::Service()
{
    // Put back at the end, so that servicing one peer from within the servicing of another on the
    // same thread leaves the outer one's intercept working.
    Peer* const outer = t_ServicedPeer;
    t_ServicedPeer = this;
    ENetEvent event;
    m_LastService = GetTime();
    // The timeout of 0 means no waiting, and the event limit keeps a steady stream of traffic from
    // holding the caller here. The host is tested again before each round.
    for (uint32_t events = 0;
         events < kMaxEventsPerService && m_Host != nullptr && enet_host_service(m_Host.get(), &event, 0) > 0; ++events)
    {
        switch (event.type)
        {
        case ENET_EVENT_TYPE_CONNECT:
            OnConnect(event.peer);
            break;
        case ENET_EVENT_TYPE_DISCONNECT:
            OnDisconnect(event.peer, event.data);
            break;
        case ENET_EVENT_TYPE_RECEIVE:
            // The bytes belong to the ENet packet destroyed right after, so the handler has to
            // copy what it keeps.
            OnReceive(event.peer, event.channelID, event.packet->data, event.packet->dataLength);
            enet_packet_destroy(event.packet);
            break;
        default:
            break;
        }
    }
    if (m_Host != nullptr)
    {
        // Comes before DropStalledHandshakes, which reads an attempt's age from its stamp; an
        // attempt without one counts as starting now.
        StampHandshakes(GetTime());
        AdvancePendingConnects(GetTime());
    }
    DropStalledHandshakes();
    t_ServicedPeer = outer;
}

void Peer::DropStalledHandshakes()
{
    if (m_Host == nullptr)
        return;
    const uint64_t now = GetTime();
    // An attempt of ours that the other side never answered fails.
    for (auto it = m_Connections.begin(); it != m_Connections.end();)
    {
        Connection& connection = **it;
        // A start of 0 means ENet itself is still connecting. That phase is limited by the timeout
        // set in StartConnect, whose disconnect event ends the attempt.
        if (connection.incoming || connection.state != ConnectionState::kConnecting || connection.handshakeStart == 0 ||
            now - connection.handshakeStart < kHandshakeTimeoutMs)
        {
            ++it;
            continue;
        }
        // Queued first, while the connection and its slot can still be read. The immediate
        // disconnect raises no event, so the entry is erased here and not in OnDisconnect.
        QueueNotice(kIDConnectionAttemptFailed, connection);
        connection.enetPeer->data = nullptr;
        enet_peer_disconnect_now(connection.enetPeer, kReasonLost);
        it = m_Connections.erase(it);
    }
    // A system that never completed its handshake with us was never reported: it leaves
    // without a notice.
    for (size_t i = 0; i < m_Host->peerCount; ++i)
    {
        ENetPeer& enetPeer = m_Host->peers[i];
        const SlotUse use = UseOf(enetPeer);
        // Free, joined, closing and outgoing slots have other limits or none; what remains are the
        // incoming attempts, proven or not.
        if (use != SlotUse::kHandshaking && use != SlotUse::kHalfOpen)
            continue;
        const uint64_t since = HandshakeStartOf(enetPeer, now);
        const HandshakeClock* clock = ClockOf(enetPeer.address.host, now);
        // The clock belongs to the address and outlasts single connections. With a limit T, a
        // clock started at 0 and a second attempt begun at 0.9 T, the second is dropped at T too,
        // although it is only 0.1 T old: reconnecting buys no extra time.
        const bool clockRunOut = clock != nullptr && now - clock->start >= kHandshakeTimeoutMs;
        if (clockRunOut || now - since >= kHandshakeTimeoutMs ||
            (IsHalfOpen(enetPeer) && now - since >= kHalfOpenTimeoutMs))
            DropHandshake(enetPeer, now);
    }
}

void Peer::DropHandshake(ENetPeer& enetPeer, uint64_t now)
{
    // Only a connection that proved its address keeps that address's clock running.
    if (UseOf(enetPeer) == SlotUse::kHandshaking)
        if (HandshakeClock* clock = ClockOf(enetPeer.address.host, now))
            clock->lastDrop = now;
    // Such a slot has no Connection and raised no connect event, so nothing else has to be undone.
    if (enetPeer.data == nullptr && IsHalfOpen(enetPeer))
    {
        // ENet's own handshake never finished: the slot is freed without a word.
        enet_peer_reset(&enetPeer);
        return;
    }
    Connection* connection = static_cast<Connection*>(enetPeer.data);
    // Cleared before the object is erased, and erased here because enet_peer_disconnect_now raises
    // no event. Callers must not hold a Connection of this slot across the call.
    enetPeer.data = nullptr;
    enet_peer_disconnect_now(&enetPeer, kReasonLost);
    if (connection != nullptr)
        std::erase_if(m_Connections, [&](const auto& c) { return c.get() == connection; });
}

// Works out a slot's use from ENet's state and the Connection attached to it. No count is stored,
// so none can drift: CountFrom goes through the slots each time it is asked.
Peer::SlotUse Peer::UseOf(const ENetPeer& enetPeer) const
{
    const auto* connection = static_cast<const Connection*>(enetPeer.data);
    switch (enetPeer.state)
    {
    case ENET_PEER_STATE_DISCONNECTED:
        return SlotUse::kFree;
    case ENET_PEER_STATE_CONNECTING:
    case ENET_PEER_STATE_CONNECTION_SUCCEEDED:
        return SlotUse::kOutgoing;
    case ENET_PEER_STATE_ACKNOWLEDGING_CONNECT:
    case ENET_PEER_STATE_CONNECTION_PENDING:
        // Both states come before the connect event. A valid cookie shows that the address
        // receives, which moves the attempt from the half-open slots to the handshaking ones that
        // count against the address.
        return IsProvenAttempt(enetPeer) ? SlotUse::kHandshaking : SlotUse::kHalfOpen;
    case ENET_PEER_STATE_CONNECTED:
        // ENet is done but the hello has not been accepted, so the slot is still one of the
        // handshake's.
        if (connection == nullptr || connection->state == ConnectionState::kAwaitingHello)
            return SlotUse::kHandshaking;
        if (!connection->incoming)
            return SlotUse::kOutgoing;
        return connection->state == ConnectionState::kClosing ? SlotUse::kClosing : SlotUse::kJoined;
    default:
        // The remaining states are those of a disconnect under way.
        return connection != nullptr && !connection->incoming ? SlotUse::kOutgoing : SlotUse::kClosing;
    }
}

bool Peer::IsHalfOpen(const ENetPeer& enetPeer) const
{
    return enetPeer.state == ENET_PEER_STATE_ACKNOWLEDGING_CONNECT ||
           enetPeer.state == ENET_PEER_STATE_CONNECTION_PENDING;
}

// Notes when each incoming attempt was first seen and whether its cookie held. Repeated calls
// change nothing for an attempt already stamped; a new connect ID in the slot means a new attempt
// and a new stamp. The stamp outlives ENet's handshake, so that OnConnect can still read the start
// time.
void Peer::StampHandshakes(uint64_t now)
{
    for (size_t i = 0; i < m_Host->peerCount && i < m_HandshakeStamps.size(); ++i)
    {
        const ENetPeer& enetPeer = m_Host->peers[i];
        HandshakeStamp& stamp = m_HandshakeStamps[i];
        if (enetPeer.state == ENET_PEER_STATE_DISCONNECTED)
            stamp = HandshakeStamp{};
        else if (IsHalfOpen(enetPeer) && (stamp.since == 0 || stamp.connectID != enetPeer.connectID))
            stamp = HandshakeStamp{enetPeer.connectID, now,
                                   IsCookieOf(enetPeer.address.host, enetPeer.address.port, enetPeer.eventData)};
    }
}

// The Connection's own start time comes first, then a stamp that matches the attempt. With neither
// the answer is now, which makes the age 0 and keeps a fresh attempt from being dropped.
uint64_t Peer::HandshakeStartOf(const ENetPeer& enetPeer, uint64_t now) const
{
    if (const auto* connection = static_cast<const Connection*>(enetPeer.data))
        return connection->handshakeStart;
    const size_t index = static_cast<size_t>(&enetPeer - m_Host->peers);
    const HandshakeStamp& stamp = m_HandshakeStamps[index];
    return stamp.since != 0 && stamp.connectID == enetPeer.connectID ? stamp.since : now;
}

uint32_t Peer::CountFrom(uint32_t address, SlotUse use) const
{
    uint32_t count = 0;
    for (size_t i = 0; i < m_Host->peerCount; ++i)
    {
        const ENetPeer& enetPeer = m_Host->peers[i];
        if ((address == ENET_HOST_ANY || enetPeer.address.host == address) && UseOf(enetPeer) == use)
            ++count;
    }
    return count;
}

// Returns the address's running clock, or null. Looking one up can erase it: a stopped clock is
// removed here, so pointers from earlier calls for the same address must not be kept.
Peer::HandshakeClock* Peer::ClockOf(uint32_t address, uint64_t now)
{
    const auto found = m_HandshakeClocks.find(address);
    if (found == m_HandshakeClocks.end())
        return nullptr;
    // A clock whose address has no handshake left and was not dropped lately has stopped.
    const HandshakeClock& clock = found->second;
    // After a drop the clock lives on for kHandshakeClockMemoryMs even with no handshake open, so
    // an address cannot reset it by leaving and coming back. A lastDrop of 0 means nothing was
    // dropped.
    const bool recentDrop = clock.lastDrop != 0 && now - clock.lastDrop < kHandshakeClockMemoryMs;
    if (!recentDrop && CountFrom(address, SlotUse::kHandshaking) == 0)
    {
        m_HandshakeClocks.erase(found);
        return nullptr;
    }
    return &found->second;
}

void Peer::NoteHandshakeEnded(uint32_t address)
{
    // A handshake that completed ends its address's clock unless the address also squats.
    const auto found = m_HandshakeClocks.find(address);
    // Callers change the connection's state first; a connection still counted as handshaking would
    // keep its own clock alive.
    if (found != m_HandshakeClocks.end() && found->second.lastDrop == 0 &&
        CountFrom(address, SlotUse::kHandshaking) == 0)
        m_HandshakeClocks.erase(found);
}

uint32_t Peer::CountPending(uint32_t address) const
{
    return CountFrom(address, SlotUse::kHandshaking) + CountFrom(address, SlotUse::kHalfOpen);
}

// Decides on a connect datagram before ENet gives it a slot. In order: the address's clock, its
// share of handshaking and closing slots, its half-open attempts, then the slots as a whole. Room
// is made by dropping another handshake where possible, and the reason for a refusal is counted
// for TakeRefusals.
bool Peer::AdmitConnectAttempt(uint32_t address, uint16_t port, bool proven)
{
    const uint64_t now = GetTime();
    // Attempts ENet took in since the last pass get their times first, so the search for the
    // oldest compares real ages.
    StampHandshakes(now);
    // The source address of a connect datagram is not proven: what counts against it is only
    // what its connections did after ENet's handshake showed that the address receives.
    const HandshakeClock* clock = ClockOf(address, now);
    const uint32_t held = CountFrom(address, SlotUse::kHandshaking);
    uint32_t* refusal = nullptr;
    // A refusal leaves lastDrop alone. An address that is turned away therefore gets a fresh start
    // once kHandshakeClockMemoryMs has passed since its last drop and no handshake of it is left.
    if (clock != nullptr && now - clock->start >= kHandshakeTimeoutMs)
        refusal = &m_Refusals.clockRunOut;
    else if (held >= kMaxHandshakesPerAddress || CountFrom(address, SlotUse::kClosing) >= kMaxClosingPerAddress)
        refusal = &m_Refusals.overShare;
    // With a share of N and one proven handshake open, the unproven newcomer displaces the oldest
    // half-open attempt once N - 1 of them exist. An attempt with a valid cookie skips this step.
    if (refusal == nullptr && !proven && held + CountFrom(address, SlotUse::kHalfOpen) >= kMaxHandshakesPerAddress)
    {
        // The address's oldest unanswered attempt gives way to its newest: forged attempts
        // then cost the real owner of the address nothing but a retry.
        if (ENetPeer* oldest = OldestHalfOpen(address, now))
            DropHandshake(*oldest, now);
        // Counted as over the share although the newcomer may still be admitted: here it is the
        // displaced attempt that loses.
        ++m_Refusals.overShare;
        m_Refusals.lastAddress = SystemAddress(address, port);
    }
    if (refusal == nullptr && CountPending(ENET_HOST_ANY) >= kHandshakeSlots && !MakeRoomFor(address, held, now))
        refusal = &m_Refusals.slotsFull;
    if (refusal != nullptr)
    {
        ++*refusal;
        m_Refusals.lastAddress = SystemAddress(address, port);
        return false;
    }
    return true;
}

void Peer::StartClock(uint32_t address, uint64_t now)
{
    // A running clock is left as it is; starting it anew for each connection would let the address
    // extend its time.
    if (ClockOf(address, now) != nullptr)
        return;
    // The table of clocks stays small: stopped clocks go first; without room the address's
    // handshakes still have their own timeouts.
    constexpr size_t kMaxClocks = 1024;
    if (m_HandshakeClocks.size() >= kMaxClocks)
        std::erase_if(m_HandshakeClocks, [&](const auto& entry) {
            // The later of start and last drop decides, so a clock with a recent drop is not
            // forgotten early.
            return now - std::max(entry.second.start, entry.second.lastDrop) >= kHandshakeClockMemoryMs;
        });
    // The 0 says that no handshake of this address has been dropped yet; NoteHandshakeEnded
    // removes such a clock once a handshake completes and none is left.
    if (m_HandshakeClocks.size() < kMaxClocks)
        m_HandshakeClocks[address] = HandshakeClock{now, 0};
}

// Searches one address, or all with ENET_HOST_ANY. Null means no half-open attempt matches; at
// equal age the lower slot is taken.
ENetPeer* Peer::OldestHalfOpen(uint32_t address, uint64_t now)
{
    ENetPeer* oldest = nullptr;
    uint64_t oldestSince = 0;
    for (size_t i = 0; i < m_Host->peerCount; ++i)
    {
        ENetPeer& enetPeer = m_Host->peers[i];
        if ((address != ENET_HOST_ANY && enetPeer.address.host != address) || UseOf(enetPeer) != SlotUse::kHalfOpen)
            continue;
        const uint64_t since = HandshakeStartOf(enetPeer, now);
        if (oldest == nullptr || since < oldestSince)
        {
            oldest = &enetPeer;
            oldestSince = since;
        }
    }
    return oldest;
}

bool Peer::MakeRoomFor(uint32_t address, uint32_t heldByAddress, uint64_t now)
{
    // An unanswered attempt gives way first, the oldest of them: an honest one completes
    // ENet's handshake within a round trip, so forged ones are what stays.
    if (ENetPeer* halfOpen = OldestHalfOpen(ENET_HOST_ANY, now))
    {
        DropHandshake(*halfOpen, now);
        return true;
    }
    // Else the address that holds the most handshakes gives up its oldest, when it holds
    // more than the newcomer: a flood from few addresses never shuts out the others.
    ENetPeer* oldest = nullptr;
    // Starting from the newcomer's own count means another address must hold strictly more to lose
    // a handshake to it.
    uint32_t most = heldByAddress;
    uint64_t oldestSince = 0;
    for (size_t i = 0; i < m_Host->peerCount; ++i)
    {
        ENetPeer& enetPeer = m_Host->peers[i];
        if (enetPeer.address.host == address || UseOf(enetPeer) != SlotUse::kHandshaking)
            continue;
        const uint32_t held = CountFrom(enetPeer.address.host, SlotUse::kHandshaking);
        const uint64_t since = HandshakeStartOf(enetPeer, now);
        // The second clause settles ties by age once a candidate exists. If the newcomer holds 1,
        // A 2 and B and C 3 each, A is picked, then B, then C only where its handshake is older.
        // If all hold 1, nothing is picked and the newcomer is refused.
        if (held > most || (held == most && oldest != nullptr && since < oldestSince))
        {
            most = held;
            oldest = &enetPeer;
            oldestSince = since;
        }
    }
    if (oldest == nullptr)
        return false;
    DropHandshake(*oldest, now);
    return true;
}

bool Peer::Ping(const char* host, uint16_t remotePort, bool onlyReplyOnAcceptingConnections, uint32_t)
{
    if (!IsActive() || host == nullptr)
        return false;
    ENetAddress address{};
    if (enet_address_set_host(&address, host) != 0)
        return false;
    address.port = remotePort;
    uint8_t datagram[kUnconnectedLength];
    std::memcpy(datagram, kUnconnectedMark, sizeof(kUnconnectedMark));
    datagram[sizeof(kUnconnectedMark)] =
        onlyReplyOnAcceptingConnections ? kUnconnectedPingOpenConnections : kUnconnectedPing;
    // The send time comes back unchanged in the pong, so the caller can take the round trip from
    // its own clock. The receiver does not interpret these bytes, so byte order does not matter.
    const uint64_t now = GetTime();
    std::memcpy(datagram + sizeof(kUnconnectedMark) + 1, &now, 8);
    ENetBuffer buffer{datagram, sizeof(datagram)};
    // True says that the datagram was handed to the socket, not that it arrived; the answer comes
    // through Receive as kIDPong.
    return enet_socket_send(m_Host->socket, &address, &buffer, 1) >= 0;
}

int Peer::Intercept(ENetHost* host, ENetEvent*)
{
    // Outside Service no peer is set, for example while Shutdown waits, and ENet then handles the
    // datagram by itself.
    if (t_ServicedPeer == nullptr || t_ServicedPeer->m_Host.get() != host)
        return 0;
    const uint32_t address = host->receivedAddress.host;
    const uint16_t port = host->receivedAddress.port;
    // Must come before the peer ID check: the mark's first two bytes also mask to 0xFFF, so a ping
    // would otherwise be judged as a connect attempt.
    if (t_ServicedPeer->OnUnconnectedDatagram(address, port, host->receivedData, host->receivedDataLength))
        return 1;
    // A datagram addressed to no peer is a connect attempt (ENet drops anything else of that
    // kind): it is admitted here, before ENet takes a peer slot for it. Turned away, it is
    // dropped unanswered, and the other side tries again or gives up.
    constexpr size_t kPeerIDLength = 2;
    if (host->receivedDataLength < kPeerIDLength)
        return 0;
    const uint16_t peerID = static_cast<uint16_t>((host->receivedData[0] << 8) | host->receivedData[1]);
    // Strips flags and session bits. 0x8FFF, a connect with the sent time flag, gives 0xFFF, the
    // maximum peer ID; 0x8003 gives 3, an existing slot, and is left to ENet.
    const uint16_t target = peerID & ~(ENET_PROTOCOL_HEADER_FLAG_MASK | ENET_PROTOCOL_HEADER_SESSION_MASK);
    if (target != ENET_PROTOCOL_MAXIMUM_PEER_ID)
        return 0;
    const uint32_t cookie = ConnectDataOf(host->receivedData, host->receivedDataLength);
    const bool proven = t_ServicedPeer->IsCookieOf(address, port, cookie);
    return t_ServicedPeer->AdmitConnectAttempt(address, port, proven) ? 0 : 1;
}

// Returns true when the datagram carries the mark, even if its kind is unknown or no answer is
// due, so that ENet does not see it. The length is compared first, which keeps the mark comparison
// within the data.
bool Peer::OnUnconnectedDatagram(uint32_t address, uint16_t port, const uint8_t* data, size_t length)
{
    if (length != kUnconnectedLength || std::memcmp(data, kUnconnectedMark, sizeof(kUnconnectedMark)) != 0)
        return false;
    const uint8_t kind = data[sizeof(kUnconnectedMark)];
    const uint8_t* time = data + sizeof(kUnconnectedMark) + 1;
    if (kind == kUnconnectedPong)
    {
        // Anyone can send pongs: they wait only where the queue has room.
        if (!HasQueueRoom(kNoSlot, kUnconnectedLength))
            return true;
        auto packet = std::make_unique<Packet>();
        packet->systemAddress = SystemAddress(address, port);
        packet->data.assign(1, kIDPong);
        // The packet is the id followed by the 8 bytes of time, 9 in all.
        packet->data.insert(packet->data.end(), time, time + 8);
        Enqueue(std::move(packet), kNoSlot);
        return true;
    }
    if (kind == kUnconnectedCookieRequest)
    {
        // Answered without keeping anything, and no larger than the request.
        const uint32_t cookie = CookieFor(address, port, GetTime() / kCookieLifetimeMs);
        // The cookie fills the first 4 bytes; the rest stays zero, so no leftover memory is sent.
        uint8_t payload[8] = {};
        std::memcpy(payload, &cookie, sizeof(cookie));
        SendUnconnected(address, port, kUnconnectedCookie, payload);
        return true;
    }
    if (kind == kUnconnectedCookie)
    {
        // Only the system a connect waits on gives its cookie.
        const auto pending = std::find_if(m_PendingConnects.begin(), m_PendingConnects.end(),
                                          [&](const PendingConnect& p) { return p.host == address && p.port == port; });
        // A cookie nobody here waits for is swallowed without effect.
        if (pending == m_PendingConnects.end())
            return true;
        // The connect starts after the host's receive pass, not inside it.
        std::memcpy(&pending->cookie, time, sizeof(pending->cookie));
        pending->answered = true;
        return true;
    }
    if (kind == kUnconnectedPingOpenConnections && CountIncoming() >= m_MaximumIncoming)
        return true;
    if (kind != kUnconnectedPing && kind != kUnconnectedPingOpenConnections)
        return true;
    uint8_t reply[kUnconnectedLength];
    std::memcpy(reply, data, kUnconnectedLength);
    // The request goes back with just its kind changed, so the sender finds its own time in the
    // answer.
    reply[sizeof(kUnconnectedMark)] = kUnconnectedPong;
    ENetAddress target{address, port};
    ENetBuffer buffer{reply, sizeof(reply)};
    enet_socket_send(m_Host->socket, &target, &buffer, 1);
    return true;
}

void Peer::OnConnect(ENetPeer* enetPeer)
{
    if (enetPeer->data != nullptr)
    {
        // Our own attempt reached the other side, which speaks first.
        enet_peer_timeout(enetPeer, 0, 0, 0);
        // At least 1, since 0 stands for ENet not having connected yet. From here
        // DropStalledHandshakes limits the wait for the welcome and the accept.
        ConnectionOf(enetPeer).handshakeStart = std::max<uint64_t>(GetTime(), 1);
        return;
    }
    // The handshake slots were checked when the attempt came in; free slots for joined
    // systems are checked when the hello arrives. The handshake's time runs from the attempt.
    const uint64_t now = std::max<uint64_t>(GetTime(), 1);
    // Read while the peer still has no Connection, so that the time comes from the stamp and
    // covers ENet's part of the handshake too.
    const uint64_t since = HandshakeStartOf(*enetPeer, now);
    // The address has shown that it receives: from here its handshake clock runs.
    StartClock(enetPeer->address.host, now);
    auto connection = std::make_unique<Connection>();
    connection->enetPeer = enetPeer;
    connection->incoming = true;
    connection->state = ConnectionState::kAwaitingHello;
    connection->handshakeStart = since != 0 ? since : now;
    enetPeer->data = connection.get();
    m_Connections.push_back(std::move(connection));
    // The welcome says whether the connection is secured and, if so, carries our public key.
    BitStream welcome;
    welcome.Write(static_cast<uint8_t>(kControlWelcome));
    welcome.Write(static_cast<uint8_t>(m_SecurityEnabled ? 1 : 0));
    if (m_SecurityEnabled)
        welcome.WriteBytes(m_PublicKey.data(), m_PublicKey.size());
    SendControl(enetPeer, welcome);
}

// What is reported depends on how far the connection had got: joined systems give a lost or closed
// notice, our own attempts the reason they failed. Incoming handshakes and connections closed by
// this side leave silently.
void Peer::OnDisconnect(ENetPeer* enetPeer, uint32_t reason)
{
    if (enetPeer->data == nullptr)
        return;
    Connection& connection = ConnectionOf(enetPeer);
    if (connection.state == ConnectionState::kConnected)
        QueueNotice(reason == kReasonClosed ? kIDDisconnectionNotification : kIDConnectionLost, connection);
    else if (connection.state == ConnectionState::kConnecting)
    {
        const uint8_t id = reason == kReasonNoFreeIncoming    ? kIDNoFreeIncomingConnections
                           : reason == kReasonInvalidPassword ? kIDInvalidPassword
                           : reason == kReasonBanned          ? kIDConnectionBanned
                                                              : kIDConnectionAttemptFailed;
        QueueNotice(id, connection);
    }
    // ENet will reuse the slot, and OnConnect takes a peer with data for an attempt of ours. The
    // notice has been queued before this, as it reads the connection.
    enetPeer->data = nullptr;
    std::erase_if(m_Connections, [&](const auto& c) { return c.get() == &connection; });
}

// Handshake messages go to their handlers; application messages are opened, checked for queue
// room, offered to the plug-ins and queued. The data belongs to ENet and is gone after the call.
void Peer::OnReceive(ENetPeer* enetPeer, uint8_t channel, const uint8_t* data, size_t length)
{
    if (enetPeer->data == nullptr || length == 0)
        return;
    Connection& connection = ConnectionOf(enetPeer);
    if (channel == kControlChannel)
    {
        if (data[0] == kControlWelcome && !connection.incoming && connection.state == ConnectionState::kConnecting)
            OnWelcome(connection, data, length);
        else if (data[0] == kControlHello && connection.state == ConnectionState::kAwaitingHello)
            OnHello(connection, data, length);
        else if (data[0] == kControlAccept && connection.helloSent && connection.state == ConnectionState::kConnecting)
            OnAccept(connection, data, length);
        return;
    }
    if (connection.state != ConnectionState::kConnected)
        return;
    const size_t slot = static_cast<size_t>(enetPeer - m_Host->peers);
    if (connection.cipher != nullptr)
    {
        // A message that opens to nothing is treated like one that fails to open, since a Packet
        // must have its id byte.
        if (!connection.cipher->Open(data, length, m_CipherScratch) || m_CipherScratch.empty())
        {
            // The notice takes the sender's share like a message would.
            if (HasQueueRoom(slot, 1))
                QueueNotice(kIDModifiedPacket, connection, slot);
            else
                ++m_DroppedPackets;
            return;
        }
        data = m_CipherScratch.data();
        length = m_CipherScratch.size();
    }
    // Checked with the opened length and before the copy is made, so a full share costs no
    // allocation and the plug-ins do not see the message.
    if (!HasQueueRoom(slot, length))
    {
        ++m_DroppedPackets;
        return;
    }
    auto packet = std::make_unique<Packet>();
    packet->systemAddress = AddressOf(enetPeer);
    packet->guid = connection.guid;
    // Copied before the plug-ins run: data may point into m_CipherScratch, which a plug-in
    // overwrites as soon as it sends on a secured connection.
    packet->data.assign(data, data + length);
    PluginReceiveResult result = PluginReceiveResult::kPass;
    // Plug-ins only read and send here; attaching and detaching happen outside receive processing.
    for (PluginInterface* plugin : m_Plugins)
    {
        // The first plug-in that returns something other than kPass, or empties the packet, ends
        // the round; those after it are not asked.
        result = plugin->OnReceive(*packet);
        if (result != PluginReceiveResult::kPass || packet->data.empty())
            break;
    }
    if (packet->data.empty() || result == PluginReceiveResult::kConsumed)
        return;
    // The id check applies to messages all plug-ins passed. A result other than kPass and
    // kConsumed lets a plug-in deliver an id that a peer may not send by itself.
    if (result == PluginReceiveResult::kPass && !IsApplicationMessage(packet->data.data(), packet->data.size()))
        return;
    // Queued after the plug-ins, so the sizes counted are those of the final packet.
    Enqueue(std::move(packet), slot);
}

void Peer::OnWelcome(Connection& connection, const uint8_t* data, size_t length)
{
    BitStream welcome(data, length);
    uint8_t id = 0;
    uint8_t securedByte = 0;
    SessionCipher::Key serverKey{};
    const bool header = welcome.Read(id) && welcome.Read(securedByte);
    const bool secured = securedByte != 0;
    // A welcome that is too short is ignored, and the attempt then ends at the handshake timeout
    // unless a good one follows.
    if (!header || (secured && !welcome.ReadBytes(serverKey.data(), serverKey.size())) || connection.helloSent)
        return;
    // Without security the password would go in the clear to whoever answered.
    if (connection.requireSecurity && !secured)
    {
        QueueNotice(kIDRSAPublicKeyMismatch, connection);
        Refuse(connection, kReasonClosed);
        return;
    }
    // GUID, one byte of password length, then the password; OnHello reads them in this order. On a
    // secured connection this part is sealed, while the id, the secured flag and the public key
    // before it stay readable, as the other side needs the key to open the rest.
    BitStream body;
    body.Write(m_MyGUID.g);
    body.Write(static_cast<uint8_t>(connection.password.size()));
    body.WriteBytes(connection.password.data(), connection.password.size());
    BitStream hello;
    hello.Write(static_cast<uint8_t>(kControlHello));
    hello.Write(static_cast<uint8_t>(secured ? 1 : 0));
    if (secured)
    {
        // A fresh key pair per connection; the password travels sealed.
        SessionCipher::Key publicKey{}, secretKey{};
        SessionCipher::MakeKeyPair(publicKey, secretKey);
        auto cipher = std::make_unique<SessionCipher>();
        const bool started = cipher->StartAsClient(publicKey, secretKey, serverKey);
        SessionCipher::Wipe(secretKey);
        // No hello goes out, so the attempt fails at the handshake timeout with
        // kIDConnectionAttemptFailed.
        if (!started)
            return;
        cipher->Seal(body.GetData(), body.GetNumberOfBytesUsed(), m_CipherScratch);
        hello.WriteBytes(publicKey.data(), publicKey.size());
        hello.WriteBytes(m_CipherScratch.data(), m_CipherScratch.size());
        // The same session carries on for the application messages after the handshake.
        connection.cipher = std::move(cipher);
    }
    else
        hello.WriteBytes(body.GetData(), body.GetNumberOfBytesUsed());
    connection.helloSent = true;
    SendControl(connection.enetPeer, hello);
}

// Ends a handshake with a reason for the other side. The state changes before NoteHandshakeEnded,
// which counts the address's open handshakes and must not find this one among them. The object
// stays until OnDisconnect, so the caller's reference is still good.
void Peer::Refuse(Connection& connection, uint32_t reason)
{
    enet_peer_timeout(connection.enetPeer, 0, kClosingTimeoutMs, kClosingTimeoutMs);
    enet_peer_disconnect(connection.enetPeer, reason);
    connection.state = ConnectionState::kClosing;
    if (connection.incoming)
        NoteHandshakeEnded(connection.enetPeer->address.host);
}

void Peer::OnHello(Connection& connection, const uint8_t* data, size_t length)
{
    BitStream hello(data, length);
    uint8_t id = 0;
    uint8_t securedByte = 0;
    // Both sides must agree on security: a hello that does not match this side's setting is
    // refused in either direction.
    if (!hello.Read(id) || !hello.Read(securedByte) || (securedByte != 0) != m_SecurityEnabled)
        return Refuse(connection, kReasonLost);
    const bool secured = securedByte != 0;
    // The read offset is in bits. After the two bytes read it is 16, so the body starts at byte 2,
    // or on a secured connection after the client's key as well.
    const size_t bodyOffset = hello.GetReadOffset() / 8;
    BitStream body(data + bodyOffset, length - bodyOffset);
    if (secured)
    {
        SessionCipher::Key clientKey{};
        auto cipher = std::make_unique<SessionCipher>();
        if (!hello.ReadBytes(clientKey.data(), clientKey.size()) ||
            !cipher->StartAsServer(m_PublicKey, m_SecretKey, clientKey))
            return Refuse(connection, kReasonLost);
        const size_t sealedOffset = bodyOffset + clientKey.size();
        // The key was read in full, so sealedOffset is at most length and the subtraction cannot
        // wrap.
        if (!cipher->Open(data + sealedOffset, length - sealedOffset, m_CipherScratch))
            return Refuse(connection, kReasonLost);
        body.SetData(m_CipherScratch.data(), m_CipherScratch.size());
        connection.cipher = std::move(cipher);
    }
    uint64_t guid = 0;
    uint8_t passwordLength = 0;
    std::string password;
    bool ok = body.Read(guid) && body.Read(passwordLength);
    if (ok)
    {
        password.resize(passwordLength);
        // Fails when the stated length runs past the data, so a false length byte ends in a
        // refusal. One byte allows at most 255 characters.
        ok = body.ReadBytes(password.data(), passwordLength);
    }
    if (!ok)
        return Refuse(connection, kReasonLost);
    const uint32_t address = connection.enetPeer->address.host;
    const uint64_t now = GetTime();
    // Comes before the password is compared, so a banned address learns nothing about its guess
    // and its ban is not lengthened by it.
    if (IsBanned(address, now))
        return Refuse(connection, kReasonBanned);
    // This connection still awaits its hello and is in neither count: with a limit of 8 and 7
    // slots in use it gets the last one.
    if (CountIncoming() >= m_MaximumIncoming || CountSlotsInUse() >= m_MaximumConnections)
        return Refuse(connection, kReasonNoFreeIncoming);
    // Takes the same time wherever the first difference lies, so the answer's delay does not show
    // how much of a guess was right.
    const bool matches = SessionCipher::EqualInConstantTime(password, m_IncomingPassword, kMaxPasswordLength);
    SessionCipher::Wipe(password);
    if (!matches)
    {
        RecordPasswordFailure(address, now);
        return Refuse(connection, kReasonInvalidPassword);
    }
    // A correct password clears the address's earlier failures.
    m_PasswordFailures.erase(address);
    connection.guid.g = guid;
    // Set before NoteHandshakeEnded, which would otherwise count this connection as still
    // handshaking and keep the clock.
    connection.state = ConnectionState::kConnected;
    NoteHandshakeEnded(address);
    const SystemAddress seen = AddressOf(connection.enetPeer);
    BitStream accept;
    accept.Write(static_cast<uint8_t>(kControlAccept));
    accept.Write(m_MyGUID.g);
    // Four raw address bytes, then the port: OnAccept reads them in this order and learns from
    // them how the connecting side looks from outside.
    accept.WriteBytes(&seen.binaryAddress, 4);
    accept.Write(seen.port);
    SendControl(connection.enetPeer, accept);
    QueueNotice(kIDNewIncomingConnection, connection);
}

bool Peer::IsBanned(uint32_t address, uint64_t now) const
{
    const auto found = m_PasswordFailures.find(address);
    return found != m_PasswordFailures.end() && now < found->second.bannedUntil;
}

void Peer::RecordPasswordFailure(uint32_t address, uint64_t now)
{
    // The table stays small: when it is full, addresses that failed long ago are forgotten,
    // then those not banned now; a new address finds no room only while all are banned.
    constexpr size_t kMaxAddresses = 1024;
    // An address already in the table is updated even when the table is full; just new ones need
    // room.
    if (m_PasswordFailures.size() >= kMaxAddresses && !m_PasswordFailures.contains(address))
    {
        std::erase_if(m_PasswordFailures, [now](const auto& entry) {
            return now >= entry.second.bannedUntil && now - entry.second.lastFailure >= kFailureMemoryMs;
        });
        if (m_PasswordFailures.size() >= kMaxAddresses)
            std::erase_if(m_PasswordFailures, [now](const auto& entry) { return now >= entry.second.bannedUntil; });
        if (m_PasswordFailures.size() >= kMaxAddresses)
            return;
    }
    PasswordFailures& failures = m_PasswordFailures[address];
    // After a quiet spell of kFailureMemoryMs the count starts over, so occasional typing errors
    // do not add up to a ban.
    if (failures.count > 0 && now - failures.lastFailure >= kFailureMemoryMs)
        failures.count = 0;
    ++failures.count;
    failures.lastFailure = now;
    if (failures.count <= kFreePasswordFailures)
        return;
    // The first failure beyond the free ones gives 0 doublings and bans for kFirstBanMs, the third
    // gives 2 and four times as long. The cap of 16 keeps the shift in range; kLongestBanMs limits
    // the result.
    const uint32_t doublings = std::min<uint32_t>(failures.count - kFreePasswordFailures - 1, 16);
    failures.bannedUntil = now + std::min(kFirstBanMs << doublings, kLongestBanMs);
}

void Peer::OnAccept(Connection& connection, const uint8_t* data, size_t length)
{
    BitStream accept(data, length);
    uint8_t id = 0;
    uint64_t guid = 0;
    SystemAddress seen;
    // Read into locals first, so a truncated accept leaves the connection as it was, to end at the
    // handshake timeout.
    if (!accept.Read(id) || !accept.Read(guid) || !accept.ReadBytes(&seen.binaryAddress, 4) || !accept.Read(seen.port))
        return;
    connection.guid.g = guid;
    connection.state = ConnectionState::kConnected;
    // The first system that accepts us settles the external address; later ones do not change it
    // until Shutdown clears it.
    if (m_ExternalID.IsUnassigned())
        m_ExternalID = seen;
    // Queued after the GUID is set, because the notice carries it.
    QueueNotice(kIDConnectionRequestAccepted, connection);
}

// A notice is a packet of just its id byte. It is queued without a check for room; OnReceive
// checks first for the notices a sender can cause at will.
void Peer::QueueNotice(uint8_t id, const Connection& connection, size_t slot)
{
    auto packet = std::make_unique<Packet>();
    packet->systemAddress = AddressOf(connection.enetPeer);
    packet->guid = connection.guid;
    packet->data.assign(1, id);
    Enqueue(std::move(packet), slot);
}

// Sent reliably on the control channel and flushed at once, so a handshake step does not wait for
// the next Service. If ENet does not take the packet, it is destroyed here.
bool Peer::SendControl(ENetPeer* enetPeer, const BitStream& stream)
{
    ENetPacket* packet = enet_packet_create(stream.GetData(), stream.GetNumberOfBytesUsed(), ENET_PACKET_FLAG_RELIABLE);
    if (packet == nullptr)
        return false;
    if (enet_peer_send(enetPeer, kControlChannel, packet) != 0)
    {
        enet_packet_destroy(packet);
        return false;
    }
    enet_host_flush(m_Host.get());
    return true;
}

// Closing connections are passed over, so a lookup does not return one that was already given up.
// Handshakes under way are found, so callers that need a joined system must check the state.
Peer::Connection* Peer::FindConnection(const SystemAddress& address) const
{
    for (const std::unique_ptr<Connection>& connection : m_Connections)
        if (connection->state != ConnectionState::kClosing && AddressOf(connection->enetPeer) == address)
            return connection.get();
    return nullptr;
}

// Requires data to be set; OnDisconnect and OnReceive test that before they call.
Peer::Connection& Peer::ConnectionOf(ENetPeer* enetPeer)
{
    return *static_cast<Connection*>(enetPeer->data);
}

SystemAddress Peer::AddressOf(ENetPeer* enetPeer) const
{
    SystemAddress address(enetPeer->address.host, enetPeer->address.port);
    // The system index is the ENet slot, so it stays the same for the life of a connection and may
    // later be given to another system.
    address.systemIndex = static_cast<uint16_t>(enetPeer - m_Host->peers);
    return address;
}

// Takes effect at the next hello; systems already joined stay. A null pointer or a length of 0 or
// less clears the password.
void Peer::SetIncomingPassword(const char* password, int length)
{
    if (password == nullptr || length <= 0)
    {
        m_IncomingPassword.clear();
        return;
    }
    m_IncomingPassword.assign(password, static_cast<size_t>(length));
}

void Peer::GetIncomingPassword(char* output, int* length) const
{
    if (length == nullptr)
        return;
    // Without a buffer the call just reports the size needed.
    if (output == nullptr)
    {
        *length = static_cast<int>(m_IncomingPassword.size());
        return;
    }
    // On entry length is the buffer's capacity, on return the bytes copied. A capacity of 4 and a
    // password of 6 copy 4 and return 4. No terminating zero is written, and a negative capacity
    // copies nothing.
    const int count = std::min(*length, static_cast<int>(m_IncomingPassword.size()));
    std::memcpy(output, m_IncomingPassword.data(), std::max(count, 0));
    *length = count;
}

bool Peer::InitializeSecurity()
{
    // Has to come before Startup, so that the key pair does not change while connections use it.
    // Each call makes a new pair.
    if (IsActive() || !SessionCipher::Initialize())
        return false;
    SessionCipher::MakeKeyPair(m_PublicKey, m_SecretKey);
    m_SecurityEnabled = true;
    return true;
}

void Peer::DisableSecurity()
{
    m_SecurityEnabled = false;
    SessionCipher::Wipe(m_PublicKey);
    SessionCipher::Wipe(m_SecretKey);
}

// ENet's latest round trip in milliseconds, or -1 for a system that is unknown or has not
// completed its handshake.
int Peer::GetLastPing(const SystemAddress& target) const
{
    const Connection* connection = FindConnection(target);
    if (connection == nullptr || connection->state != ConnectionState::kConnected)
        return -1;
    return static_cast<int>(connection->enetPeer->lastRoundTripTime);
}

int Peer::GetAveragePing(const SystemAddress& target) const
{
    return GetLastPing(target);
}

SystemAddress Peer::GetInternalID() const
{
    if (!IsActive())
        return SystemAddress();
    ENetAddress bound{};
    enet_socket_get_address(m_Host->socket, &bound);
    SystemAddress address(bound.host, bound.port);
    // A socket bound to every interface has no single address of its own, so loopback stands in,
    // with the port actually bound.
    if (bound.host == ENET_HOST_ANY)
        address.SetBinaryAddress("127.0.0.1");
    address.systemIndex = 0;
    return address;
}

// The address given is not used: there is one external address, learned from the first accept and
// unassigned until then.
SystemAddress Peer::GetExternalID(const SystemAddress&) const
{
    return m_ExternalID;
}

NetGUID Peer::GetGuidFromSystemAddress(const SystemAddress& address) const
{
    const Connection* connection = FindConnection(address);
    // Unassigned for an unknown system, and also while a handshake has not yet brought the other
    // side's GUID.
    return connection != nullptr ? connection->guid : NetGUID();
}

// Milliseconds of the steady clock, which does not jump when the system time is set. Its starting
// point is arbitrary, so values from different machines cannot be compared.
uint64_t Peer::GetTime()
{
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
} // namespace NetKit
