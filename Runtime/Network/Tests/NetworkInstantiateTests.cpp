// Network instantiation, destruction and the RPC buffer over loopback: clones appear on every
// peer with the same view IDs, late joiners get them from the buffer, buffered calls are
// removed on request, clients refill their view IDs, and malformed or unauthorised internal
// calls from a peer are refused, as are view IDs it may not hand out, removals of others'
// calls, destroys from anyone but the server, and calls and batches past their bounds.
#include "Platform/NetKit/BitStream.h"
#include "Platform/NetKit/MessageIdentifiers.h"
#include "Platform/NetKit/Peer.h"
#include "Runtime/BaseClasses/Tests/TestLogRecorder.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Network/DeltaBitPacker.h"
#include "Runtime/Network/NetworkEnums.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/Tests/NetworkTestWorld.h"
#include "Runtime/Network/Tests/TestServicePeer.h"

#include <cmath>
#include <functional>
#include <limits>

namespace
{
const GUID kSharkGUID{{1, 2, 3, 4}};
const GUID kMinnowGUID{{5, 6, 7, 8}};

// An instantiation stream as a peer would send it, with the count of view IDs it claims
// and the IDs it carries (which may be fewer).
NetKit::BitStream Instantiation(const GUID& guid, int componentIndex, int32_t count,
                                std::vector<NetworkViewID> ids = {})
{
    NetKit::BitStream stream;
    DeltaBitPacker packer(stream, false);
    int32_t group = 0;
    packer.SerializeInt(group);
    for (uint32_t word : guid.data)
    {
        int32_t value = static_cast<int32_t>(word);
        packer.SerializeInt(value);
    }
    char index = static_cast<char>(componentIndex);
    packer.SerializeChar(index);
    float position[3] = {}, rotation[4] = {0, 0, 0, 1};
    packer.SerializeVector3(position, 0.0f);
    packer.SerializeQuaternion(rotation, 0.0f);
    packer.SerializeInt(count);
    for (NetworkViewID& id : ids)
        packer.SerializeViewID(id);
    return stream;
}

// A player that speaks the handshake over a kit peer of its own, from a loopback address of
// its choosing: a hostile client that leaves and joins again at will.
struct RawPlayer
{
    using Pump = std::function<bool(const std::function<bool()>&)>;

    explicit RawPlayer(const char* ip) : ip(ip) {}

    void Poll()
    {
        while (std::unique_ptr<NetKit::Packet> packet = peer.Receive())
            received.push_back(std::move(packet));
    }
    // Connects, asks to join, and reads the welcome; false when any of it fails.
    bool Join(uint16_t port, const Pump& pump)
    {
        peer.Shutdown(0);
        received.clear();
        batches.clear();
        NetKit::SocketDescriptor socket;
        socket.hostAddress = ip;
        if (peer.Startup(2, 1, socket, 0) != NetKit::StartupResult::kStarted ||
            !peer.Connect("127.0.0.1", port, nullptr, 0))
            return false;
        if (!pump([&] {
                Poll();
                return !received.empty() && received.back()->data[0] == NetKit::kIDConnectionRequestAccepted;
            }))
            return false;
        server = received.back()->systemAddress;
        NetKit::BitStream request;
        request.Write(static_cast<uint8_t>(kClientInitRequest));
        request.Write(int32_t{1});
        peer.Send(request, NetKit::kHighPriority, NetKit::kReliableOrdered, 0, server, false);
        return pump([&] {
            Poll();
            for (const auto& packet : received)
                if (packet->data[0] == kClientInitReply)
                    return ReadWelcome(*packet);
            return false;
        });
    }
    bool ReadWelcome(const NetKit::Packet& packet)
    {
        NetKit::BitStream welcome(packet.data.data(), packet.GetLength());
        int32_t version = 0, serverID = 0, batchSize = 0, count = 0;
        welcome.IgnoreBits(8);
        if (!welcome.Read(version) || !welcome.Read(serverID) || !welcome.Read(playerID) || !welcome.Read(batchSize) ||
            !welcome.Read(count))
            return false;
        for (int32_t i = 0, batch = 0; i < count && welcome.Read(batch); ++i)
            batches.push_back(batch);
        return true;
    }
    void Call(const char* name, const NetKit::BitStream& stream)
    {
        peer.RPC(name, &stream, NetKit::kHighPriority, NetKit::kReliableOrdered, 0, server, false, nullptr);
    }
    // The batches that arrived in answer to requests, kNoViewIDBatch for a refused one.
    std::vector<int32_t> AnsweredBatches()
    {
        struct Seen
        {
            std::vector<int32_t> batches;
        } seen;
        NetKit::Peer reader;
        reader.RegisterAsRemoteProcedureCall(
            "__RPCReceiveViewIDBatch",
            [](NetKit::RPCParameters* p) {
                NetKit::BitStream stream(p->input, (p->numberOfBitsOfData + 7) / 8);
                int32_t batch = 0;
                if (stream.Read(batch))
                    static_cast<Seen*>(p->userData)->batches.push_back(batch);
            },
            &seen);
        for (const auto& packet : received)
            if (packet->data[0] == NetKit::kIDRPC)
                reader.HandleRPCPacket(packet->data.data(), packet->GetLength(), server);
        return seen.batches;
    }

    std::string ip;
    NetKit::Peer peer;
    NetKit::SystemAddress server;
    int32_t playerID = -1;
    std::vector<int32_t> batches;
    std::vector<std::unique_ptr<NetKit::Packet>> received;
};

class NetworkInstantiateTests : public NetworkTestWorld
{
protected:
    // A prefab with a view on its root and one on a child, and one with a single view; kept
    // inactive so that their own views stay out of the managers.
    void SetUp() override
    {
        NetworkTestWorld::SetUp();
        shark = &MakeObject(server, "Shark");
        GameObject& fin = MakeObject(server, "Fin");
        fin.QueryComponent<Transform>()->SetParent(shark->QueryComponent<Transform>());
        minnow = &MakeObject(server, "Minnow");
        for (GameObject* prefab : {&fin, shark, minnow})
            prefab->Deactivate(kNormalDeactivate);
    }

    void RegisterPrefabs(NetworkManager& manager, GameObject* sharkPrefab)
    {
        manager.GetAssetToPrefab()[kSharkGUID] = PPtr<GameObject>(sharkPrefab);
        manager.GetAssetToPrefab()[kMinnowGUID] = PPtr<GameObject>(minnow);
        manager.PostLoadAwake(kAwakeDefault);
    }

    NetworkManager& Join(uint16_t port)
    {
        NetworkManager& client = MakeManager();
        RegisterPrefabs(client, shark);
        EXPECT_EQ(client.Connect("127.0.0.1", port, 0, ""), 0);
        EXPECT_TRUE(PumpUntil([&] { return client.IsClient(); }));
        return client;
    }

    uint16_t Start(int connections = 4)
    {
        RegisterPrefabs(server, shark);
        return StartServer(server, connections);
    }

    // The view of the ID on the manager's side, without the lookup's complaint on a miss (the
    // quiet recorder ends any recorder of the caller).
    static NetworkView* Find(NetworkManager& manager, const NetworkViewID& id)
    {
        TestLogRecorder quiet;
        return manager.ViewIDToNetworkView(id);
    }

    bool PumpUntilFound(NetworkManager& manager, const NetworkViewID& id)
    {
        return PumpUntil([&] { return Find(manager, id) != nullptr; });
    }

    GameObject* Instantiate(NetworkManager& side, Object* prefab)
    {
        Use(side);
        Object* clone = side.Instantiate(prefab, Vector3f(1, 2, 3), Quaternionf(0, 0, 0, 1), 0);
        Track(clone);
        if (auto* component = dynamic_pptr_cast<Component*>(clone))
            return component->GetGameObjectPtr();
        return dynamic_pptr_cast<GameObject*>(clone);
    }

    // A kit call from the client's own peer to its server, as a hostile client would send it.
    static void SendToServer(NetworkManager& client, const char* name, const NetKit::BitStream& stream)
    {
        ASSERT_TRUE(client.GetPeer().RPC(name, &stream, NetKit::kHighPriority, NetKit::kReliableOrdered, 0,
                                         client.GetPlayerAddress(0), false, nullptr));
    }

    RawPlayer::Pump Pump(double seconds = 5.0)
    {
        return [this, seconds](const std::function<bool()>& condition) { return PumpUntil(condition, seconds); };
    }

    NetworkManager& server = MakeManager();
    GameObject* shark = nullptr;
    GameObject* minnow = nullptr;
};
} // namespace

TEST_F(NetworkInstantiateTests, ClonesReachEveryPeerAndLateJoiners)
{
    const uint16_t port = Start();
    NetworkManager& first = Join(port);

    // The server's clone: IDs 1 and 2 from its own batch, in hierarchy order.
    GameObject* clone = Instantiate(server, shark);
    ASSERT_NE(clone, nullptr);
    EXPECT_TRUE(clone->IsActive());
    EXPECT_EQ(clone->QueryComponent<NetworkView>()->GetViewID(), NetworkViewID::Allocated(1));
    EXPECT_EQ(clone->QueryComponent<Transform>()->GetPosition().y, 2.0f);
    ASSERT_TRUE(PumpUntilFound(first, NetworkViewID::Allocated(2)));
    NetworkView* remote = Find(first, NetworkViewID::Allocated(1));
    Track(remote->GetGameObjectPtr());
    EXPECT_EQ(remote->GetGameObject().QueryComponent<Transform>()->GetChildrenCount(), 1);
    EXPECT_FALSE(remote->HasOwnerAddress());

    // A client instantiates from a component: the clone is that component's copy, with the
    // client's IDs, and the server passes it on and buffers it with the client as sender.
    Use(first);
    Object* component =
        first.Instantiate(minnow->QueryComponent<NetworkView>(), Vector3f(), Quaternionf(0, 0, 0, 1), 0);
    ASSERT_NE(dynamic_pptr_cast<NetworkView*>(component), nullptr);
    Track(static_cast<NetworkView*>(component)->GetGameObjectPtr());
    EXPECT_EQ(static_cast<NetworkView*>(component)->GetViewID(), NetworkViewID::Allocated(50));
    ASSERT_TRUE(PumpUntilFound(server, NetworkViewID::Allocated(50)));
    Track(Find(server, NetworkViewID::Allocated(50))->GetGameObjectPtr());
    ASSERT_EQ(server.GetRPCBuffer().size(), 2u);
    EXPECT_EQ(server.GetRPCBuffer().front().sender, 0);
    EXPECT_EQ(server.GetRPCBuffer().back().sender, 1);
    EXPECT_EQ(server.GetRPCBuffer().back().name, "__RPCNetworkInstantiate");

    // A player that joins later gets both from the buffer, in order.
    NetworkManager& late = Join(port);
    ASSERT_TRUE(PumpUntilFound(late, NetworkViewID::Allocated(50)));
    ASSERT_NE(Find(late, NetworkViewID::Allocated(1)), nullptr);
    Track(Find(late, NetworkViewID::Allocated(1))->GetGameObjectPtr());
    Track(Find(late, NetworkViewID::Allocated(50))->GetGameObjectPtr());

    // Destroying the client's object removes it everywhere; its buffered call goes on request.
    Use(first);
    first.Destroy(NetworkViewID::Allocated(50));
    EXPECT_EQ(Find(first, NetworkViewID::Allocated(50)), nullptr);
    ASSERT_TRUE(PumpUntil([&] {
        return Find(server, NetworkViewID::Allocated(50)) == nullptr &&
               Find(late, NetworkViewID::Allocated(50)) == nullptr;
    }));
    first.RemoveRPCs(1, NetworkViewID(), ~0u);
    ASSERT_TRUE(PumpUntil([&] { return server.GetRPCBuffer().size() == 1; }));
    EXPECT_EQ(server.GetRPCBuffer().front().sender, 0);
    server.RemoveRPCs(0, NetworkViewID(), 1u << 3);
    EXPECT_EQ(server.GetRPCBuffer().size(), 1u);
    server.RemoveRPCs(-1, NetworkViewID(), 1u);
    EXPECT_TRUE(server.GetRPCBuffer().empty());

    // A client may destroy only its own players' objects; the server's go everywhere.
    {
        TestLogRecorder log;
        Use(first);
        first.DestroyPlayerObjects(0);
        EXPECT_EQ(log.CountContaining("A client can only destroy his own player objects, 0 is a remote player"), 1u);
    }
    Use(server);
    server.DestroyPlayerObjects(0);
    EXPECT_EQ(Find(server, NetworkViewID::Allocated(1)), nullptr);
    ASSERT_TRUE(PumpUntil([&] {
        return Find(first, NetworkViewID::Allocated(1)) == nullptr &&
               Find(late, NetworkViewID::Allocated(2)) == nullptr;
    }));
    TestLogRecorder log;
    Use(server);
    server.DestroyPlayerObjects(0);
    EXPECT_EQ(log.CountContaining("No objects for the given player ID were deleted 0"), 1u);
}

TEST_F(NetworkInstantiateTests, FailuresAndAPrefabWithFewerViews)
{
    TestLogRecorder log;
    EXPECT_EQ(server.Instantiate(shark, Vector3f(), Quaternionf(0, 0, 0, 1), 0), nullptr);
    EXPECT_EQ(log.CountContaining("Failed Network.Instantiate because we are not connected."), 1u);

    const uint16_t port = Start();
    // This client's prefab for the shark's GUID has one view, not two.
    NetworkManager& client = MakeManager();
    RegisterPrefabs(client, minnow);
    ASSERT_EQ(client.Connect("127.0.0.1", port, 0, ""), 0);
    ASSERT_TRUE(PumpUntil([&] { return client.IsClient(); }));

    GameObject& stranger = MakeObject(server, "Stranger", false);
    EXPECT_EQ(server.Instantiate(&stranger, Vector3f(), Quaternionf(0, 0, 0, 1), 0), nullptr);
    EXPECT_EQ(log.CountContaining("must be a prefab in the project view."), 1u);

    Instantiate(server, shark);
    ASSERT_TRUE(PumpUntil(
        [&] { return log.CountContaining("received non-matching number of view id's as contained in prefab") == 1; }));
    ASSERT_NE(Find(client, NetworkViewID::Allocated(1)), nullptr);
    Track(Find(client, NetworkViewID::Allocated(1))->GetGameObjectPtr());
}

// Running out of view IDs is an error at every log level, the quiet one included.
TEST_F(NetworkInstantiateTests, RunningOutOfViewIDsIsLoggedAtEveryLevel)
{
    NetworkManager& idle = MakeManager();
    Use(idle);
    for (int level : {-1, 0, 2})
    {
        idle.SetDebugLevel(level);
        TestLogRecorder log;
        EXPECT_TRUE(idle.AllocateViewID().IsUnassigned()) << level;
        EXPECT_EQ(log.CountContaining("Failed to allocate view id because no NetworkView's were available"), 1u)
            << level;
    }
}

TEST_F(NetworkInstantiateTests, ClientsRequestViewIDBatchesAsTheyRunLow)
{
    const uint16_t port = Start();
    NetworkManager& client = Join(port);
    ViewIDAllocator& allocator = client.GetViewIDAllocator();
    EXPECT_EQ(client.AllocateViewID(), NetworkViewID::Allocated(50));
    EXPECT_EQ(allocator.GetPendingBatches(), 0);
    // 99 free: one batch is asked for, and arrives as batch 3 (the server holds 0, the welcome 1 and 2).
    EXPECT_EQ(client.AllocateViewID(), NetworkViewID::Allocated(51));
    EXPECT_EQ(allocator.GetPendingBatches(), 1);
    ASSERT_TRUE(PumpUntil([&] { return allocator.GetPendingBatches() == 0; }));
    EXPECT_EQ(allocator.CountFree(), 148u);
    EXPECT_EQ(server.FindOwner(NetworkViewID::Allocated(150)), 1);
    EXPECT_TRUE(client.IsViewIDMine(NetworkViewID::Allocated(199)));
}

// A client sends internal calls that it may not make or that do not fit; the server's
// objects and buffer stay as they were and nothing crashes.
TEST_F(NetworkInstantiateTests, MalformedAndUnauthorisedInternalCallsAreRefused)
{
    const uint16_t port = Start();
    NetworkManager& client = Join(port);
    GameObject* clone = Instantiate(server, shark);
    ASSERT_NE(clone, nullptr);
    ASSERT_TRUE(PumpUntilFound(client, NetworkViewID::Allocated(1)));
    Track(Find(client, NetworkViewID::Allocated(1))->GetGameObjectPtr());

    const auto instantiation = [](const GUID& guid, int componentIndex, int32_t count) {
        return Instantiation(guid, componentIndex, count);
    };
    NetKit::BitStream truncated;
    truncated.Write(static_cast<uint8_t>(7));
    NetKit::BitStream destroyServerObject;
    NetworkViewID::Allocated(1).Write(destroyServerObject);
    NetKit::BitStream batch;
    batch.Write(static_cast<int32_t>(9));
    struct Call
    {
        const char* name;
        NetKit::BitStream stream;
        const char* expected;
    };
    const Call calls[] = {
        {"__RPCNetworkInstantiate", instantiation(kSharkGUID, 255, 1 << 30), "Malformed Network.Instantiate"},
        {"__RPCNetworkInstantiate", instantiation(GUID{{9, 9, 9, 9}}, 255, 0), "the asset couldn't be found"},
        {"__RPCNetworkInstantiate", instantiation(kSharkGUID, 200, 0), "component index is out of bounds"},
        {"__RPCNetworkInstantiate", truncated, "Malformed Network.Instantiate"},
        {"__RPCNetworkDestroy", destroyServerObject, "which does not own it, was ignored"},
        {"__RPCNetworkDestroy", truncated, "Malformed Network.Destroy"},
        {"__RPCReceiveViewIDBatch", batch, "Failed receiving RPC batch index"},
        {"NotAnRPCOfThisGame", batch, "not registered"},
    };
    const NetKit::SystemAddress serverAddress = client.GetPlayerAddress(0);
    for (const Call& call : calls)
    {
        SCOPED_TRACE(call.expected);
        TestLogRecorder log;
        ASSERT_TRUE(client.GetPeer().RPC(call.name, &call.stream, NetKit::kHighPriority, NetKit::kReliableOrdered, 0,
                                         serverAddress, false, nullptr));
        ASSERT_TRUE(PumpUntil([&] { return log.CountContaining(call.expected) == 1; }));
    }
    // RPC packets cut short in the kit's own header.
    const std::vector<std::vector<uint8_t>> packets = {
        {11},
        {11, 0},
        {11, 200, 'a'},
        {11, 3, 'a', 'b', 'c', 0, 0},
        {11, 3, 'a', 'b', 'c', 0, 0, 0, 64, 1},
        {27, 0, 0, 0, 0, 0, 0, 0, 1, 11, 1},
    };
    TestLogRecorder log;
    for (const std::vector<uint8_t>& packet : packets)
        client.GetPeer().Send(packet.data(), packet.size(), NetKit::kHighPriority, NetKit::kReliableOrdered, 0,
                              serverAddress, false);
    ASSERT_TRUE(PumpUntil([&] { return log.CountContaining("Remote procedure call") == packets.size(); }));
    EXPECT_NE(InstanceIDToObject(clone->GetInstanceID()), nullptr);
    // Well-formed calls for an unknown asset or component are still passed on and buffered;
    // the malformed ones are not.
    EXPECT_EQ(server.GetRPCBuffer().size(), 3u);
    EXPECT_EQ(server.GetPlayerCount(), 1);
}

// A client instantiates with view IDs that are not its to hand out: another player's, the
// server's, a scene's, one never handed out, one in use, one twice. Nothing is cloned,
// passed on or buffered; the client's own IDs still work.
TEST_F(NetworkInstantiateTests, InstantiationWithViewIDsTheSenderDoesNotOwnIsRefused)
{
    const uint16_t port = Start();
    NetworkManager& hostile = Join(port);
    NetworkManager& other = Join(port);
    // The server holds batch 0, the hostile client 1 and 2 (IDs 50 to 149), the other 3 and 4.
    GameObject* serverObject = Instantiate(server, minnow);
    ASSERT_NE(serverObject, nullptr);
    ASSERT_TRUE(PumpUntilFound(hostile, NetworkViewID::Allocated(1)));
    Track(Find(hostile, NetworkViewID::Allocated(1))->GetGameObjectPtr());
    ASSERT_TRUE(PumpUntilFound(other, NetworkViewID::Allocated(1)));
    Track(Find(other, NetworkViewID::Allocated(1))->GetGameObjectPtr());
    const size_t buffered = server.GetRPCBuffer().size();

    struct Case
    {
        const char* name;
        std::vector<NetworkViewID> ids;
    };
    const Case cases[] = {
        {"another player's", {NetworkViewID::Allocated(160)}},
        {"the server's", {NetworkViewID::Allocated(2)}},
        {"in use", {NetworkViewID::Allocated(1)}},
        {"a scene's", {NetworkViewID::Scene(1, 0)}},
        {"never handed out", {NetworkViewID::Allocated(5000)}},
        {"unassigned", {NetworkViewID()}},
        {"twice", {NetworkViewID::Allocated(60), NetworkViewID::Allocated(60)}},
        {"own then another's", {NetworkViewID::Allocated(61), NetworkViewID::Allocated(160)}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        TestLogRecorder log;
        SendToServer(hostile, "__RPCNetworkInstantiate",
                     Instantiation(kSharkGUID, 255, static_cast<int32_t>(test.ids.size()), test.ids));
        ASSERT_TRUE(PumpUntil([&] { return log.CountContaining("is not one that player 1 may hand out") == 1; }));
        EXPECT_EQ(server.GetRPCBuffer().size(), buffered);
        EXPECT_EQ(log.CountContaining("non-matching number of view id's"), 0u);
    }
    EXPECT_EQ(Find(server, NetworkViewID::Allocated(160)), nullptr);
    EXPECT_EQ(Find(server, NetworkViewID::Allocated(60)), nullptr);
    EXPECT_EQ(Find(other, NetworkViewID::Allocated(60)), nullptr);
    EXPECT_NE(InstanceIDToObject(serverObject->GetInstanceID()), nullptr);

    // With its own IDs the same call is cloned everywhere and buffered.
    SendToServer(hostile, "__RPCNetworkInstantiate",
                 Instantiation(kSharkGUID, 255, 2, {NetworkViewID::Allocated(60), NetworkViewID::Allocated(61)}));
    ASSERT_TRUE(PumpUntilFound(other, NetworkViewID::Allocated(61)));
    Track(Find(other, NetworkViewID::Allocated(61))->GetGameObjectPtr());
    ASSERT_NE(Find(server, NetworkViewID::Allocated(61)), nullptr);
    Track(Find(server, NetworkViewID::Allocated(61))->GetGameObjectPtr());
    EXPECT_EQ(server.GetRPCBuffer().size(), buffered + 1);

    // The server passes on only what it checked; a client also refuses IDs of its own batches.
    TestLogRecorder log;
    NetKit::BitStream stream = Instantiation(kMinnowGUID, 255, 1, {NetworkViewID::Allocated(170)});
    Use(server);
    server.BroadcastRPC("__RPCNetworkInstantiate", stream, NetKit::kHighPriority, NetKit::kUnassignedSystemAddress,
                        nullptr, 0);
    ASSERT_TRUE(PumpUntil([&] { return log.CountContaining("is not one that player 0 may hand out") == 1; }));
    EXPECT_EQ(Find(other, NetworkViewID::Allocated(170)), nullptr);
    ASSERT_NE(Find(hostile, NetworkViewID::Allocated(170)), nullptr);
    Track(Find(hostile, NetworkViewID::Allocated(170))->GetGameObjectPtr());
}

// A client may remove only its own buffered calls: "every player" means itself, and a
// request for another player's calls is refused.
TEST_F(NetworkInstantiateTests, AClientRemovesOnlyItsOwnBufferedCalls)
{
    const uint16_t port = Start();
    NetworkManager& client = Join(port);
    NetworkManager& other = Join(port);
    NetKit::BitStream call;
    call.Write(int32_t{1});
    for (int sender : {0, 1, 2, 1})
        server.AddRPCToBuffer("Probe", sender, NetworkViewID(), 0, call);

    TestLogRecorder log;
    Use(client);
    client.RemoveRPCs(0, NetworkViewID(), ~0u);
    client.RemoveRPCs(2, NetworkViewID(), ~0u);
    ASSERT_TRUE(
        PumpUntil([&] { return log.CountContaining("Remove RPCs command from player 1 for the calls of") == 2; }));
    EXPECT_EQ(server.GetRPCBuffer().size(), 4u);
    client.RemoveRPCs(-1, NetworkViewID(), ~0u);
    ASSERT_TRUE(PumpUntil([&] { return server.GetRPCBuffer().size() == 2; }));
    std::vector<int> senders;
    for (const BufferedRPC& buffered : server.GetRPCBuffer())
        senders.push_back(buffered.sender);
    EXPECT_EQ(senders, (std::vector<int>{0, 2}));
    Use(other);
    other.RemoveRPCs(2, NetworkViewID(), ~0u);
    ASSERT_TRUE(PumpUntil([&] { return server.GetRPCBuffer().size() == 1; }));
    EXPECT_EQ(server.GetRPCBuffer().front().sender, 0);
}

// One address cannot make the server keep calls or hand out batches without end, however
// often it leaves and joins again: its calls stay (they outlive their sender) but count
// against the address, so after the rounds the buffer holds what the honest players
// buffered and the address's share; the refused calls reach nobody, a later joiner included.
TEST_F(NetworkInstantiateTests, LeaveAndJoinRoundsCountAgainstTheAddress)
{
    const uint16_t port = Start();
    NetworkManager& honest = Join(port);
    RawPlayer hostile("127.0.0.2");
    const GUID unknown{{9, 9, 9, 9}};
    const size_t share = RPCBuffer::kMaxCallsPerAddress;
    const int rounds = 4;
    const size_t perRound = share / 3;
    {
        TestLogRecorder log;
        for (int round = 0; round < rounds; ++round)
        {
            ASSERT_TRUE(hostile.Join(port, Pump())) << "round " << round;
            for (size_t i = 0; i < perRound; ++i)
                hostile.Call("__RPCNetworkInstantiate", Instantiation(unknown, 255, 0));
            const size_t expected = std::min(share, perRound * (round + 1));
            ASSERT_TRUE(PumpUntil([&] { return server.GetRPCBuffer().size() == expected; }, 10.0));
            hostile.peer.Shutdown(0);
            ASSERT_TRUE(PumpUntil([&] { return server.GetPlayerCount() == 1; }));
        }
        ASSERT_TRUE(PumpUntil([&] {
            return log.CountContaining("has its most, 1000 calls, in the RPC buffer") == rounds * perRound - share;
        }));
        // The honest client saw every call that was buffered, and none that was refused.
        ASSERT_TRUE(PumpUntil([&] { return log.CountContaining("the asset couldn't be found") == 2 * share; }));
        PumpUntil([] { return false; }, 0.2);
        EXPECT_EQ(log.CountContaining("the asset couldn't be found"), 2 * share);
    }
    NetKit::SystemAddress hostileAddress;
    ASSERT_TRUE(hostileAddress.SetBinaryAddress("127.0.0.2"));
    EXPECT_EQ(server.GetRPCBufferAccounts().CountCallsOf(hostileAddress.binaryAddress), share);

    // The honest players' own calls are still taken and reach a later joiner with the rest.
    Instantiate(server, minnow);
    GameObject* clone = Instantiate(honest, minnow);
    ASSERT_NE(clone, nullptr);
    const NetworkViewID honestID = clone->QueryComponent<NetworkView>()->GetViewID();
    ASSERT_TRUE(PumpUntilFound(server, honestID));
    Track(Find(server, honestID)->GetGameObjectPtr());
    ASSERT_EQ(server.GetRPCBuffer().size(), share + 2);
    NetworkManager* late = nullptr;
    {
        // (Finding a view with Find ends the recorder, so the calls are counted first.)
        TestLogRecorder log;
        late = &Join(port);
        ASSERT_TRUE(PumpUntil([&] { return log.CountContaining("the asset couldn't be found") == share; }));
        ASSERT_TRUE(PumpUntil([&] { return late->FindNetworkView(honestID) != nullptr; }));
        EXPECT_EQ(log.CountContaining("the asset couldn't be found"), share);
    }
    Track(late->FindNetworkView(honestID)->GetGameObjectPtr());
    for (NetworkManager* side : {&honest, late})
    {
        ASSERT_TRUE(PumpUntilFound(*side, NetworkViewID::Allocated(1)));
        Track(Find(*side, NetworkViewID::Allocated(1))->GetGameObjectPtr());
    }
}

// View-ID batches count against the address across its joins, welcomes included; a request
// past the bound is answered with no batch, so that a client stops waiting for it and asks
// again when it runs low.
TEST_F(NetworkInstantiateTests, ViewIDBatchesCountAgainstTheAddressAndRefusalsAreAnswered)
{
    const uint16_t port = Start();
    RawPlayer hostile("127.0.0.3");
    const int bound = NetworkManager::kMaxViewIDBatchesPerAddress;
    ASSERT_TRUE(hostile.Join(port, Pump()));
    const int welcome = static_cast<int>(hostile.batches.size());
    {
        TestLogRecorder log;
        for (int i = 0; i < bound; ++i)
            hostile.Call("__RPCRequestViewIDBatch", NetKit::BitStream());
        ASSERT_TRUE(PumpUntil(
            [&] {
                hostile.Poll();
                return hostile.AnsweredBatches().size() == static_cast<size_t>(bound);
            },
            10.0));
        const std::vector<int32_t> answers = hostile.AnsweredBatches();
        EXPECT_EQ(std::count(answers.begin(), answers.end(), NetworkManager::kNoViewIDBatch), welcome);
        EXPECT_EQ(log.CountContaining("has had its most, 1000 batches"), static_cast<size_t>(welcome));
    }
    // Joining again is refused: the welcome's batches count against the address as well.
    hostile.peer.Shutdown(0);
    ASSERT_TRUE(PumpUntil([&] { return server.GetPlayerCount() == 0; }));
    {
        TestLogRecorder log;
        EXPECT_FALSE(hostile.Join(port, Pump(1.0)));
        EXPECT_EQ(log.CountContaining("view ID batches one address may have in a game"), 1u);
        EXPECT_EQ(server.GetPlayerCount(), 0);
    }

    // A client of another address is served; one whose address has had its most is answered
    // and is no longer waiting: it asks again the next time it runs low.
    NetworkManager& other = Join(port);
    ViewIDAllocator& allocator = other.GetViewIDAllocator();
    Use(other);
    other.AllocateViewID();
    other.AllocateViewID();
    ASSERT_EQ(allocator.GetPendingBatches(), 1);
    ASSERT_TRUE(PumpUntil([&] { return allocator.GetPendingBatches() == 0; }));
    EXPECT_EQ(allocator.CountFree(), 148u);

    RawPlayer local("127.0.0.1");
    ASSERT_TRUE(local.Join(port, Pump()));
    for (int i = 0; i < bound; ++i)
        local.Call("__RPCRequestViewIDBatch", NetKit::BitStream());
    ASSERT_TRUE(PumpUntil(
        [&] {
            local.Poll();
            return local.AnsweredBatches().size() == static_cast<size_t>(bound);
        },
        10.0));
    TestLogRecorder log;
    Use(other);
    while (allocator.CountFree() >= 100)
        other.AllocateViewID();
    other.AllocateViewID();
    ASSERT_EQ(allocator.GetPendingBatches(), 1);
    ASSERT_TRUE(PumpUntil([&] { return allocator.GetPendingBatches() == 0; }));
    EXPECT_EQ(log.CountContaining("The server refused a view ID batch"), 1u);
    Use(other);
    other.AllocateViewID();
    EXPECT_EQ(allocator.GetPendingBatches(), 1);
}

// Players from ten addresses fill the whole RPC buffer with small calls and leave: a present
// player's instantiation still goes in, in the place of the oldest call of a player who left
// (logged), and a later joiner gets it.
TEST_F(NetworkInstantiateTests, ABufferFullOfDepartedPlayersCallsMakesRoomForPresentOnes)
{
    const uint16_t port = Start(16);
    NetworkManager& honest = Join(port);
    const GUID unknown{{9, 9, 9, 9}};
    const size_t addresses = RPCBuffer::kMaxCalls / RPCBuffer::kMaxCallsPerAddress;
    std::vector<std::unique_ptr<RawPlayer>> hostile;
    for (size_t i = 0; i < addresses; ++i)
    {
        hostile.push_back(std::make_unique<RawPlayer>(("127.0.0." + std::to_string(10 + i)).c_str()));
        ASSERT_TRUE(hostile.back()->Join(port, Pump())) << i;
        // (Their calls are not passed on among them, only to the honest player: the test stays short.)
        server.SetSendingEnabled(hostile.back()->playerID, 0, false);
    }
    {
        TestLogRecorder quiet;
        for (const std::unique_ptr<RawPlayer>& player : hostile)
            for (size_t i = 0; i < RPCBuffer::kMaxCallsPerAddress; ++i)
                player->Call("__RPCNetworkInstantiate", Instantiation(unknown, 255, 0));
        ASSERT_TRUE(PumpUntil(
            [&] {
                for (const std::unique_ptr<RawPlayer>& player : hostile)
                    player->Poll();
                return server.GetRPCBuffer().size() == RPCBuffer::kMaxCalls;
            },
            20.0))
            << server.GetRPCBuffer().size();
        for (const std::unique_ptr<RawPlayer>& player : hostile)
            player->peer.Shutdown(0);
        ASSERT_TRUE(PumpUntil([&] { return server.GetPlayerCount() == 1; }));
    }
    const std::string firstCall = server.GetRPCBuffer().front().name;
    const int firstSender = server.GetRPCBuffer().front().sender;
    GameObject* clone = nullptr;
    NetworkViewID honestID;
    {
        TestLogRecorder log;
        clone = Instantiate(honest, minnow);
        ASSERT_NE(clone, nullptr);
        honestID = clone->QueryComponent<NetworkView>()->GetViewID();
        ASSERT_TRUE(PumpUntil([&] { return server.FindNetworkView(honestID) != nullptr; }));
        EXPECT_EQ(log.CountContaining("who left, dropped from the RPC buffer to make room for RPC "
                                      "'__RPCNetworkInstantiate' of player " +
                                      std::to_string(honest.GetPlayerID())),
                  1u);
        EXPECT_EQ(log.CountContaining("of player " + std::to_string(firstSender) + ", who left, dropped"), 1u);
        EXPECT_EQ(log.CountContaining("refused"), 0u);
    }
    Track(server.FindNetworkView(honestID)->GetGameObjectPtr());
    EXPECT_EQ(firstCall, "__RPCNetworkInstantiate");
    ASSERT_EQ(server.GetRPCBuffer().size(), RPCBuffer::kMaxCalls);
    EXPECT_EQ(server.GetRPCBuffer().back().sender, honest.GetPlayerID());
    EXPECT_EQ(std::count_if(server.GetRPCBuffer().begin(), server.GetRPCBuffer().end(),
                            [&](const BufferedRPC& call) { return call.sender == firstSender; }),
              static_cast<std::ptrdiff_t>(RPCBuffer::kMaxCallsPerAddress - 1));
    NetworkManager* late = nullptr;
    {
        TestLogRecorder quiet;
        late = &Join(port);
        ASSERT_TRUE(PumpUntil([&] { return late->FindNetworkView(honestID) != nullptr; }, 10.0));
    }
    Track(late->FindNetworkView(honestID)->GetGameObjectPtr());
}

// Joins and nothing else: every welcome's batches count against the address, so rejoins
// from one address stop once it has had its most, while another address still joins.
TEST_F(NetworkInstantiateTests, RejoinsFromOneAddressStopWhenItsWelcomesUseUpItsBatches)
{
    // Large welcomes stand in for the thousands of small ones a rejoin loop would take.
    const int welcome = NetworkManager::kMaxViewIDBatchesPerAddress * 2 / 5;
    server.SetMinimumAllocatableViewIDs(welcome * NetworkManager::kViewIDBatchSize);
    const uint16_t port = Start();
    RawPlayer hostile("127.0.0.4");
    int joins = 0;
    TestLogRecorder log;
    for (int attempt = 0; attempt < 4; ++attempt)
    {
        if (!hostile.Join(port, Pump(1.0)))
            continue;
        ++joins;
        EXPECT_EQ(hostile.batches.size(), static_cast<size_t>(welcome));
        hostile.peer.Shutdown(0);
        ASSERT_TRUE(PumpUntil([&] { return server.GetPlayerCount() == 0; }));
    }
    EXPECT_EQ(joins, 2);
    EXPECT_EQ(log.CountContaining("view ID batches one address may have in a game"), 2u);
    RawPlayer other("127.0.0.5");
    EXPECT_TRUE(other.Join(port, Pump()));
}

// Instantiations that carry more than their view IDs, or a position or rotation that is not a
// finite number, are refused by the server: not cloned, passed on or buffered.
TEST_F(NetworkInstantiateTests, InstantiationsWithTrailingBytesOrNonFinitePlacementsAreRefused)
{
    const uint16_t port = Start();
    NetworkManager& hostile = Join(port);
    NetworkManager& other = Join(port);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    const auto placed = [](const float(&position)[3], const float(&rotation)[4], NetworkViewID id) {
        NetKit::BitStream stream;
        DeltaBitPacker packer(stream, false);
        int32_t group = 0, count = 1;
        packer.SerializeInt(group);
        for (uint32_t word : kMinnowGUID.data)
        {
            int32_t value = static_cast<int32_t>(word);
            packer.SerializeInt(value);
        }
        char index = static_cast<char>(255);
        packer.SerializeChar(index);
        float p[3] = {position[0], position[1], position[2]},
              q[4] = {rotation[0], rotation[1], rotation[2], rotation[3]};
        packer.SerializeVector3(p, 0.0f);
        packer.SerializeQuaternion(q, 0.0f);
        packer.SerializeInt(count);
        packer.SerializeViewID(id);
        return stream;
    };
    NetKit::BitStream trailing = placed({0, 0, 0}, {0, 0, 0, 1}, NetworkViewID::Allocated(60));
    const std::vector<uint8_t> padding(1000, 0);
    trailing.WriteBytes(padding.data(), padding.size());
    struct Case
    {
        const char* name;
        NetKit::BitStream stream;
        const char* expected;
    };
    const Case cases[] = {
        {"trailing bytes", trailing, "bits follow its view IDs"},
        {"NaN position", placed({nan, 0, 0}, {0, 0, 0, 1}, NetworkViewID::Allocated(61)), "is not a finite number"},
        {"infinite rotation", placed({0, 0, 0}, {0, infinity, 0, 1}, NetworkViewID::Allocated(62)),
         "is not a finite number"},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        TestLogRecorder log;
        SendToServer(hostile, "__RPCNetworkInstantiate", test.stream);
        ASSERT_TRUE(PumpUntil([&] { return log.CountContaining(test.expected) == 1; }));
        EXPECT_TRUE(server.GetRPCBuffer().empty());
    }
    PumpUntil([] { return false; }, 0.2);
    for (uint32_t id : {60u, 61u, 62u})
    {
        EXPECT_EQ(Find(server, NetworkViewID::Allocated(id)), nullptr);
        EXPECT_EQ(Find(other, NetworkViewID::Allocated(id)), nullptr);
    }
    // The same call without them is taken.
    SendToServer(hostile, "__RPCNetworkInstantiate", placed({1, 2, 3}, {0, 0, 0, 1}, NetworkViewID::Allocated(63)));
    ASSERT_TRUE(PumpUntilFound(other, NetworkViewID::Allocated(63)));
    Track(Find(other, NetworkViewID::Allocated(63))->GetGameObjectPtr());
    Track(Find(server, NetworkViewID::Allocated(63))->GetGameObjectPtr());
    EXPECT_EQ(server.GetRPCBuffer().size(), 1u);
}

// A state update whose position, rotation or scale is not a finite number is refused with a
// log line and not applied; a finite one is.
TEST_F(NetworkInstantiateTests, StateUpdatesWithNonFiniteValuesAreRefused)
{
    const uint16_t port = Start();
    NetworkManager& client = Join(port);
    GameObject* mine = Instantiate(client, minnow);
    ASSERT_NE(mine, nullptr);
    const NetworkViewID id = mine->QueryComponent<NetworkView>()->GetViewID();
    ASSERT_TRUE(PumpUntilFound(server, id));
    GameObject* copy = Find(server, id)->GetGameObjectPtr();
    Track(copy);
    const auto state = [&](float x, float w) {
        NetKit::BitStream stream;
        stream.Write(static_cast<uint8_t>(kStateUpdateInitial));
        id.Write(stream);
        std::vector<uint8_t> delta;
        DeltaBitPacker packer(stream, &delta, nullptr, 0, false);
        float position[3] = {x, 0, 0}, rotation[4] = {0, 0, 0, w}, scale[3] = {1, 1, 1};
        packer.SerializeVector3(position, 0.0f);
        packer.SerializeQuaternion(rotation, 0.0f);
        packer.SerializeVector3(scale, 0.0f);
        return stream;
    };
    for (const auto& [x, w] : {std::pair{std::numeric_limits<float>::quiet_NaN(), 1.0f},
                               std::pair{5.0f, std::numeric_limits<float>::infinity()}})
    {
        TestLogRecorder log;
        ASSERT_TRUE(client.GetPeer().Send(state(x, w), NetKit::kHighPriority, NetKit::kReliableOrdered, 0,
                                          client.GetPlayerAddress(0), false));
        ASSERT_TRUE(PumpUntil([&] { return log.CountContaining("holds a value that is not a finite number") == 1; }));
        EXPECT_EQ(copy->QueryComponent<Transform>()->GetLocalPosition().x, 1.0f);
    }
    ASSERT_TRUE(client.GetPeer().Send(state(4.0f, 1.0f), NetKit::kHighPriority, NetKit::kReliableOrdered, 0,
                                      client.GetPlayerAddress(0), false));
    ASSERT_TRUE(PumpUntil([&] { return copy->QueryComponent<Transform>()->GetLocalPosition().x == 4.0f; }));
}

// Destruction: a client obeys only its server, and the server passes on only a destroy it
// carried out itself.
TEST_F(NetworkInstantiateTests, DestroyIsObeyedFromTheServerAndRelayedOnlyWhenValid)
{
    const uint16_t port = Start();
    NetworkManager& client = Join(port);
    NetworkManager& other = Join(port);
    Instantiate(server, minnow);
    ASSERT_TRUE(PumpUntilFound(client, NetworkViewID::Allocated(1)));
    NetworkView* target = Find(client, NetworkViewID::Allocated(1));
    Track(target->GetGameObjectPtr());
    const int32_t targetID = target->GetInstanceID();
    ASSERT_TRUE(PumpUntilFound(other, NetworkViewID::Allocated(1)));
    Track(Find(other, NetworkViewID::Allocated(1))->GetGameObjectPtr());

    // A second system the client is connected to: its NAT facilitator.
    TestServicePeer service;
    client.SetFacilitatorAddress(service.GetAddress());
    client.SetUseNat(true);
    ASSERT_TRUE(client.GetPeer().Connect("127.0.0.1", service.GetPort(), nullptr, 0));
    NetKit::SystemAddress clientAtService;
    ASSERT_TRUE(PumpUntil([&] {
        for (const NetKit::Packet& packet : service.Poll())
            if (packet.data[0] == NetKit::kIDNewIncomingConnection)
                clientAtService = packet.systemAddress;
        return !clientAtService.IsUnassigned();
    }));
    TestLogRecorder log;
    NetKit::BitStream destroy;
    NetworkViewID::Allocated(1).Write(destroy);
    ASSERT_TRUE(service.GetPeer().RPC("__RPCNetworkDestroy", &destroy, NetKit::kHighPriority, NetKit::kReliableOrdered,
                                      0, clientAtService, false, nullptr));
    ASSERT_TRUE(PumpUntil([&] {
        service.Poll();
        return log.CountContaining("which is not the server, was ignored") == 1;
    }));
    EXPECT_NE(InstanceIDToObject(targetID), nullptr);

    // The other client holds a view the server does not know; a destroy of it from this
    // client is not passed on.
    GameObject& local = MakeObject(other, "Local");
    local.QueryComponent<NetworkView>()->SetViewID(NetworkViewID::Allocated(70));
    NetKit::BitStream unknown;
    NetworkViewID::Allocated(70).Write(unknown);
    SendToServer(client, "__RPCNetworkDestroy", unknown);
    ASSERT_TRUE(PumpUntil([&] { return log.CountContaining("could not be located") == 1; }));
    PumpUntil([] { return false; }, 0.3);
    EXPECT_NE(Find(other, NetworkViewID::Allocated(70)), nullptr);

    // The server's own destroy still reaches everyone.
    Use(server);
    server.Destroy(NetworkViewID::Allocated(1));
    ASSERT_TRUE(PumpUntil([&] { return InstanceIDToObject(targetID) == nullptr; }));
}
