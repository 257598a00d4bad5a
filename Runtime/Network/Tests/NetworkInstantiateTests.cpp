// Network instantiation, destruction and the RPC buffer over loopback: clones appear on every
// peer with the same view IDs, late joiners get them from the buffer, buffered calls are
// removed on request, clients refill their view IDs, and malformed or unauthorised internal
// calls from a peer are refused.
#include "Platform/NetKit/BitStream.h"
#include "Platform/NetKit/Peer.h"
#include "Runtime/BaseClasses/Tests/TestLogRecorder.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Network/DeltaBitPacker.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/Tests/NetworkTestWorld.h"

namespace
{
const GUID kSharkGUID{{1, 2, 3, 4}};
const GUID kMinnowGUID{{5, 6, 7, 8}};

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

    uint16_t Start()
    {
        RegisterPrefabs(server, shark);
        return StartServer(server, 4);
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
    Object* component = first.Instantiate(minnow->QueryComponent<NetworkView>(), Vector3f(), Quaternionf(0, 0, 0, 1), 0);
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
        return Find(server, NetworkViewID::Allocated(50)) == nullptr && Find(late, NetworkViewID::Allocated(50)) == nullptr;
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
        return Find(first, NetworkViewID::Allocated(1)) == nullptr && Find(late, NetworkViewID::Allocated(2)) == nullptr;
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

    auto instantiation = [](const GUID& guid, int componentIndex, int32_t count) {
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
        return stream;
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
        {11}, {11, 0}, {11, 200, 'a'}, {11, 3, 'a', 'b', 'c', 0, 0}, {11, 3, 'a', 'b', 'c', 0, 0, 0, 64, 1},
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
