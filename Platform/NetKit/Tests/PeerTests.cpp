// The kit's peer over real loopback UDP: the password handshake and its refusals, message
// delivery with the sender's address and GUID, and disconnection notices.
#include "Platform/NetKit/BitStream.h"
#include "Platform/NetKit/MessageIdentifiers.h"
#include "Platform/NetKit/Peer.h"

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
    uint16_t serverPort = 0;
    std::deque<std::unique_ptr<Packet>> serverPending, clientPending, secondPending;
};

void Connect(Peer& peer, uint16_t port, const char* password)
{
    ASSERT_EQ(peer.Startup(2, 1, SocketDescriptor{}, 0), StartupResult::kStarted);
    ASSERT_TRUE(peer.Connect("127.0.0.1", port, password, password != nullptr ? static_cast<int>(strlen(password)) : 0));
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
    ASSERT_TRUE(client.Send(message.data(), message.size(), kHighPriority, kReliableOrdered, 0,
                            accepted->systemAddress, false));
    ASSERT_TRUE(server.Send(message.data(), message.size(), kHighPriority, kUnreliable, 3, incoming->systemAddress,
                            false));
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
