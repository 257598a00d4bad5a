// The kit's peer over real loopback UDP: the password handshake and its refusals, message
// delivery with the sender's address and GUID, and disconnection notices; hostile systems
// that never complete the handshake, guess passwords, or answer without security.
#include "Platform/NetKit/BitStream.h"
#include "Platform/NetKit/MessageIdentifiers.h"
#include "Platform/NetKit/Peer.h"
#include "Platform/NetKit/SessionCipher.h"

#include <enet/enet.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <deque>
#include <functional>
#include <thread>
#include <vector>

using namespace NetKit;

namespace
{
class PeerTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(server.Startup(4, 1, SocketDescriptor{}, 0), StartupResult::kStarted);
        server.SetMaximumIncomingConnections(2);
        serverPort = server.GetInternalID().port;
        ASSERT_NE(serverPort, 0);
    }

    // Services every peer until a packet with one of the ids has arrived at the peer, or 3 s
    // pass (or the given time). Other packets stay pending in arrival order for later waits.
    std::unique_ptr<Packet> WaitFor(Peer& peer, std::vector<uint8_t> ids, double seconds = 3.0)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < deadline)
        {
            if (serviceOthers)
                serviceOthers();
            for (Peer* each : {&server, &client, &secondClient})
                while (std::unique_ptr<Packet> packet = each->Receive())
                    Pending(*each).push_back(std::move(packet));
            std::deque<std::unique_ptr<Packet>>& pending = Pending(peer);
            for (auto it = pending.begin(); it != pending.end(); ++it)
            {
                if (std::find(ids.begin(), ids.end(), (*it)->data[0]) == ids.end())
                    continue;
                std::unique_ptr<Packet> found = std::move(*it);
                pending.erase(it);
                return found;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return nullptr;
    }

    std::deque<std::unique_ptr<Packet>>& Pending(Peer& peer)
    {
        return &peer == &server ? serverPending : &peer == &client ? clientPending : secondPending;
    }

    Peer server;
    Peer client;
    Peer secondClient;
    // Systems other than the kit peers that the waits service too.
    std::function<void()> serviceOthers;
    uint16_t serverPort = 0;
    std::deque<std::unique_ptr<Packet>> serverPending, clientPending, secondPending;
};

void Connect(Peer& peer, uint16_t port, const char* password)
{
    ASSERT_EQ(peer.Startup(2, 1, SocketDescriptor{}, 0), StartupResult::kStarted);
    ASSERT_TRUE(
        peer.Connect("127.0.0.1", port, password, password != nullptr ? static_cast<int>(strlen(password)) : 0));
}
} // namespace

TEST_F(PeerTests, HandshakeDeliversMessagesBothWaysAndCloseNotifies)
{
    server.SetIncomingPassword("secret", 6);
    Connect(client, serverPort, "secret");
    std::unique_ptr<Packet> accepted = WaitFor(client, {kIDConnectionRequestAccepted});
    ASSERT_NE(accepted, nullptr);
    EXPECT_EQ(accepted->systemAddress.port, serverPort);
    EXPECT_EQ(accepted->guid, server.GetMyGUID());
    std::unique_ptr<Packet> incoming = WaitFor(server, {kIDNewIncomingConnection});
    ASSERT_NE(incoming, nullptr);
    EXPECT_EQ(incoming->guid, client.GetMyGUID());
    EXPECT_EQ(server.NumberOfConnections(), 1u);
    EXPECT_EQ(client.GetExternalID(kUnassignedSystemAddress).port, client.GetInternalID().port);

    BitStream message;
    message.Write(static_cast<uint8_t>(131));
    message.Write(static_cast<int32_t>(1));
    ASSERT_TRUE(client.Send(message, kHighPriority, kReliableOrdered, 0, accepted->systemAddress, false));
    std::unique_ptr<Packet> received = WaitFor(server, {131});
    ASSERT_NE(received, nullptr);
    EXPECT_EQ(received->data, (std::vector<uint8_t>{131, 0, 0, 0, 1}));
    EXPECT_EQ(received->systemAddress, incoming->systemAddress);
    EXPECT_GE(server.GetLastPing(incoming->systemAddress), 0);
    EXPECT_EQ(server.GetLastPing(SystemAddress(1, 1)), -1);

    // A broadcast that excludes the only client reaches nobody.
    EXPECT_FALSE(server.Send(message, kHighPriority, kReliableOrdered, 0, incoming->systemAddress, true));

    server.CloseConnection(incoming->systemAddress, true);
    EXPECT_NE(WaitFor(client, {kIDDisconnectionNotification}), nullptr);
    EXPECT_EQ(client.NumberOfConnections(), 0u);
}

TEST_F(PeerTests, RefusalsArriveAsNotices)
{
    struct Case
    {
        const char* serverPassword;
        const char* clientPassword;
        uint32_t freeSlots;
        uint8_t expected;
    };
    const Case cases[] = {
        {"secret", "wrong", 2, kIDInvalidPassword},
        {"secret", nullptr, 2, kIDInvalidPassword},
        {nullptr, nullptr, 0, kIDNoFreeIncomingConnections},
    };
    for (const Case& test : cases)
    {
        server.SetIncomingPassword(test.serverPassword, test.serverPassword ? 6 : 0);
        server.SetMaximumIncomingConnections(test.freeSlots);
        Connect(client, serverPort, test.clientPassword);
        std::unique_ptr<Packet> notice =
            WaitFor(client, {kIDConnectionRequestAccepted, kIDInvalidPassword, kIDNoFreeIncomingConnections});
        ASSERT_NE(notice, nullptr);
        EXPECT_EQ(notice->data[0], test.expected);
        EXPECT_EQ(server.NumberOfConnections(), 0u);
        client.Shutdown(0);
    }
    for (const std::unique_ptr<Packet>& packet : serverPending)
        EXPECT_NE(packet->data[0], kIDNewIncomingConnection);
}

TEST_F(PeerTests, ShutdownNotifiesEveryConnectedSystem)
{
    Connect(client, serverPort, nullptr);
    Connect(secondClient, serverPort, nullptr);
    ASSERT_NE(WaitFor(client, {kIDConnectionRequestAccepted}), nullptr);
    ASSERT_NE(WaitFor(secondClient, {kIDConnectionRequestAccepted}), nullptr);
    server.Shutdown(200);
    EXPECT_FALSE(server.IsActive());
    EXPECT_NE(WaitFor(client, {kIDDisconnectionNotification}), nullptr);
    EXPECT_NE(WaitFor(secondClient, {kIDDisconnectionNotification}), nullptr);
}

TEST_F(PeerTests, UnconnectedPingIsAnsweredWithAPong)
{
    ASSERT_EQ(client.Startup(2, 1, SocketDescriptor{}, 0), StartupResult::kStarted);
    ASSERT_TRUE(client.Ping("127.0.0.1", serverPort, false));
    std::unique_ptr<Packet> pong = WaitFor(client, {kIDPong});
    ASSERT_NE(pong, nullptr);
    EXPECT_EQ(pong->systemAddress.port, serverPort);
    EXPECT_EQ(pong->GetLength(), 9u);

    // A full server does not answer pings that ask for open connections.
    server.SetMaximumIncomingConnections(0);
    ASSERT_TRUE(client.Ping("127.0.0.1", serverPort, true));
    ASSERT_TRUE(client.Ping("127.0.0.1", serverPort, false));
    ASSERT_NE(WaitFor(client, {kIDPong}), nullptr);
    EXPECT_EQ(WaitFor(client, {kIDPong}, 0.3), nullptr);
}

TEST_F(PeerTests, SecuredConnectionsCarryMessagesAndCheckThePassword)
{
    EXPECT_FALSE(server.InitializeSecurity()); // not while active
    server.Shutdown(0);
    ASSERT_TRUE(server.InitializeSecurity());
    ASSERT_EQ(server.Startup(4, 1, SocketDescriptor{}, 0), StartupResult::kStarted);
    server.SetMaximumIncomingConnections(2);
    serverPort = server.GetInternalID().port;
    server.SetIncomingPassword("secret", 6);

    Connect(secondClient, serverPort, "wrong");
    std::unique_ptr<Packet> refused = WaitFor(secondClient, {kIDInvalidPassword, kIDConnectionRequestAccepted});
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(refused->data[0], kIDInvalidPassword);

    Connect(client, serverPort, "secret");
    std::unique_ptr<Packet> accepted = WaitFor(client, {kIDConnectionRequestAccepted});
    ASSERT_NE(accepted, nullptr);
    std::unique_ptr<Packet> incoming = WaitFor(server, {kIDNewIncomingConnection});
    ASSERT_NE(incoming, nullptr);
    const std::vector<uint8_t> message = {200, 1, 2, 3, 4, 5};
    ASSERT_TRUE(client.Send(message.data(), message.size(), kHighPriority, kReliableOrdered, 0, accepted->systemAddress,
                            false));
    ASSERT_TRUE(
        server.Send(message.data(), message.size(), kHighPriority, kUnreliable, 3, incoming->systemAddress, false));
    std::unique_ptr<Packet> atServer = WaitFor(server, {200});
    std::unique_ptr<Packet> atClient = WaitFor(client, {200});
    ASSERT_NE(atServer, nullptr);
    ASSERT_NE(atClient, nullptr);
    EXPECT_EQ(atServer->data, message);
    EXPECT_EQ(atClient->data, message);
    server.DisableSecurity();
    EXPECT_FALSE(server.IsSecurityEnabled());
}

// The proxy variant of a call reaches the proxy as its message id and the final destination
// in front of the call; what follows runs at the destination as an ordinary call.
TEST_F(PeerTests, ProxiedCallCarriesItsDestinationInFrontOfTheCall)
{
    Connect(client, serverPort, nullptr);
    std::unique_ptr<Packet> accepted = WaitFor(client, {kIDConnectionRequestAccepted});
    ASSERT_NE(accepted, nullptr);
    ASSERT_NE(WaitFor(server, {kIDNewIncomingConnection}), nullptr);

    BitStream arguments;
    arguments.Write(static_cast<uint16_t>(0xBEEF));
    arguments.Write1();
    const uint64_t timestamp = 0x0102030405060708ull;
    const SystemAddress destination(0x0100007Fu, 40123);
    ASSERT_TRUE(client.RPC("Probe", &arguments, kHighPriority, kReliableOrdered, 0, accepted->systemAddress, false,
                           &timestamp, 133, destination));
    std::unique_ptr<Packet> atProxy = WaitFor(server, {133});
    ASSERT_NE(atProxy, nullptr);
    ASSERT_GT(atProxy->GetLength(), RPCMap::kProxyHeaderLength);
    BitStream header(atProxy->data.data(), atProxy->GetLength());
    header.IgnoreBits(8);
    SystemAddress carried;
    ASSERT_TRUE(ReadSystemAddress(header, carried));
    EXPECT_EQ(carried, destination);
    EXPECT_EQ(atProxy->data[RPCMap::kProxyHeaderLength], kIDTimestamp);

    struct Seen
    {
        SystemAddress sender;
        uint64_t timestamp = 0;
        uint32_t bits = 0;
        std::vector<uint8_t> input;
    } seen;
    Peer destinationPeer;
    destinationPeer.RegisterAsRemoteProcedureCall(
        "Probe",
        [](RPCParameters* p) {
            auto& s = *static_cast<Seen*>(p->userData);
            s = {p->sender, p->remoteTimestamp, p->numberOfBitsOfData,
                 std::vector<uint8_t>(p->input, p->input + (p->numberOfBitsOfData + 7) / 8)};
        },
        &seen);
    const SystemAddress from(0x0200007Fu, 5555);
    EXPECT_EQ(destinationPeer.HandleRPCPacket(atProxy->data.data() + RPCMap::kProxyHeaderLength,
                                              atProxy->GetLength() - RPCMap::kProxyHeaderLength, from),
              nullptr);
    EXPECT_EQ(seen.sender, from);
    EXPECT_EQ(seen.timestamp, timestamp);
    EXPECT_EQ(seen.bits, 17u);
    EXPECT_EQ(seen.input, (std::vector<uint8_t>{0xBE, 0xEF, 0x80}));
}

namespace
{
// A system that speaks raw ENet from a loopback address of its own and never says the kit's
// hello: it opens connections, or accepts them and stays silent. Deaf, it hears nothing at
// all, so that its connect attempts never finish ENet's own handshake.
struct SilentSystem
{
    explicit SilentSystem(const char* ip = "127.0.0.2", size_t peers = 16, bool deaf = false)
    {
        ENetAddress address{};
        enet_address_set_host(&address, ip);
        host = enet_host_create(&address, peers, 33, 0, 0);
        if (host != nullptr && deaf)
            host->intercept = [](ENetHost*, ENetEvent*) { return 1; };
    }
    ~SilentSystem()
    {
        if (host != nullptr)
            enet_host_destroy(host);
    }
    uint16_t Port() const { return host->address.port; }
    ENetPeer* Open(uint16_t port)
    {
        ENetAddress target{};
        enet_address_set_host(&target, "127.0.0.1");
        target.port = port;
        return enet_host_connect(host, &target, 33, 0);
    }
    // Services the host; counts connects and disconnects.
    void Service()
    {
        ENetEvent event;
        while (enet_host_service(host, &event, 0) > 0)
        {
            if (event.type == ENET_EVENT_TYPE_CONNECT)
                ++connected;
            else if (event.type == ENET_EVENT_TYPE_DISCONNECT)
                ++disconnected;
            else if (event.type == ENET_EVENT_TYPE_RECEIVE)
                enet_packet_destroy(event.packet);
        }
    }

    // Keeps `count` connections open to the port, opening a new one for each that ends: a
    // squatter that reconnects at once. Slots of ended connections are reused.
    void Squat(uint16_t port, int count)
    {
        Service();
        int open = 0;
        for (size_t i = 0; i < host->peerCount; ++i)
            open += host->peers[i].state != ENET_PEER_STATE_DISCONNECTED;
        for (; open < count; ++open)
            if (Open(port) == nullptr)
                break;
        enet_host_flush(host);
    }
    // Starts one more connect attempt, dropping the oldest when every peer is in use.
    void Flood(uint16_t port)
    {
        if (Open(port) == nullptr)
        {
            enet_peer_reset(&host->peers[next++ % host->peerCount]);
            Open(port);
        }
        enet_host_flush(host);
    }

    ENetHost* host = nullptr;
    int connected = 0;
    int disconnected = 0;
    size_t next = 0;
};

class HostilePeerTests : public PeerTests
{
protected:
    // Services the kit peers and the silent system until the condition holds or the time passes.
    bool PumpUntil(const std::function<bool()>& condition, double seconds = 3.0)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!condition())
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            serviceOthers();
            for (Peer* each : {&server, &client, &secondClient})
                while (std::unique_ptr<Packet> packet = each->Receive())
                    Pending(*each).push_back(std::move(packet));
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // Connects the client with the password and returns the id of the notice that ends the attempt.
    // Every attempt comes from a new port, as a guesser's would.
    uint8_t Attempt(const char* password)
    {
        client.Shutdown(0);
        EXPECT_EQ(client.Startup(2, 1, SocketDescriptor{}, 0), StartupResult::kStarted);
        EXPECT_TRUE(client.Connect("127.0.0.1", serverPort, password, static_cast<int>(strlen(password))));
        std::unique_ptr<Packet> notice = WaitFor(client, {kIDConnectionRequestAccepted, kIDInvalidPassword,
                                                          kIDConnectionBanned, kIDNoFreeIncomingConnections});
        EXPECT_NE(notice, nullptr);
        return notice != nullptr ? notice->data[0] : 0;
    }

    HostilePeerTests()
    {
        serviceOthers = [this] { silent.Service(); };
    }

    SilentSystem silent;
};
} // namespace

// Half-open connections use handshake slots, not the joined systems' ones, and are dropped
// when their handshake does not complete in time; a silent server fails our attempt.
TEST_F(HostilePeerTests, HandshakesThatNeverCompleteTimeOutApartFromJoinedSystems)
{
    ASSERT_NE(silent.host, nullptr);
    server.SetMaximumIncomingConnections(2);
    for (uint32_t i = 0; i < Peer::kMaxHandshakesPerAddress + 1; ++i)
        ASSERT_NE(silent.Open(serverPort), nullptr);
    // One address gets its share of handshake slots; the attempt beyond it is never answered.
    ASSERT_TRUE(PumpUntil([&] {
        return server.NumberOfPendingHandshakes() == Peer::kMaxHandshakesPerAddress &&
               silent.connected == static_cast<int>(Peer::kMaxHandshakesPerAddress);
    }));
    EXPECT_EQ(server.TakeRefusals().overShare, 1u);

    // Meanwhile a real system joins, and so does a second one: the half-open ones hold no
    // joined place.
    Connect(client, serverPort, nullptr);
    Connect(secondClient, serverPort, nullptr);
    ASSERT_NE(WaitFor(client, {kIDConnectionRequestAccepted}), nullptr);
    ASSERT_NE(WaitFor(secondClient, {kIDConnectionRequestAccepted}), nullptr);
    EXPECT_EQ(server.NumberOfConnections(), 2u);
    EXPECT_EQ(server.NumberOfPendingHandshakes(), Peer::kMaxHandshakesPerAddress);
    EXPECT_EQ(silent.connected, static_cast<int>(Peer::kMaxHandshakesPerAddress));

    // Within a few seconds the half-open connections are gone, and none was reported.
    const auto opened = std::chrono::steady_clock::now();
    ASSERT_TRUE(PumpUntil([&] { return server.NumberOfPendingHandshakes() == 0; }, 5.0));
    EXPECT_LT(std::chrono::steady_clock::now() - opened, std::chrono::milliseconds(Peer::kHandshakeTimeoutMs + 500));
    EXPECT_EQ(server.NumberOfConnections(), 2u);
    for (const std::unique_ptr<Packet>& packet : serverPending)
        EXPECT_NE(packet->data[0], kIDConnectionLost);
    EXPECT_EQ(std::count_if(serverPending.begin(), serverPending.end(),
                            [](const auto& p) { return p->data[0] == kIDNewIncomingConnection; }),
              2);

    // A server that accepts at the ENet level and never says its welcome fails the attempt.
    secondClient.Shutdown(0);
    ASSERT_EQ(secondClient.Startup(2, 1, SocketDescriptor{}, 0), StartupResult::kStarted);
    ASSERT_TRUE(secondClient.Connect("127.0.0.2", silent.Port(), nullptr, 0));
    EXPECT_NE(WaitFor(secondClient, {kIDConnectionAttemptFailed}, 5.0), nullptr);
    EXPECT_EQ(secondClient.NumberOfConnections(), 0u);
}

// ENet connect datagrams that never finish ENet's own handshake, from one address at a high
// rate: the address holds no more than its share of slots, its newest attempt taking the
// place of its oldest, joins from others keep working, and what was turned away is counted
// for the log. Such attempts prove nothing about their address, so they start no clock.
TEST_F(HostilePeerTests, HalfOpenFloodFromOneAddressLeavesJoinsFromOthersWorking)
{
    SilentSystem flood("127.0.0.2", 64, true);
    ASSERT_NE(flood.host, nullptr);
    serviceOthers = [&] { flood.Flood(serverPort); };
    // Let the flood fill what it can first.
    PumpUntil([] { return false; }, 0.5);
    EXPECT_LE(server.NumberOfPendingHandshakes(), Peer::kMaxHandshakesPerAddress);
    int accepted = 0;
    const auto started = std::chrono::steady_clock::now();
    for (int i = 0; i < 4; ++i)
    {
        Peer& joiner = i % 2 == 0 ? client : secondClient;
        joiner.Shutdown(0);
        ASSERT_EQ(joiner.Startup(2, 1, SocketDescriptor{}, 0), StartupResult::kStarted);
        ASSERT_TRUE(joiner.Connect("127.0.0.1", serverPort, nullptr, 0));
        std::unique_ptr<Packet> notice =
            WaitFor(joiner, {kIDConnectionRequestAccepted, kIDConnectionAttemptFailed, kIDNoFreeIncomingConnections});
        accepted += notice != nullptr && notice->data[0] == kIDConnectionRequestAccepted;
        EXPECT_LE(server.NumberOfPendingHandshakes(), Peer::kMaxHandshakesPerAddress);
        PumpUntil([] { return false; }, 0.7);
    }
    EXPECT_EQ(accepted, 4);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
    const Peer::RefusalReport refusals = server.TakeRefusals();
    EXPECT_EQ(refusals.clockRunOut, 0u);
    EXPECT_GT(refusals.overShare, 20u);
    EXPECT_EQ(refusals.lastAddress.ToString(false), "127.0.0.2");
    EXPECT_LE(server.NumberOfPendingHandshakes(), Peer::kMaxHandshakesPerAddress);
    // Once the flood stops, its attempts time out.
    for (size_t i = 0; i < flood.host->peerCount; ++i)
        enet_peer_reset(&flood.host->peers[i]);
    serviceOthers = [] {};
    EXPECT_TRUE(PumpUntil([&] { return server.NumberOfPendingHandshakes() == 0; }, 3.0));
}

// Connect datagrams that carry an honest system's own address (a source address proves
// nothing) and never answer, as many as there are handshake slots each millisecond: they cost
// that address nothing, and its attempts, which echo its cookie, are not pushed out by them,
// so it joins again and again during the attack.
TEST_F(HostilePeerTests, ForgedConnectAttemptsWithAnHonestAddressDoNotShutItOut)
{
    SilentSystem forger("127.0.0.3", 64, true);
    ASSERT_NE(forger.host, nullptr);
    serviceOthers = [&] {
        for (uint32_t i = 0; i < Peer::kHandshakeSlots; ++i)
            forger.Flood(serverPort);
    };
    PumpUntil([] { return false; }, 0.5);
    SocketDescriptor honestSocket;
    honestSocket.hostAddress = "127.0.0.3";
    int accepted = 0;
    const auto started = std::chrono::steady_clock::now();
    constexpr int kJoins = 8;
    for (int i = 0; i < kJoins; ++i)
    {
        client.Shutdown(0);
        ASSERT_EQ(client.Startup(2, 1, honestSocket, 0), StartupResult::kStarted);
        ASSERT_TRUE(client.Connect("127.0.0.1", serverPort, nullptr, 0));
        std::unique_ptr<Packet> notice =
            WaitFor(client, {kIDConnectionRequestAccepted, kIDConnectionAttemptFailed, kIDNoFreeIncomingConnections});
        accepted += notice != nullptr && notice->data[0] == kIDConnectionRequestAccepted;
        client.Shutdown(0);
        PumpUntil([] { return false; }, 0.5);
    }
    EXPECT_EQ(accepted, kJoins);
    // Longer than an address's handshake clock would have let it go on.
    EXPECT_GT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(Peer::kHandshakeTimeoutMs));
    EXPECT_EQ(server.TakeRefusals().clockRunOut, 0u);
}

// Squatters that finish ENet's handshake, never say hello and reconnect whenever dropped, from
// five addresses holding four connections each and one trying sixteen: the handshake slots
// are shared out and the squatters' clocks keep running, so every honest join gets in.
TEST_F(HostilePeerTests, ReconnectingSquattersFromSeveralAddressesLeaveJoinsWorking)
{
    server.Shutdown(0);
    ASSERT_EQ(server.Startup(12, 1, SocketDescriptor{}, 0), StartupResult::kStarted);
    server.SetMaximumIncomingConnections(10);
    serverPort = server.GetInternalID().port;
    std::vector<std::unique_ptr<SilentSystem>> squatters;
    for (const char* ip : {"127.0.0.3", "127.0.0.4", "127.0.0.5", "127.0.0.6", "127.0.0.7", "127.0.0.8"})
    {
        squatters.push_back(std::make_unique<SilentSystem>(ip, 32));
        ASSERT_NE(squatters.back()->host, nullptr);
    }
    serviceOthers = [&] {
        for (size_t i = 0; i < squatters.size(); ++i)
            squatters[i]->Squat(serverPort, i + 1 == squatters.size() ? 16 : 4);
    };
    PumpUntil([] { return false; }, 0.5);
    std::vector<std::unique_ptr<Peer>> joined;
    const auto started = std::chrono::steady_clock::now();
    for (int i = 0; i < 8; ++i)
    {
        joined.push_back(std::make_unique<Peer>());
        Peer& joiner = *joined.back();
        ASSERT_EQ(joiner.Startup(2, 1, SocketDescriptor{}, 0), StartupResult::kStarted);
        ASSERT_TRUE(joiner.Connect("127.0.0.1", serverPort, nullptr, 0));
        std::unique_ptr<Packet> notice;
        ASSERT_TRUE(PumpUntil(
            [&] {
                while (std::unique_ptr<Packet> packet = joiner.Receive())
                    if (packet->data[0] != kIDConnectionRequestAccepted || notice == nullptr)
                        notice = std::move(packet);
                return notice != nullptr;
            },
            6.0));
        EXPECT_EQ(notice->data[0], kIDConnectionRequestAccepted) << "join " << i;
        EXPECT_LE(server.NumberOfPendingHandshakes(), Peer::kHandshakeSlots);
        PumpUntil([] { return false; }, 0.4);
    }
    EXPECT_EQ(server.NumberOfConnections(), 8u);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
    EXPECT_GT(server.TakeRefusals().Total(), 0u);
}

// A password longer than the field that carries it: the client does not send it cut short,
// and a server that keeps one lets nobody in; both end as a wrong password does. Otherwise
// the whole password is compared.
TEST_F(HostilePeerTests, PasswordsLongerThanTheFieldAreRefusedAsWrongOnes)
{
    const std::string right(Peer::kMaxPasswordLength, 'p');
    const std::string longer = right + "anything after the field";
    server.SetIncomingPassword(right.data(), static_cast<int>(right.size()));
    EXPECT_EQ(Attempt(longer.c_str()), kIDInvalidPassword);
    EXPECT_EQ(WaitFor(server, {kIDNewIncomingConnection}, 0.2), nullptr);
    EXPECT_EQ(Attempt(right.c_str()), kIDConnectionRequestAccepted);

    server.SetIncomingPassword(longer.data(), static_cast<int>(longer.size()));
    int length = 0;
    server.GetIncomingPassword(nullptr, &length);
    EXPECT_EQ(length, static_cast<int>(longer.size()));
    EXPECT_EQ(Attempt(right.c_str()), kIDInvalidPassword);
}

// Guessing the password: a few wrong guesses are only refused, then the address is banned
// for a time that grows; a right password after the ban clears the record.
TEST_F(HostilePeerTests, RepeatedWrongPasswordsBanTheAddressForAWhile)
{
    server.SetIncomingPassword("secret", 6);
    for (uint32_t i = 0; i < Peer::kFreePasswordFailures; ++i)
        EXPECT_EQ(Attempt("guess"), kIDInvalidPassword);
    // The next wrong one starts the ban: further guesses, and even the right password, are banned.
    EXPECT_EQ(Attempt("guess"), kIDInvalidPassword);
    const auto banned = std::chrono::steady_clock::now();
    int refusedAsBanned = 0;
    for (int i = 0; i < 20; ++i)
        refusedAsBanned += Attempt(i % 2 == 0 ? "guess" : "secret") == kIDConnectionBanned;
    ASSERT_LT(std::chrono::steady_clock::now() - banned, std::chrono::milliseconds(Peer::kFirstBanMs));
    EXPECT_EQ(refusedAsBanned, 20);

    // After the ban a wrong guess doubles it; after that one the right password gets in.
    std::this_thread::sleep_until(banned + std::chrono::milliseconds(Peer::kFirstBanMs + 50));
    EXPECT_EQ(Attempt("guess"), kIDInvalidPassword);
    const auto second = std::chrono::steady_clock::now();
    std::this_thread::sleep_until(second + std::chrono::milliseconds(Peer::kFirstBanMs + 50));
    EXPECT_EQ(Attempt("secret"), kIDConnectionBanned);
    std::this_thread::sleep_until(second + std::chrono::milliseconds(2 * Peer::kFirstBanMs + 50));
    EXPECT_EQ(Attempt("secret"), kIDConnectionRequestAccepted);
    EXPECT_EQ(Attempt("guess"), kIDInvalidPassword);
}

TEST(SessionCipherTests, ComparisonInConstantTimeMatchesOnlyEqualTexts)
{
    struct Case
    {
        std::string given, expected;
        bool equal;
    };
    const Case cases[] = {
        {"secret", "secret", true},
        {"", "", true},
        {"secre", "secret", false},
        {"secret", "secre", false},
        {"secreT", "secret", false},
        {std::string("a\0", 2), "a", false},
        {std::string(256, 'x'), std::string(256, 'x'), false},
    };
    for (const Case& test : cases)
        EXPECT_EQ(SessionCipher::EqualInConstantTime(test.given, test.expected, Peer::kMaxPasswordLength), test.equal)
            << test.given.size() << " " << test.expected.size();
}

// A client that asks for security does not hand its password to a system that answers
// without it; a secured server is accepted.
TEST_F(PeerTests, ConnectThatRequiresSecurityRefusesAnUnsecuredServer)
{
    server.SetIncomingPassword("secret", 6);
    ASSERT_EQ(client.Startup(2, 1, SocketDescriptor{}, 0), StartupResult::kStarted);
    ASSERT_TRUE(client.Connect("127.0.0.1", serverPort, "secret", 6, 0, 12, 500, 0, true));
    std::unique_ptr<Packet> refused = WaitFor(client, {kIDConnectionRequestAccepted, kIDRSAPublicKeyMismatch});
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(refused->data[0], kIDRSAPublicKeyMismatch);
    EXPECT_EQ(WaitFor(server, {kIDNewIncomingConnection}, 0.3), nullptr);
    EXPECT_EQ(server.NumberOfConnections(), 0u);

    server.Shutdown(0);
    ASSERT_TRUE(server.InitializeSecurity());
    ASSERT_EQ(server.Startup(4, 1, SocketDescriptor{}, 0), StartupResult::kStarted);
    server.SetMaximumIncomingConnections(2);
    ASSERT_TRUE(client.Connect("127.0.0.1", server.GetInternalID().port, "secret", 6, 0, 12, 500, 0, true));
    EXPECT_NE(WaitFor(client, {kIDConnectionRequestAccepted}), nullptr);
    EXPECT_NE(WaitFor(server, {kIDNewIncomingConnection}), nullptr);
}
