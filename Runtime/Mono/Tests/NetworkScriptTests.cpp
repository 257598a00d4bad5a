// Remote procedure calls and script state between network managers over loopback, with real
// scripts: typed arguments reach the method on the other peers by mode, buffered calls reach
// a late joiner, a targeted call is relayed between clients, a script's OnSerializeNetworkView
// synchronises its fields, and calls that do not match the declaration are refused on either
// side, relayed ones included; large calls to others are bounded in size and in flight.
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/NetKit/BitStream.h"
#include "Platform/NetKit/Peer.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Tests/TestLogRecorder.h"
#include "Runtime/Input/WorldPlaying.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/Tests/ScriptSceneFixture.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkView.h"

namespace
{
enum Mode : int32_t
{
    kServer = 0,
    kOthers = 1,
    kAll = 2,
    kAllBuffered = 6,
};

// One peer: its manager and its copy of the shared object.
struct Peer
{
    NetworkManager* manager = nullptr;
    GameObject* object = nullptr;
    MonoBehaviour* script = nullptr;
};

class NetworkScriptTests : public ScriptSceneFixture
{
protected:
    void SetUp() override
    {
        ScriptSceneFixture::SetUp();
        m_WasPlaying = IsWorldPlaying();
        SetWorldPlaying(true);
        // Tests hold references to peers while more join.
        peers.reserve(4);
        m_ContextManager = GetManagerContext().m_Managers[ManagerContext::kNetworkManager];
    }

    void TearDown() override
    {
        for (Peer& peer : peers)
            if (peer.object != nullptr)
                DestroyGameObject(peer.object);
        GetManagerContext().m_Managers[ManagerContext::kNetworkManager] = m_ContextManager;
        for (Peer& peer : peers)
            DestroyObjectNow(peer.manager);
        SetWorldPlaying(m_WasPlaying);
        ScriptSceneFixture::TearDown();
    }

    void Use(Peer& peer) { GetManagerContext().m_Managers[ManagerContext::kNetworkManager] = peer.manager; }

    // A server and the clients, each with the object: a network view of one ID and the script.
    void StartGame(int clients, const char* scriptClass = "RPCProbe")
    {
        peers.resize(static_cast<size_t>(clients) + 1);
        for (Peer& peer : peers)
        {
            peer.manager = static_cast<NetworkManager*>(
                Object::Produce(ClassID::NetworkManager, 0, nullptr, kCreateObjectDefault));
            peer.manager->SetSendRate(1000.0f);
        }
        Use(peers[0]);
        ASSERT_EQ(peers[0].manager->InitializeServer(4, 0, false), 0);
        const int port = peers[0].manager->GetLocalPort();
        for (size_t i = 1; i < peers.size(); ++i)
            Join(peers[i], port);
        Use(peers[0]);
        viewID = peers[0].manager->AllocateViewID();
        for (Peer& peer : peers)
            AddObject(peer, scriptClass);
    }

    void Join(Peer& peer, int port)
    {
        if (peer.manager == nullptr)
            peer.manager = static_cast<NetworkManager*>(
                Object::Produce(ClassID::NetworkManager, 0, nullptr, kCreateObjectDefault));
        Use(peer);
        ASSERT_EQ(peer.manager->Connect("127.0.0.1", port, 0, ""), 0);
        ASSERT_TRUE(PumpUntil([&] { return peer.manager->IsClient(); }));
    }

    void AddObject(Peer& peer, const char* scriptClass)
    {
        Use(peer);
        peer.object = MakeGameObject("Tank");
        std::string error;
        ASSERT_NE(AddComponentFromName(*peer.object, "NetworkView", &error), nullptr) << error;
        peer.script = AddScript(*peer.object, scriptClass);
        peer.object->QueryComponent<NetworkView>()->SetViewID(viewID);
    }

    bool PumpUntil(const std::function<bool()>& condition, double seconds = 3.0)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!condition())
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            // The scene's clock is fixed: step it so that state goes out at the send rate.
            clock.AdvanceBy(0.01);
            for (Peer& peer : peers)
            {
                if (peer.manager == nullptr)
                    continue;
                Use(peer);
                peer.manager->ProcessPackets();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    void PumpFor(double seconds)
    {
        PumpUntil([] { return false; }, seconds);
    }

    std::string Received(Peer& peer) { return CallStringOnScript(*peer.script, "Received"); }

    void Call(Peer& peer, const char* method, std::vector<int32_t> values)
    {
        Use(peer);
        std::vector<void*> arguments;
        for (int32_t& value : values)
            arguments.push_back(&value);
        CallOnScript(*peer.script, method, arguments.data(), static_cast<int>(arguments.size()));
    }

    std::vector<Peer> peers;
    NetworkViewID viewID;

private:
    GameManager* m_ContextManager = nullptr;
    bool m_WasPlaying = false;
};
} // namespace

TEST_F(NetworkScriptTests, TypedArgumentsReachTheOtherPeersByMode)
{
    StartGame(2);
    Peer& server = peers[0];
    Peer& first = peers[1];
    Peer& second = peers[2];

    // Others from a client: the server runs it and passes it to the other client only.
    Call(first, "SendEverything", {kOthers});
    const std::string expected = "Everything:7,2.5,coral,1/2/3,1,True,True,from ";
    std::string serverSeen, secondSeen;
    ASSERT_TRUE(PumpUntil([&] {
        serverSeen += Received(server);
        secondSeen += Received(second);
        return !serverSeen.empty() && !secondSeen.empty();
    }));
    EXPECT_EQ(serverSeen, expected + "1;");
    // Passed on by the server, the call comes from the server's connection.
    EXPECT_EQ(secondSeen, expected + "0;");
    EXPECT_EQ(Received(first), "");

    // Server mode runs on the server alone; All from the server runs at home first (sender
    // -1: the own address is not a player) and then everywhere.
    Call(second, "SendPing", {kServer, 3});
    ASSERT_TRUE(PumpUntil([&] { return Received(server) == "Ping:3,from 2;"; }));
    Call(server, "SendPing", {kAll, 4});
    EXPECT_EQ(Received(server), "Ping:4,from -1;");
    std::string firstSeen;
    secondSeen.clear();
    ASSERT_TRUE(PumpUntil([&] {
        firstSeen += Received(first);
        secondSeen += Received(second);
        return !firstSeen.empty() && !secondSeen.empty();
    }));
    EXPECT_EQ(firstSeen, "Ping:4,from 0;");
    EXPECT_EQ(secondSeen, "Ping:4,from 0;");

    // A call to one player: from the first client to the second through the server.
    Call(first, "SendPingTo", {2, 5});
    ASSERT_TRUE(PumpUntil([&] { return Received(second) == "Ping:5,from 0;"; }));
    EXPECT_EQ(Received(server), "");

    // A byte array of length 0 travels too.
    Call(server, "SendBytes", {0});
    ASSERT_TRUE(PumpUntil([&] { return Received(first) == "Bytes:0;"; }));
}

TEST_F(NetworkScriptTests, BufferedCallsReachALateJoiner)
{
    StartGame(0);
    Peer& server = peers[0];
    Call(server, "SendPing", {kAllBuffered, 1});
    Call(server, "SendPing", {kAllBuffered, 2});
    Call(server, "SendPing", {kAll, 3});
    EXPECT_EQ(Received(server), "Ping:1,from -1;Ping:2,from -1;Ping:3,from -1;");
    ASSERT_EQ(server.manager->GetRPCBuffer().size(), 2u);

    // The buffer goes out with the welcome: a player whose view does not exist yet drops the
    // calls with their error.
    peers.emplace_back();
    {
        TestLogRecorder log;
        Join(peers[1], server.manager->GetLocalPort());
        ASSERT_TRUE(PumpUntil([&] { return log.CountContaining("because the networkView") == 2; }));
    }
    AddObject(peers[1], "RPCProbe");
    EXPECT_EQ(Received(peers[1]), "");
    // A player whose view exists when it joins gets them in order.
    peers.emplace_back();
    Peer& late = peers[2];
    late.manager =
        static_cast<NetworkManager*>(Object::Produce(ClassID::NetworkManager, 0, nullptr, kCreateObjectDefault));
    AddObject(late, "RPCProbe");
    Use(late);
    ASSERT_EQ(late.manager->Connect("127.0.0.1", server.manager->GetLocalPort(), 0, ""), 0);
    ASSERT_TRUE(PumpUntil([&] { return Received(late) == "Ping:1,from 0;Ping:2,from 0;"; }));
}

TEST_F(NetworkScriptTests, ScriptStateFollowsItsOwner)
{
    StartGame(1, "StateProbe");
    Peer& server = peers[0];
    Peer& client = peers[1];
    for (Peer& peer : peers)
    {
        Use(peer);
        NetworkView* view = peer.object->QueryComponent<NetworkView>();
        view->SetObserved(peer.script);
    }
    Call(server, "Set", {12});
    ASSERT_TRUE(PumpUntil([&] { return CallStringOnScript(*client.script, "State") == "12,12,hp12,True"; }));
    Call(server, "Set", {0});
    ASSERT_TRUE(PumpUntil([&] { return CallStringOnScript(*client.script, "State") == "0,0,hp0,False"; }));
}

TEST_F(NetworkScriptTests, CallsThatDoNotMatchTheDeclarationAreRefused)
{
    StartGame(1);
    Peer& server = peers[0];
    Peer& client = peers[1];
    {
        TestLogRecorder log;
        Call(client, "SendMistakes", {});
        EXPECT_EQ(log.CountContaining("parameter 1 didn't match the RPC declaration"), 1u);
        EXPECT_EQ(log.CountContaining("doesn't match the rpc declaration. Expected 2 but got 0"), 1u);
        EXPECT_EQ(log.CountContaining("parameter 0 didn't match the RPC declaration. Expected 'System.Int32' but got "
                                      "'System.String'"),
                  1u);
        EXPECT_EQ(log.CountContaining("does not have the RPC attribute"), 1u);
        EXPECT_EQ(log.CountContaining("RPC call failed because the function 'Missing' does not exist"), 1u);
    }

    // The peer's stream is checked on arrival: too short for the declaration, for a view that
    // does not exist, and a relay request sent to a client.
    auto header = [](const NetworkViewID& id, int mode) {
        NetKit::BitStream stream;
        id.Write(stream);
        const uint8_t bits = static_cast<uint8_t>(mode);
        stream.WriteBits(&bits, 3);
        return stream;
    };
    NetKit::BitStream shortPing = header(viewID, kServer);
    shortPing.Write(static_cast<uint8_t>(1));
    NetKit::BitStream unknownView = header(NetworkViewID::Allocated(4000), kServer);
    unknownView.Write(static_cast<int32_t>(1));
    NetKit::BitStream relay = header(viewID, 3);
    relay.Write1();
    relay.Write(static_cast<int32_t>(1));
    NetKit::BitStream hugeArray = header(viewID, kServer);
    hugeArray.Write(static_cast<int32_t>(1 << 30));
    struct Case
    {
        Peer* from;
        Peer* to;
        const char* name;
        NetKit::BitStream* stream;
        const char* expected;
    };
    const Case cases[] = {
        {&client, &server, "Ping", &shortPing, "its arguments do not match the declaration of 'Ping'"},
        {&client, &server, "Ping", &unknownView, "because the networkView 'AllocatedID: 4000' doesn't exist"},
        {&server, &client, "Ping", &relay, "Refused relayed RPC 'Ping'"},
        {&client, &server, "Bytes", &hugeArray, "its arguments do not match the declaration of 'Bytes'"},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.expected);
        TestLogRecorder log;
        const NetKit::SystemAddress target =
            test.to == &server ? client.manager->GetPlayerAddress(0) : server.manager->GetPlayerAddress(1);
        ASSERT_TRUE(test.from->manager->GetPeer().RPC(test.name, test.stream, NetKit::kHighPriority,
                                                      NetKit::kReliableOrdered, 0, target, false, nullptr));
        ASSERT_TRUE(PumpUntil([&] { return log.CountContaining(test.expected) == 1; }));
        EXPECT_EQ(Received(*test.to), "");
    }
}

// The server checks a call against the method it holds before it passes it on or buffers
// it: a buffered call too short for the method's arguments, or with bytes after them, reaches
// neither the other players nor the buffer, so a later joiner never gets it either.
TEST_F(NetworkScriptTests, CallsThatDoNotFitTheServersMethodAreNeitherRelayedNorBuffered)
{
    StartGame(2);
    Peer& server = peers[0];
    Peer& hostile = peers[1];
    Peer& other = peers[2];
    auto ping = [&](int mode, int extraBytes, bool whole) {
        NetKit::BitStream stream;
        viewID.Write(stream);
        const uint8_t bits = static_cast<uint8_t>(mode);
        stream.WriteBits(&bits, 3);
        if (whole)
            stream.Write(static_cast<int32_t>(9));
        else
            stream.Write(static_cast<int16_t>(9));
        const std::vector<uint8_t> padding(static_cast<size_t>(extraBytes), 0);
        stream.WriteBytes(padding.data(), padding.size());
        return stream;
    };
    const NetKit::SystemAddress serverAddress = hostile.manager->GetPlayerAddress(0);
    for (NetKit::BitStream stream :
         {ping(kAllBuffered, 1000, true), ping(kAllBuffered, 0, false), ping(kOthers, 1, true)})
    {
        TestLogRecorder log;
        ASSERT_TRUE(hostile.manager->GetPeer().RPC("Ping", &stream, NetKit::kHighPriority, NetKit::kReliableOrdered, 0,
                                                   serverAddress, false, nullptr));
        ASSERT_TRUE(PumpUntil([&] { return log.CountContaining("its arguments do not match the declaration") == 1; }));
    }
    PumpFor(0.2);
    EXPECT_TRUE(server.manager->GetRPCBuffer().empty());
    EXPECT_EQ(Received(server), "");
    EXPECT_EQ(Received(other), "");

    // The same call that fits is run, passed on and buffered.
    NetKit::BitStream fits = ping(kAllBuffered, 0, true);
    ASSERT_TRUE(hostile.manager->GetPeer().RPC("Ping", &fits, NetKit::kHighPriority, NetKit::kReliableOrdered, 0,
                                               serverAddress, false, nullptr));
    ASSERT_TRUE(PumpUntil([&] { return Received(other) == "Ping:9,from 0;"; }));
    EXPECT_EQ(Received(server), "Ping:9,from 1;");
    EXPECT_EQ(server.manager->GetRPCBuffer().size(), 1u);

    peers.emplace_back();
    Peer& late = peers.back();
    late.manager =
        static_cast<NetworkManager*>(Object::Produce(ClassID::NetworkManager, 0, nullptr, kCreateObjectDefault));
    AddObject(late, "RPCProbe");
    Use(late);
    ASSERT_EQ(late.manager->Connect("127.0.0.1", server.manager->GetLocalPort(), 0, ""), 0);
    ASSERT_TRUE(PumpUntil([&] { return Received(late) == "Ping:9,from 0;"; }));
    PumpFor(0.2);
    EXPECT_EQ(Received(late), "");
}

// A call addressed to one player through the server is checked against the server's method
// before it is passed on, as a broadcast one is: with bytes after its arguments, made of junk,
// or for a view the server lacks, it reaches nobody; the same call that fits does.
TEST_F(NetworkScriptTests, RelayedCallsThatDoNotFitTheMethodReachNobody)
{
    StartGame(2);
    Peer& server = peers[0];
    Peer& hostile = peers[1];
    Peer& victim = peers[2];
    const auto relayed = [&](const NetworkViewID& id) {
        NetKit::BitStream stream;
        id.Write(stream);
        const uint8_t mode = 3;
        stream.WriteBits(&mode, 3);
        stream.Write1();
        stream.Write(victim.manager->GetPlayerID());
        return stream;
    };
    NetKit::BitStream trailing = relayed(viewID);
    trailing.Write(static_cast<int32_t>(42));
    const std::vector<uint8_t> junk(1000, 0xA5);
    trailing.WriteBytes(junk.data(), junk.size());
    NetKit::BitStream madeOfJunk = relayed(viewID);
    madeOfJunk.WriteBytes(junk.data(), 64);
    NetKit::BitStream unknownView = relayed(NetworkViewID::Allocated(4000));
    unknownView.Write(static_cast<int32_t>(42));
    struct Case
    {
        NetKit::BitStream* stream;
        const char* expected;
    };
    const Case cases[] = {
        {&trailing, "its arguments do not match the declaration of 'Ping'"},
        {&madeOfJunk, "its arguments do not match the declaration of 'Ping'"},
        {&unknownView, "the networkView 'AllocatedID: 4000' doesn't exist"},
    };
    const NetKit::SystemAddress serverAddress = hostile.manager->GetPlayerAddress(0);
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.expected);
        TestLogRecorder log;
        ASSERT_TRUE(hostile.manager->GetPeer().RPC("Ping", test.stream, NetKit::kHighPriority, NetKit::kReliableOrdered,
                                                   0, serverAddress, false, nullptr));
        ASSERT_TRUE(PumpUntil([&] { return log.CountContaining(test.expected) == 1; }));
    }
    NetKit::BitStream fits = relayed(viewID);
    fits.Write(static_cast<int32_t>(42));
    ASSERT_TRUE(hostile.manager->GetPeer().RPC("Ping", &fits, NetKit::kHighPriority, NetKit::kReliableOrdered, 0,
                                               serverAddress, false, nullptr));
    ASSERT_TRUE(PumpUntil([&] { return Received(victim) == "Ping:42,from 0;"; }));
    PumpFor(0.2);
    EXPECT_EQ(Received(victim), "");
    EXPECT_EQ(Received(server), "");
}

// Large calls to others: one larger than a call passed on may be is run nowhere, and while
// the receivers do not take what the server passes on, one sender's calls in flight stay
// under their bound; the rest are refused, the server's memory stays bounded, and what the
// receiver takes later fits its method.
TEST_F(NetworkScriptTests, LargeCallsToOthersAreBoundedInSizeAndInFlight)
{
    StartGame(2);
    Peer& server = peers[0];
    Peer& hostile = peers[1];
    Peer& victim = peers[2];
    const auto resident = [] {
        std::ifstream status("/proc/self/status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind("VmRSS:", 0) == 0)
                return static_cast<size_t>(std::strtoull(line.c_str() + 6, nullptr, 10));
        return size_t{0};
    };
    {
        TestLogRecorder log;
        Call(hostile, "SendBytes", {static_cast<int32_t>(NetworkManager::kMaxRelayedCallBytes) * 4});
        ASSERT_TRUE(
            PumpUntil([&] { return log.CountContaining("more than the 65536 a call passed on may have") == 1; }));
        EXPECT_EQ(Received(server), "");
    }
    // The victim takes nothing for a while: the server's copies for it stay in flight.
    const size_t before = resident();
    const int32_t large = static_cast<int32_t>(NetworkManager::kMaxRelayedCallBytes) - 1024;
    constexpr int kCalls = 40;
    const int passable = static_cast<int>(NetworkManager::kMaxRelayedBytesInFlight / static_cast<size_t>(large));
    TestLogRecorder log;
    for (int i = 0; i < kCalls; ++i)
        Call(hostile, "SendBytes", {large});
    size_t most = before;
    // Generous: the loop ends as soon as the refusals are in, and a sanitizer build on a busy
    // machine needs many seconds for the forty calls.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (log.CountContaining("are still on their way through the server") < static_cast<size_t>(kCalls - passable) &&
           std::chrono::steady_clock::now() < deadline)
    {
        for (Peer* peer : {&server, &hostile})
        {
            Use(*peer);
            peer->manager->ProcessPackets();
        }
        most = std::max(most, resident());
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const size_t refused = log.CountContaining("are still on their way through the server");
    EXPECT_GE(refused, static_cast<size_t>(kCalls - passable));
    EXPECT_LE(server.manager->GetPeer().GetBytesInFlightFor(server.manager->GetPlayerAddress(1)),
              NetworkManager::kMaxRelayedBytesInFlight);
    EXPECT_LT(most - before, 64u * 1024);
    // What was passed on reaches the victim once it takes it; the server ran every call it got.
    const std::string expected = "Bytes:" + std::to_string(large) + ";";
    std::string seen;
    ASSERT_TRUE(PumpUntil(
        [&] {
            seen += Received(victim);
            return seen.size() >= (kCalls - refused) * expected.size();
        },
        30.0));
    PumpFor(0.2);
    seen += Received(victim);
    std::string all;
    for (size_t i = 0; i < kCalls - refused; ++i)
        all += expected;
    EXPECT_EQ(seen, all);
    EXPECT_EQ(Received(server), all);
    EXPECT_TRUE(PumpUntil(
        [&] { return server.manager->GetPeer().GetBytesInFlightFor(server.manager->GetPlayerAddress(1)) == 0; }));
}
