// NAT punch-through through a test facilitator, a server and a client relayed by a test
// proxy, the connection tester against a test tester server, and crafted messages of those
// services that the manager must drop. Every service is a kit peer in this process.
#include "Platform/NetKit/MessageIdentifiers.h"
#include "Runtime/BaseClasses/Tests/TestLogRecorder.h"
#include "Runtime/Network/ConnectionTester.h"
#include "Runtime/Network/NetworkEnums.h"
#include "Runtime/Network/Tests/NetworkTestWorld.h"
#include "Runtime/Network/Tests/TestRelayProxy.h"
#include "Runtime/Network/Tests/TestServicePeer.h"

#include <map>

using NatProxyTesterTests = NetworkTestWorld;
using Messages = std::vector<std::string>;

namespace
{
// The time of the connection tester in the tests that install FakeClock. It is shared by them and
// only moves forward, so the hold after an error in one test cannot be undone by another.
double g_FakeNow = 1000.0;
double FakeClock()
{
    return g_FakeNow;
}
// With PublicAddress below, a fixed answer for the connection tester's public address check, so
// the result does not depend on the network of the machine that runs the test.
bool NoPublicAddress()
{
    return false;
}
bool PublicAddress()
{
    return true;
}

// The facilitator: remembers the GUID of every connected system and answers punch-through
// requests with the connect message to both ends, or with "target not connected".
struct TestFacilitator
{
    TestServicePeer service;
    // Filled when a system connects and not cleared when it leaves; a GUID that connects again
    // replaces its address.
    std::map<uint64_t, NetKit::SystemAddress> systems;
    int requests = 0;

    // Has to be called in every round of a pump, since the facilitator answers nothing by itself.
    // A request that comes before its target has connected is answered as "target not connected"
    // and not kept for later.
    void Serve()
    {
        for (NetKit::Packet& packet : service.Poll())
        {
            if (packet.data[0] == NetKit::kIDNewIncomingConnection)
                systems[packet.guid.g] = packet.systemAddress;
            if (packet.data[0] != NetKit::kIDNatPunchthroughRequest)
                continue;
            // Counts requests for unknown targets too.
            ++requests;
            NetKit::BitStream request(packet.data.data(), packet.GetLength());
            uint64_t target = 0;
            // Behind the message byte comes the 64-bit GUID of the system to be reached.
            request.IgnoreBits(8);
            request.Read(target);
            auto found = systems.find(target);
            NetKit::BitStream answer;
            if (found == systems.end())
            {
                answer.Write(static_cast<uint8_t>(NetKit::kIDNatTargetNotConnected));
                // The asker gets the GUID back, so it can tell which of its targets failed.
                answer.Write(target);
                service.Send(answer, packet.systemAddress);
                continue;
            }
            // Each end is told the GUID and address of the other. The last byte tells the roles
            // apart: 1 for the one that asked, 0 for the one it wants to reach.
            SendConnect(packet.systemAddress, target, found->second, 1);
            SendConnect(found->second, packet.guid.g, packet.systemAddress, 0);
        }
    }

    void SendConnect(const NetKit::SystemAddress& to, uint64_t otherGuid, const NetKit::SystemAddress& other,
                     uint8_t asked)
    {
        NetKit::BitStream message;
        message.Write(static_cast<uint8_t>(NetKit::kIDNatConnect));
        message.Write(otherGuid);
        NetKit::WriteSystemAddress(message, other);
        message.Write(asked);
        service.Send(message, to);
    }
};
} // namespace

TEST_F(NatProxyTesterTests, PunchThroughConnectsTheClientByGuid)
{
    TestLogRecorder log;
    TestFacilitator facilitator;
    NetworkManager& server = MakeManager();
    NetworkManager& client = MakeManager();
    // Only the server's level is raised; the log lines counted at the end are one of each kind.
    server.SetDebugLevel(1);
    server.SetFacilitatorAddress(facilitator.service.GetAddress());
    client.SetFacilitatorAddress(facilitator.service.GetAddress());
    // Port 0 leaves the choice to the system, so the real port is read later through GetLocalPort.
    ASSERT_EQ(server.InitializeServer(4, 0, true), kNoError);
    // The server must be known to the facilitator before the client asks for it, otherwise the
    // request would fail at once.
    ASSERT_TRUE(PumpUntil([&] {
        facilitator.Serve();
        return facilitator.systems.size() == 1;
    }));
    TakeMessages();

    // The GUID is all the client gets; the address it ends up connected to comes from the
    // facilitator's message.
    NetKit::NetGUID serverGuid = server.GetPeer().GetMyGUID();
    ASSERT_EQ(client.ConnectToGuid(serverGuid, ""), kNoError);
    EXPECT_TRUE(client.GetUseNat());
    ASSERT_TRUE(PumpUntil([&] {
        facilitator.Serve();
        return client.IsClient();
    }));
    EXPECT_EQ(facilitator.requests, 1);
    EXPECT_EQ(TakeMessages(), (Messages{"OnPlayerConnected:1", "OnConnectedToServer"}));
    // The client's entry for player 0, the server, must show the server's real port, which nobody
    // told the client directly.
    EXPECT_EQ(client.GetPort(0), server.GetLocalPort());
    EXPECT_EQ(log.CountContaining("Connected to facilitator at"), 1u);
    EXPECT_EQ(log.CountContaining("Successfully accepted NAT punchthrough connection from"), 1u);
}

namespace
{
// The same bytes as TestFacilitator::SendConnect, but returned instead of sent, so that a test can
// send them from a peer of its choice and name an address of its choice.
std::vector<uint8_t> NatConnect(uint64_t otherGuid, const NetKit::SystemAddress& other, uint8_t asked)
{
    NetKit::BitStream message;
    message.Write(static_cast<uint8_t>(NetKit::kIDNatConnect));
    message.Write(otherGuid);
    NetKit::WriteSystemAddress(message, other);
    message.Write(asked);
    return std::vector<uint8_t>(message.GetData(), message.GetData() + message.GetNumberOfBytesUsed());
}
} // namespace

// The connect message names the address a peer then talks to: it counts only from the
// facilitator, for a punch-through this peer asked for and is still waiting on, once.
TEST_F(NatProxyTesterTests, NatConnectFromAnyoneButTheFacilitatorOrUnaskedIsRefused)
{
    TestFacilitator facilitator;
    NetworkManager& server = MakeManager();
    NetworkManager& client = MakeManager();
    server.SetFacilitatorAddress(facilitator.service.GetAddress());
    client.SetFacilitatorAddress(facilitator.service.GetAddress());
    ASSERT_EQ(server.InitializeServer(4, 0, true), kNoError);
    ASSERT_TRUE(PumpUntil([&] {
        facilitator.Serve();
        return facilitator.systems.size() == 1;
    }));
    const NetKit::NetGUID serverGuid = server.GetPeer().GetMyGUID();
    ASSERT_EQ(client.ConnectToGuid(serverGuid, ""), kNoError);
    ASSERT_TRUE(PumpUntil([&] {
        facilitator.Serve();
        return client.IsClient();
    }));
    // Taken while the connection is known to be good and compared at the end: the client must
    // still talk to the same address.
    const NetKit::SystemAddress serverAddress = client.GetPlayerAddress(0);

    // Where the hostile messages point: a system that must never be dialled.
    TestServicePeer victim;
    bool victimDialled = false;
    // Watches the victim in every round of every wait from here on. The flag is only ever set, so
    // one connection attempt at any moment is enough to fail the test.
    auto pump = [&](const std::function<bool()>& condition, double seconds = 3.0) {
        return PumpUntil(
            [&] {
                facilitator.Serve();
                for (const NetKit::Packet& packet : victim.Poll())
                    victimDialled |= packet.data[0] == NetKit::kIDNewIncomingConnection;
                return condition();
            },
            seconds);
    };

    // A system connected to the server, which is not the facilitator, sends both forms.
    TestLogRecorder log;
    TestServicePeer hostile;
    ASSERT_TRUE(hostile.GetPeer().Connect("127.0.0.1", static_cast<uint16_t>(server.GetLocalPort()), nullptr, 0));
    // The server's address as this peer sees it, known once the server accepts the connection;
    // Send needs it as the destination.
    NetKit::SystemAddress serverAtHostile;
    ASSERT_TRUE(pump([&] {
        for (const NetKit::Packet& packet : hostile.Poll())
            if (packet.data[0] == NetKit::kIDConnectionRequestAccepted)
                serverAtHostile = packet.systemAddress;
        return !serverAtHostile.IsUnassigned();
    }));
    // Counted after the extra peer has joined, so at the end a connection added or dropped by the
    // messages would show.
    const uint32_t serverConnections = server.GetPeer().NumberOfConnections();
    // Both roles are tried, the asking and the asked end, with a GUID that belongs to no system of
    // this test.
    for (uint8_t asked : {1, 0})
        ASSERT_TRUE(hostile.Send(NatConnect(77, victim.GetAddress(), asked), serverAtHostile));
    ASSERT_TRUE(pump([&] { return log.CountContaining("Unexpected NAT connect message from") == 2; }));

    // The client's punch-through is done: a replay from the facilitator and the same message
    // from its server are refused, and it stays with its game.
    const NetKit::SystemAddress clientAtFacilitator = facilitator.systems.at(client.GetPeer().GetMyGUID().g);
    // The GUID is the one the client really asked for, and only the address is another. What makes
    // the message invalid is that this punch-through is already finished.
    const std::vector<uint8_t> replay = NatConnect(serverGuid.g, victim.GetAddress(), 1);
    ASSERT_TRUE(facilitator.service.Send(replay, clientAtFacilitator));
    // The client is player 1 of this server, so the message reaches it over the game's own
    // connection.
    ASSERT_TRUE(server.GetPeer().Send(replay.data(), replay.size(), NetKit::kHighPriority, NetKit::kReliableOrdered, 0,
                                      server.GetPlayerAddress(1), false));
    // The recorder has kept the two lines from before, so two more refusals make four.
    ASSERT_TRUE(pump([&] { return log.CountContaining("Unexpected NAT connect message from") == 4; }));
    // A refusal is logged at once, but a connection attempt would take time to reach the victim;
    // half a second of pumping lets it show.
    pump([] { return false; }, 0.5);
    EXPECT_FALSE(victimDialled);
    EXPECT_TRUE(client.IsClient());
    EXPECT_EQ(client.GetPlayerAddress(0), serverAddress);
    EXPECT_EQ(server.GetPeer().NumberOfConnections(), serverConnections);
    EXPECT_EQ(server.GetPlayerCount(), 1);
}

TEST_F(NatProxyTesterTests, PunchThroughFailuresReachScripts)
{
    TestLogRecorder log;
    TestFacilitator facilitator;
    NetworkManager& client = MakeManager();
    client.SetFacilitatorAddress(facilitator.service.GetAddress());

    // Nobody with this GUID is at the facilitator.
    NetKit::NetGUID nobody;
    nobody.g = 12345;
    // Starting the punch-through succeeds even for an unknown GUID; the failure arrives later as a
    // message to the scripts.
    ASSERT_EQ(client.ConnectToGuid(nobody, ""), kNoError);
    ASSERT_TRUE(PumpUntil([&] {
        facilitator.Serve();
        return !listener->received.empty();
    }));
    EXPECT_EQ(TakeMessages(), Messages{"OnFailedToConnect:69"});
    EXPECT_EQ(log.CountContaining("NAT target 12345 not connected to NAT facilitator"), 1u);

    // The facilitator reports the target lost during the punch-through.
    NetKit::BitStream lost;
    lost.Write(static_cast<uint8_t>(NetKit::kIDNatConnectionToTargetLost));
    lost.Write(uint64_t{777});
    // The failed attempt has not closed the client's connection to the facilitator, so the next
    // message can still be delivered.
    ASSERT_EQ(facilitator.service.GetPeer().NumberOfConnections(), 1u);
    // The client is the only system that ever connected, so the first entry is its address.
    NetKit::SystemAddress clientAddress = facilitator.systems.begin()->second;
    ASSERT_TRUE(facilitator.service.Send(lost, clientAddress));
    ASSERT_TRUE(PumpUntil([&] { return !listener->received.empty(); }));
    EXPECT_EQ(TakeMessages(), Messages{"OnFailedToConnect:71"});
    EXPECT_EQ(log.CountContaining("Connection to target 777 lost"), 1u);

    // Truncated answers are dropped with a log line and reach no script.
    facilitator.service.Send(std::vector<uint8_t>{NetKit::kIDNatTargetNotConnected, 1, 2}, clientAddress);
    facilitator.service.Send(std::vector<uint8_t>{NetKit::kIDNatConnect, 1, 2, 3}, clientAddress);
    ASSERT_TRUE(PumpUntil([&] { return log.CountContaining("Malformed NAT punch-through message") == 1; }));
    // A short wait, so that a message to the scripts that came late would still be seen.
    PumpUntil([] { return false; }, 0.2);
    EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(NatProxyTesterTests, ProxyRelaysTheServerAndItsClients)
{
    TestRelayProxy proxy;
    NetworkManager& server = MakeManager();
    NetworkManager& client = MakeManager();
    // Set on both ends before either of them starts or connects.
    for (NetworkManager* manager : {&server, &client})
    {
        manager->SetUseProxy(true);
        manager->SetProxyAddress(proxy.service.GetAddress());
    }
    const uint16_t serverPort = StartServer(server, 4);
    // The server starts at once; scripts hear of it when the proxy gave a port.
    EXPECT_TRUE(TakeMessages().empty());
    ASSERT_TRUE(PumpUntil([&] {
        proxy.Serve();
        return !listener->received.empty();
    }));
    // The value -2 marks a start through the proxy; the port itself is read with GetRelayPort.
    EXPECT_EQ(TakeMessages(), Messages{"OnServerInitialized:-2"});
    EXPECT_EQ(server.GetRelayPort(), proxy.offeredPort);

    // The client names the server's own address and port, and the proxy receives them in the
    // handshake, as the list of what it saw shows.
    ASSERT_EQ(client.Connect("127.0.0.1", serverPort, 0, "secret"), kNoError);
    ASSERT_TRUE(PumpUntil([&] {
        proxy.Serve();
        return client.IsClient();
    }));
    // The order is part of the check: first the server asks for a relay, then the client's
    // handshake arrives with its password, then the server's answer goes out to the client.
    EXPECT_EQ(proxy.seen,
              (std::vector<std::string>{"relay request",
                                        "handshake for 127.0.0.1|" + std::to_string(serverPort) + " with password",
                                        "to client 129"}));
    EXPECT_EQ(TakeMessages(), (Messages{"OnPlayerConnected:1", "OnConnectedToServer"}));
    ASSERT_EQ(server.GetPlayers().size(), 1u);
    const PlayerEntry& player = server.GetPlayers()[0];
    EXPECT_TRUE(player.relayed);
    // The relayed player is known by its own address, as the proxy saw it.
    EXPECT_EQ(player.address.port, client.GetLocalPort());
    EXPECT_EQ(client.GetPlayerID(), 1);

    // The proxy reports that the client went away.
    proxy.RelayFromClient(player.address, {NetKit::kIDDisconnectionNotification});
    ASSERT_TRUE(PumpUntil([&] { return server.GetPlayerCount() == 0; }));
    EXPECT_EQ(TakeMessages(), Messages{"OnPlayerDisconnected:1"});
}

TEST_F(NatProxyTesterTests, ProxyWithoutPortsFailsTheServerStart)
{
    TestRelayProxy proxy;
    // Set before the server starts, because the proxy answers with whatever is here when the
    // request arrives. A port of 0 means that it has none to give, and scripts then get -1.
    proxy.offeredPort = 0;
    NetworkManager& server = MakeManager();
    server.SetUseProxy(true);
    server.SetProxyAddress(proxy.service.GetAddress());
    StartServer(server, 4);
    ASSERT_TRUE(PumpUntil([&] {
        proxy.Serve();
        return !listener->received.empty();
    }));
    EXPECT_EQ(TakeMessages(), Messages{"OnServerInitialized:-1"});
    EXPECT_EQ(server.GetRelayPort(), 0);
}

namespace
{
// The tester server: answers NAT type requests with a fixed type, and public address
// requests by connecting back to the requested port, or with "port blocked".
struct TestTesterServer
{
    TestServicePeer service;
    // Sent back unchanged, so a test can also choose a type that does not exist.
    uint8_t natType = 1;
    bool connectBack = true;
    // When set, requests are still polled but neither answered nor counted; the connection itself
    // stays up.
    bool silent = false;
    int requests = 0;

    void Serve()
    {
        for (NetKit::Packet& packet : service.Poll())
        {
            if (silent)
                continue;
            // The type goes back over the connection the request came on, as one byte behind the
            // message byte.
            if (packet.data[0] == NetKit::kIDNatTypeDetectionRequest)
            {
                ++requests;
                service.Send(std::vector<uint8_t>{NetKit::kIDNatTypeDetectionResult, natType}, packet.systemAddress);
            }
            else if (packet.data[0] == kConnectionTestRequest && packet.GetLength() == 5)
            {
                ++requests;
                NetKit::BitStream in(packet.data.data(), packet.GetLength());
                int32_t port = 0;
                in.IgnoreBits(8);
                in.Read(port);
                // Reaching the port is itself the positive answer, so nothing else is sent; only a
                // blocked port is reported with a message.
                if (connectBack)
                    service.GetPeer().Connect("127.0.0.1", static_cast<uint16_t>(port), nullptr, 0);
                else
                    service.Send(std::vector<uint8_t>{kConnectionTestBlocked}, packet.systemAddress);
            }
        }
    }
};

} // namespace

TEST_F(NatProxyTesterTests, NATTypesMapToTestResults)
{
    struct Case
    {
        uint8_t natType;
        int result;
    };
    // Types 1 to 4 each have their own result; 5 lies outside them and must end as an error with a
    // log line.
    const Case cases[] = {{1, kNATPunchthroughFullCone},
                          {2, kNATPunchthroughAddressRestrictedCone},
                          {3, kLimitedNATPunchthroughPortRestricted},
                          {4, kLimitedNATPunchthroughSymmetric},
                          {5, kConnectionTestError}};
    // One tester and one manager serve all the cases, so each case starts with the result of the
    // one before and has to force a new test.
    TestTesterServer tester;
    NetworkManager& manager = MakeManager();
    Use(manager);
    manager.SetConnectionTesterAddress(tester.service.GetAddress(), tester.service.GetPort());
    ConnectionTester& connectionTester = *manager.GetConnectionTester();
    connectionTester.SetClock(&FakeClock);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.natType);
        TestLogRecorder log;
        tester.natType = c.natType;
        // Errors block new tests for a while: let the clock pass it.
        g_FakeNow += 20.0;
        // The first argument asks for the NAT test, the second forces a new one. The call only
        // starts the test, so it returns "undetermined" even though an older result exists.
        EXPECT_EQ(manager.TestConnection(true, true), kConnectionTestUndetermined);
        // A second call while the test runs starts nothing new.
        EXPECT_EQ(manager.TestConnection(false, false), kConnectionTestUndetermined);
        int status = kConnectionTestUndetermined;
        // With both arguments false the call just asks how far the test is; pumping goes on until
        // it gives a final result.
        ASSERT_TRUE(PumpUntil([&] {
            tester.Serve();
            status = manager.TestConnection(false, false);
            return status != kConnectionTestUndetermined;
        }));
        EXPECT_EQ(status, c.result);
        EXPECT_EQ(log.CountContaining("Connection Tester returned invalid NAT type."), c.natType == 5 ? 1u : 0u);
    }
    // One request for each case shows that the second calls above did not start tests of their
    // own.
    EXPECT_EQ(tester.requests, 5);
    // The result stays until a forced test; within the error hold a forced test is refused.
    EXPECT_EQ(manager.TestConnection(false, false), kConnectionTestError);
    // Only 5 seconds after the last error the hold still applies. The forced call returns the old
    // error; a test that really started would return "undetermined".
    g_FakeNow += 5.0;
    EXPECT_EQ(manager.TestConnection(true, true), kConnectionTestError);
}

TEST_F(NatProxyTesterTests, PublicAddressTestResults)
{
    TestTesterServer tester;
    NetworkManager& manager = MakeManager();
    Use(manager);
    manager.SetConnectionTesterAddress(tester.service.GetAddress(), tester.service.GetPort());
    ConnectionTester& connectionTester = *manager.GetConnectionTester();
    connectionTester.SetClock(&FakeClock);
    // Fixes the answer to "public", so the tests below check whether the port can be reached
    // instead of asking for a NAT type.
    connectionTester.SetPublicAddressCheck(&PublicAddress);

    // No server running: the answer comes without any traffic.
    EXPECT_EQ(manager.TestConnection(false, true), kConnectionTestUndetermined);
    PumpUntil([&] { return false; }, 0.1);
    EXPECT_EQ(manager.TestConnection(false, false), kPublicIPNoServerStarted);
    EXPECT_TRUE(tester.service.Poll().empty());

    // A server that the tester reaches, and one whose port it finds blocked.
    StartServer(manager, 4);
    // Both rounds use the same running server, and the second forces its test over the result of
    // the first.
    for (const bool connectBack : {true, false})
    {
        SCOPED_TRACE(connectBack);
        tester.connectBack = connectBack;
        EXPECT_EQ(manager.TestConnection(false, true), kConnectionTestUndetermined);
        int status = kConnectionTestUndetermined;
        // The tester must be served in the same loop: its connection back to the port, or its
        // "blocked" message, is what ends the test.
        ASSERT_TRUE(PumpUntil([&] {
            tester.Serve();
            status = manager.TestConnection(false, false);
            return status != kConnectionTestUndetermined;
        }));
        EXPECT_EQ(status, connectBack ? kPublicIPIsConnectable : kPublicIPPortBlocked);
    }
}

TEST_F(NatProxyTesterTests, SilentTesterTimesOut)
{
    TestLogRecorder log;
    TestTesterServer tester;
    tester.silent = true;
    NetworkManager& manager = MakeManager();
    Use(manager);
    manager.SetConnectionTesterAddress(tester.service.GetAddress(), tester.service.GetPort());
    ConnectionTester& connectionTester = *manager.GetConnectionTester();
    connectionTester.SetClock(&FakeClock);
    connectionTester.SetPublicAddressCheck(&NoPublicAddress);
    EXPECT_EQ(manager.TestConnection(false, true), kConnectionTestUndetermined);
    // Waits until the tester is connected and the test has moved on to its next step, so that the
    // jump of the clock below meets a test that waits for an answer.
    ASSERT_TRUE(PumpUntil([&] {
        tester.Serve();
        return connectionTester.GetStep() == 1 && tester.service.GetPeer().NumberOfConnections() == 1;
    }));
    // 10.5 seconds in one jump exceed the limit for an answer; the short pump after it lets the
    // manager notice.
    g_FakeNow += 10.5;
    PumpUntil([&] { return false; }, 0.05);
    EXPECT_EQ(manager.TestConnection(false, false), kConnectionTestError);
    EXPECT_EQ(log.CountContaining("Timeout during connection test"), 1u);
}

// Crafted messages of the services, or service messages from anyone else, change nothing.
TEST_F(NatProxyTesterTests, MalformedServiceMessagesAreDropped)
{
    TestLogRecorder log;
    TestRelayProxy proxy;
    NetworkManager& server = MakeManager();
    server.SetUseProxy(true);
    server.SetProxyAddress(proxy.service.GetAddress());
    StartServer(server, 4);
    // The relay must be set up first, so that there is a relay port which a crafted reply could
    // change.
    ASSERT_TRUE(PumpUntil([&] {
        proxy.Serve();
        return !listener->received.empty();
    }));
    TakeMessages();
    // Connected straight to the server and not known to it as proxy, master server or facilitator.
    TestServicePeer stranger;
    const uint16_t serverPort = server.GetLocalPort();
    ASSERT_TRUE(stranger.GetPeer().Connect("127.0.0.1", serverPort, nullptr, 0));
    ASSERT_TRUE(PumpUntil([&] {
        stranger.Poll();
        return stranger.GetPeer().NumberOfConnections() == 1;
    }));
    // Both run on the same machine, so the address is taken from the proxy's view of the server
    // and combined with the port the server listens on.
    const NetKit::SystemAddress serverAddress(proxy.server.binaryAddress, serverPort);

    struct Case
    {
        const char* name;
        TestServicePeer* from;
        std::vector<uint8_t> bytes;
    };
    // Each entry breaks one thing. The reply without a port ends after five bytes, while the
    // stranger's has all seven, so only its sender is wrong. Relayed messages carry six bytes of
    // client address before the inner message; the entry with two bytes ends inside that address,
    // and the later ones have it whole and fail in what follows.
    const std::vector<Case> cases = {
        {"relay reply without port", &proxy.service, {kProxyServiceMessage, 0, 0, 0, 3}},
        {"relay reply from a stranger", &stranger, {kProxyServiceMessage, 0, 0, 0, 3, 0x10, 0x00}},
        {"relayed message without address", &proxy.service, {kProxyRelayedMessage, 1, 2}},
        {"relayed message from a stranger", &stranger, {kProxyRelayedMessage, 1, 2, 3, 4, 5, 6, kClientInitRequest}},
        {"relayed timestamp cut short", &proxy.service, {kProxyRelayedMessage, 1, 2, 3, 4, 5, 6, 27, 0, 0}},
        {"relayed handshake without version",
         &proxy.service,
         {kProxyRelayedMessage, 1, 2, 3, 4, 5, 6, kClientInitRequest}},
        {"relayed unknown message", &proxy.service, {kProxyRelayedMessage, 1, 2, 3, 4, 5, 6, 200}},
        {"relayed call for nobody",
         &proxy.service,
         {kProxyRelayedMessage, 1, 2, 3, 4, 5, 6, NetKit::kIDRPC, 1, 'x', 0, 0, 0, 0}},
        {"relayed state for nobody", &proxy.service, {kProxyRelayedMessage, 1, 2, 3, 4, 5, 6, kStateUpdate, 0}},
        {"redirect from a stranger", &stranger, {kMasterServerRedirect, 1, 2, 3, 4, 5, 6, 1, 2, 3, 4, 5, 6}},
        {"NAT failure from a stranger", &stranger, {NetKit::kIDNatTargetNotConnected, 1, 2, 3, 4, 5, 6, 7, 8}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each message must add at least one log line before the next is sent, which shows that
        // the server has handled it and ties a failure to its case.
        const size_t before = log.GetMessages().size();
        // The proxy and the stranger know the server under different addresses, so the sender
        // decides which one is used.
        ASSERT_TRUE(c.from->Send(c.bytes, c.from == &proxy.service ? proxy.server : serverAddress));
        ASSERT_TRUE(PumpUntil([&] { return log.GetMessages().size() > before; }));
    }
    // Checked once, after all the cases: the port is still the one the proxy offered, no relayed
    // message created a player, and scripts heard nothing.
    EXPECT_EQ(server.GetRelayPort(), proxy.offeredPort);
    EXPECT_EQ(server.GetPlayerCount(), 0);
    EXPECT_TRUE(TakeMessages().empty());
}
