// A server and clients relayed by the stand-in proxy: calls go to the proxy wrapped with their
// final destination and reach it with the right sender, buffered calls replay through the
// proxy to a relayed newcomer, state follows its owner both ways, view-ID batches travel
// through the proxy, and relayed messages from anyone but the proxy, or for anyone but a
// relayed player, are dropped.
#include "Platform/NetKit/BitStream.h"
#include "Platform/NetKit/MessageIdentifiers.h"
#include "Platform/NetKit/Peer.h"
#include "Platform/NetKit/RPCMap.h"
#include "Runtime/BaseClasses/Tests/TestLogRecorder.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Network/NetworkEnums.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/Tests/NetworkTestWorld.h"
#include "Runtime/Network/Tests/TestRelayProxy.h"

#include <functional>

namespace
{
constexpr const char* kProbe = "ProbeCall";

// Every call of the probe procedure that reached one peer.
struct ProbeCalls
{
    struct Call
    {
        NetKit::SystemAddress sender;
        uint64_t timestamp = 0;
        int32_t marker = 0;
    };
    std::vector<Call> calls;

    void RegisterOn(NetworkManager& manager) { manager.GetPeer().RegisterAsRemoteProcedureCall(kProbe, &Record, this); }
    std::vector<int32_t> Markers() const
    {
        std::vector<int32_t> markers;
        for (const Call& call : calls)
            markers.push_back(call.marker);
        return markers;
    }

private:
    static void Record(NetKit::RPCParameters* parameters)
    {
        NetKit::BitStream input(parameters->input, (parameters->numberOfBitsOfData + 7) / 8);
        Call call;
        call.sender = parameters->sender;
        call.timestamp = parameters->remoteTimestamp;
        input.Read(call.marker);
        static_cast<ProbeCalls*>(parameters->userData)->calls.push_back(call);
    }
};

NetKit::BitStream Arguments(int32_t marker)
{
    NetKit::BitStream stream;
    stream.Write(marker);
    return stream;
}

class RelayProxyTests : public NetworkTestWorld
{
protected:
    void SetUp() override
    {
        NetworkTestWorld::SetUp();
        for (NetworkManager* manager : {&server, &client})
        {
            manager->SetUseProxy(true);
            manager->SetProxyAddress(proxy.service.GetAddress());
        }
        serverCalls.RegisterOn(server);
        clientCalls.RegisterOn(client);
        serverPort = StartServer(server, 4);
        ASSERT_TRUE(Pump([&] { return server.GetRelayPort() != 0; }));
    }

    void Join(NetworkManager& joiner)
    {
        ASSERT_EQ(joiner.Connect("127.0.0.1", serverPort, 0, ""), kNoError);
        ASSERT_TRUE(Pump([&] { return joiner.IsClient(); }));
    }

    // Runs every manager and the proxy until the condition holds or 3 s pass.
    bool Pump(const std::function<bool()>& condition)
    {
        return PumpUntil([&] {
            proxy.Serve();
            return condition();
        });
    }

    // The relayed client's entry on the server.
    const PlayerEntry& RelayedPlayer() { return server.GetPlayers().at(0); }
    std::string ServerLine() const { return "call for 127.0.0.1|" + std::to_string(serverPort); }

    TestRelayProxy proxy;
    NetworkManager& server = MakeManager();
    NetworkManager& client = MakeManager();
    ProbeCalls serverCalls;
    ProbeCalls clientCalls;
    uint16_t serverPort = 0;
};
} // namespace

// Player -2 is the server as the proxy relays it, and only on a server that uses the proxy.
TEST_F(RelayProxyTests, RelayedServerQueriesReportTheProxy)
{
    EXPECT_EQ(server.GetIPAddress(-2), "127.0.0.1");
    EXPECT_EQ(server.GetPort(-2), proxy.offeredPort);
    EXPECT_EQ(server.GetGUID(-2), proxy.service.GetPeer().GetMyGUID().ToString());
    server.SetUseProxy(false);
    EXPECT_EQ(server.GetIPAddress(-2), "");
    EXPECT_EQ(server.GetPort(-2), 0);
    EXPECT_EQ(server.GetGUID(-2), "");
}

// Each way a call can take: the client's calls go to the proxy as 133 naming the server, the
// server's as 134 naming the client; each arrives as an ordinary call from the right player.
TEST_F(RelayProxyTests, CallsReachTheirDestinationWithTheRightSender)
{
    Join(client);
    ASSERT_EQ(server.GetPlayerCount(), 1);
    ASSERT_TRUE(RelayedPlayer().relayed);
    struct Case
    {
        const char* name;
        std::function<void()> send;
        bool toServer;
    };
    const std::vector<Case> cases = {
        {"client call", [&] { client.SendRPC(kProbe, 0, Arguments(1), NetworkViewID(), 0); }, true},
        {"client call to its server",
         [&] { client.SendRPCToPlayer(kProbe, *client.GetPlayerEntry(0), Arguments(2), 0); }, true},
        {"server call to all", [&] { server.SendRPC(kProbe, 2, Arguments(3), NetworkViewID(), 0); }, false},
        {"server call to the player", [&] { server.SendRPCToPlayer(kProbe, RelayedPlayer(), Arguments(4), 0); }, false},
        {"call relayed to the player",
         [&] { server.RelayRPCToPlayer(kProbe, Arguments(5), 1, NetKit::kUnassignedSystemAddress); }, false},
    };
    int32_t marker = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ++marker;
        ProbeCalls& receiver = c.toServer ? serverCalls : clientCalls;
        receiver.calls.clear();
        c.send();
        ASSERT_TRUE(Pump([&] { return receiver.calls.size() == 1; }));
        const ProbeCalls::Call& call = receiver.calls[0];
        EXPECT_EQ(call.marker, marker);
        EXPECT_NE(call.timestamp, 0u);
        if (c.toServer)
        {
            // The final destination is the server itself, not the proxy the client talks to.
            EXPECT_EQ(proxy.seen.back(), ServerLine());
            EXPECT_EQ(call.sender, RelayedPlayer().address);
            EXPECT_EQ(server.FindPlayerID(call.sender), 1);
        }
        else
        {
            EXPECT_EQ(proxy.seen.back(), "to client 11");
            EXPECT_EQ(proxy.clientsServed.back(), RelayedPlayer().address);
            EXPECT_EQ(call.sender, proxy.service.GetAddress());
            EXPECT_EQ(client.FindPlayerID(call.sender), 0);
        }
    }
}

// A call in a group the server does not take from this client is not sent at all.
TEST_F(RelayProxyTests, ClientCallsInADisabledGroupStayHome)
{
    Join(client);
    client.SetSendingEnabled(0, 3, false);
    const size_t before = proxy.seen.size();
    client.SendRPC(kProbe, 0, Arguments(1), NetworkViewID(), 3);
    client.SendRPC(kProbe, 0, Arguments(2), NetworkViewID(), 0);
    ASSERT_TRUE(Pump([&] { return serverCalls.calls.size() == 1; }));
    EXPECT_EQ(serverCalls.Markers(), std::vector<int32_t>{2});
    EXPECT_EQ(proxy.seen.size(), before + 1);
}

// Calls buffered before the client came replay through the proxy after the handshake reply,
// in order; a call that was not buffered does not.
TEST_F(RelayProxyTests, BufferedCallsReplayToARelayedNewcomerInOrder)
{
    server.SendRPC(kProbe, 6, Arguments(1), NetworkViewID(), 0);
    server.SendRPC(kProbe, 2, Arguments(99), NetworkViewID(), 0);
    server.SendRPC(kProbe, 5, Arguments(2), NetworkViewID(), 1);
    server.SendRPC(kProbe, 6, Arguments(3), NetworkViewID(), 0);
    ASSERT_EQ(server.GetRPCBuffer().size(), 3u);
    Join(client);
    ASSERT_TRUE(Pump([&] { return clientCalls.calls.size() == 3; }));
    EXPECT_EQ(clientCalls.Markers(), (std::vector<int32_t>{1, 2, 3}));
    const std::vector<std::string> tail(proxy.seen.end() - 4, proxy.seen.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"to client 129", "to client 11", "to client 11", "to client 11"}));
    for (const NetKit::SystemAddress& address : proxy.clientsServed)
        EXPECT_EQ(address, RelayedPlayer().address);

    // The relayed client's remove command reaches the server's buffer through the proxy and
    // removes the client's own call of the group, not the server's.
    server.AddRPCToBuffer(kProbe, RelayedPlayer().playerID, NetworkViewID(), 1, Arguments(4));
    client.RemoveRPCs(-1, NetworkViewID(), 1u << 1);
    ASSERT_TRUE(Pump([&] { return server.GetRPCBuffer().size() == 3; }));
    EXPECT_EQ(proxy.seen.back(), "from client 130");
    for (const BufferedRPC& call : server.GetRPCBuffer())
        EXPECT_EQ(call.sender, 0);
}

// A view's state follows its owner through the proxy: the server's views reach the relayed
// client as 134, the client's reach the server as 133 and then 135.
TEST_F(RelayProxyTests, StateFollowsItsOwnerBothWays)
{
    Join(client);
    server.SetSendRate(1000.0f);
    client.SetSendRate(1000.0f);
    for (NetworkManager* owner : {&server, &client})
    {
        SCOPED_TRACE(owner == &server ? "server owns" : "client owns");
        const NetworkViewID id = owner->AllocateViewID();
        Transform* transforms[2] = {};
        for (NetworkManager* side : {&server, &client})
        {
            GameObject& object = MakeObject(*side, "Fish");
            object.QueryComponent<NetworkView>()->SetViewID(id);
            transforms[side == &server ? 0 : 1] = object.QueryComponent<Transform>();
        }
        Transform& sent = *transforms[owner == &server ? 0 : 1];
        Transform& received = *transforms[owner == &server ? 1 : 0];
        sent.SetLocalPosition(Vector3f(1, 2, 3));
        ASSERT_TRUE(Pump([&] { return received.GetLocalPosition().y == 2.0f; }));
        sent.SetLocalPosition(Vector3f(7, 2, 3));
        ASSERT_TRUE(Pump([&] { return received.GetLocalPosition().x == 7.0f; }));
    }
    EXPECT_GE(proxy.CountSeen("to client 128"), 1);
    EXPECT_GE(proxy.CountSeen("to client 127"), 1);
    EXPECT_GE(proxy.CountSeen("from client 128"), 1);
    EXPECT_GE(proxy.CountSeen("from client 127"), 1);
}

// A relayed client that runs low on view IDs asks through the proxy and gets its batch back
// through it.
TEST_F(RelayProxyTests, ViewIDBatchesTravelThroughTheProxy)
{
    Join(client);
    ViewIDAllocator& allocator = client.GetViewIDAllocator();
    client.AllocateViewID();
    client.AllocateViewID();
    ASSERT_EQ(allocator.GetPendingBatches(), 1);
    ASSERT_TRUE(Pump([&] { return allocator.GetPendingBatches() == 0; }));
    EXPECT_EQ(allocator.CountFree(), 148u);
    EXPECT_EQ(server.FindOwner(NetworkViewID::Allocated(150)), 1);
    EXPECT_EQ(proxy.CountSeen(ServerLine()), 1);
}

// Relayed messages count only from the proxy and only for relayed players: a directly
// connected player may not send them, nor may the proxy speak for that player.
TEST_F(RelayProxyTests, RelayedMessagesFromOthersThanTheProxyAreDropped)
{
    Join(client);
    NetworkManager& direct = MakeManager();
    ProbeCalls directCalls;
    directCalls.RegisterOn(direct);
    ASSERT_EQ(direct.Connect("127.0.0.1", serverPort, 0, ""), kNoError);
    ASSERT_TRUE(Pump([&] { return direct.IsClient(); }));
    const NetKit::SystemAddress relayed = RelayedPlayer().address;
    const NetKit::SystemAddress directAddress = server.GetPlayerAddress(2);
    const NetKit::SystemAddress serverAddress = direct.GetPlayerAddress(0);

    NetKit::BitStream call;
    const NetKit::BitStream arguments = Arguments(9);
    NetKit::RPCMap::Encode(kProbe, &arguments, nullptr, call);
    const std::vector<uint8_t> callBytes(call.GetData(), call.GetData() + call.GetNumberOfBytesUsed());
    // A probe call behind a message id and an address.
    auto wrapped = [&](uint8_t id, const NetKit::SystemAddress& address) {
        NetKit::BitStream message;
        message.Write(id);
        NetKit::WriteSystemAddress(message, address);
        message.WriteBytes(callBytes.data(), callBytes.size());
        return std::vector<uint8_t>(message.GetData(), message.GetData() + message.GetNumberOfBytesUsed());
    };
    TestLogRecorder log;
    struct Case
    {
        const char* name;
        std::function<void()> send;
        const char* logged;
    };
    const std::vector<Case> cases = {
        {"relayed call from a player",
         [&] {
             const std::vector<uint8_t> bytes = wrapped(kProxyRelayedMessage, relayed);
             direct.GetPeer().Send(bytes.data(), bytes.size(), NetKit::kHighPriority, NetKit::kReliableOrdered, 0,
                                   serverAddress, false);
         },
         "Unexpected or malformed relayed message"},
        {"message for a relayed client from a player",
         [&] {
             const std::vector<uint8_t> bytes = wrapped(kProxyServerMessage, relayed);
             direct.GetPeer().Send(bytes.data(), bytes.size(), NetKit::kHighPriority, NetKit::kReliableOrdered, 0,
                                   serverAddress, false);
         },
         "Unhandled message 134"},
        {"proxied call sent straight to the server",
         [&] {
             const std::vector<uint8_t> bytes = wrapped(kProxyClientRPC, serverAddress);
             direct.GetPeer().Send(bytes.data(), bytes.size(), NetKit::kHighPriority, NetKit::kReliableOrdered, 0,
                                   serverAddress, false);
         },
         "Unhandled message 133"},
        {"proxy speaking for a direct player", [&] { proxy.RelayFromClient(directAddress, callBytes); },
         "which is not a proxied player"},
        {"proxy relaying a state update of a direct player",
         [&] {
             proxy.RelayFromClient(directAddress, {kStateUpdate, 0, 0});
         },
         "which is not a proxied player"},
        {"proxy relaying a truncated call",
         [&] {
             proxy.RelayFromClient(relayed, {NetKit::kIDRPC, 9, 'P', 'r', 'o'});
         },
         "Error receiving proxy RPC"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const size_t before = log.CountContaining(c.logged);
        c.send();
        ASSERT_TRUE(Pump([&] { return log.CountContaining(c.logged) > before; }));
    }
    EXPECT_TRUE(serverCalls.calls.empty());
    EXPECT_TRUE(clientCalls.calls.empty());
    EXPECT_TRUE(directCalls.calls.empty());
    EXPECT_EQ(server.GetPlayerCount(), 2);
}
