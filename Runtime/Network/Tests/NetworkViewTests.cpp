// Network views between a server and a client over loopback: transforms follow their owner
// in the reliable delta mode and the unreliable mode, scope and groups stop packets, a state
// update is taken only from the view's owner, the view's own settings, and the state formats
// of bodies and animations.
#include "Platform/NetKit/BitStream.h"
#include "Platform/NetKit/MessageIdentifiers.h"
#include "Platform/NetKit/Peer.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Tests/TestLogRecorder.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/WorldPlaying.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Network/DeltaBitPacker.h"
#include "Runtime/Network/NetworkEnums.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/Tests/NetworkTestWorld.h"

#include <chrono>
#include <thread>

namespace
{
class NetworkViewTests : public NetworkTestWorld
{
protected:
    void Connect()
    {
        const uint16_t port = StartServer(server, 4);
        ASSERT_EQ(client.Connect("127.0.0.1", port, 0, ""), 0);
        ASSERT_TRUE(PumpUntil([&] { return client.IsClient(); }));
        // State goes out on every pass of the loop.
        server.SetSendRate(1000.0f);
        client.SetSendRate(1000.0f);
        TakeMessages();
    }

    // The same view on both sides, owned by the side that allocated the ID.
    void MakeViewPair(NetworkManager& owner, int mode)
    {
        const NetworkViewID id = owner.AllocateViewID();
        for (NetworkManager* side : {&server, &client})
        {
            GameObject& object = MakeObject(*side, side == &server ? "ServerFish" : "ClientFish");
            NetworkView* view = object.QueryComponent<NetworkView>();
            view->SetStateSynchronization(mode);
            // The list a view joins is chosen when it enters the manager.
            view->RemoveFromManager();
            view->AddToManager();
            view->SetViewID(id);
            (side == &server ? serverView : clientView) = view;
        }
    }

    Transform& TransformOf(NetworkView* view) { return *view->GetGameObject().QueryComponent<Transform>(); }

    // Pumps for a while whatever happens.
    void PumpFor(double seconds)
    {
        PumpUntil([] { return false; }, seconds);
    }

    NetworkManager& server = MakeManager();
    NetworkManager& client = MakeManager();
    NetworkView* serverView = nullptr;
    NetworkView* clientView = nullptr;
};

bool Near(const Vector3f& a, const Vector3f& b)
{
    return std::abs(a.x - b.x) < 1e-6f && std::abs(a.y - b.y) < 1e-6f && std::abs(a.z - b.z) < 1e-6f;
}
} // namespace

// The default mode: an initial state, then only what changed; the receiver applies both.
TEST_F(NetworkViewTests, ReliableDeltaTransformFollowsTheServer)
{
    Connect();
    MakeViewPair(server, NetworkView::kReliableDeltaCompressed);
    EXPECT_TRUE(serverView->GetOwnerAddress() == server.GetPeer().GetInternalID());
    EXPECT_FALSE(clientView->HasOwnerAddress());

    TransformOf(serverView).SetLocalPosition(Vector3f(1, 2, 3));
    TransformOf(serverView).SetLocalScale(Vector3f(2, 2, 2));
    ASSERT_TRUE(PumpUntil([&] { return Near(TransformOf(clientView).GetLocalPosition(), Vector3f(1, 2, 3)); }));
    EXPECT_TRUE(Near(TransformOf(clientView).GetLocalScale(), Vector3f(2, 2, 2)));

    // A move below the threshold is not sent; one above it is.
    TransformOf(serverView).SetLocalPosition(Vector3f(1.000005f, 2, 3));
    PumpFor(0.05);
    EXPECT_EQ(TransformOf(clientView).GetLocalPosition().x, 1.0f);
    TransformOf(serverView).SetLocalPosition(Vector3f(4, 2, 3));
    ASSERT_TRUE(PumpUntil([&] { return TransformOf(clientView).GetLocalPosition().x == 4.0f; }));
    EXPECT_TRUE(Near(TransformOf(clientView).GetLocalScale(), Vector3f(2, 2, 2)));
}

// The unreliable mode sends the whole state every tick, also when nothing moves; a view that
// a client owns is sent to the server only.
TEST_F(NetworkViewTests, UnreliableStateFromAClientOwnedView)
{
    Connect();
    MakeViewPair(client, NetworkView::kUnreliable);
    EXPECT_TRUE(clientView->GetOwnerAddress() == client.GetPeer().GetInternalID());
    EXPECT_TRUE(serverView->GetOwnerAddress() == server.GetPlayerAddress(1));

    TransformOf(clientView).SetLocalPosition(Vector3f(5, 0, 0));
    ASSERT_TRUE(PumpUntil([&] { return TransformOf(serverView).GetLocalPosition().x == 5.0f; }));
    // The server does not send the client's own state back, and the client ignores it if it did:
    // resetting the server's copy is overwritten by the client's next tick.
    TransformOf(serverView).SetLocalPosition(Vector3f(0, 0, 0));
    ASSERT_TRUE(PumpUntil([&] { return TransformOf(serverView).GetLocalPosition().x == 5.0f; }));
    EXPECT_EQ(TransformOf(clientView).GetLocalPosition().x, 5.0f);
}

TEST_F(NetworkViewTests, ScopeAndGroupsStopStatePackets)
{
    Connect();
    MakeViewPair(server, NetworkView::kReliableDeltaCompressed);
    Use(server);
    ASSERT_TRUE(serverView->SetScope(1, false));
    TransformOf(serverView).SetLocalPosition(Vector3f(7, 0, 0));
    PumpFor(0.05);
    EXPECT_EQ(TransformOf(clientView).GetLocalPosition().x, 0.0f);
    // Back in scope the player gets the initial state it never had.
    Use(server);
    serverView->SetScope(1, true);
    ASSERT_TRUE(PumpUntil([&] { return TransformOf(clientView).GetLocalPosition().x == 7.0f; }));

    // The client stops taking the view's group from the server.
    serverView->SetGroup(3);
    clientView->SetGroup(3);
    client.SetReceivingEnabled(0, 3, false);
    TransformOf(serverView).SetLocalPosition(Vector3f(8, 0, 0));
    PumpFor(0.05);
    EXPECT_EQ(TransformOf(clientView).GetLocalPosition().x, 7.0f);

    TestLogRecorder log;
    Use(server);
    EXPECT_FALSE(serverView->SetScope(9, false));
    EXPECT_EQ(log.CountContaining("Player index 9 not found when setting scope"), 1u);
    serverView->SetGroup(32);
    EXPECT_EQ(log.CountContaining("Groups must be between 0 and 31."), 1u);
    EXPECT_EQ(serverView->GetGroup(), 3);
}

// A raw peer connected as a player sends state packets: for an unknown view, for a view it
// does not own, and an update before any initial state. None changes the server's object.
TEST_F(NetworkViewTests, StateUpdatesFromOthersThanTheOwnerAreRefused)
{
    Connect();
    MakeViewPair(server, NetworkView::kReliableDeltaCompressed);
    TransformOf(serverView).SetLocalPosition(Vector3f(1, 1, 1));
    ASSERT_TRUE(PumpUntil([&] { return TransformOf(clientView).GetLocalPosition().x == 1.0f; }));

    // The client forges a full state for the server's view.
    NetKit::BitStream packet;
    packet.Write(static_cast<uint8_t>(kStateUpdateInitial));
    serverView->GetViewID().Write(packet);
    DeltaBitPacker packer(packet, false);
    float position[3] = {9, 9, 9}, rotation[4] = {0, 0, 0, 1}, scale[3] = {1, 1, 1};
    packer.SerializeVector3(position, 0.0f);
    packer.SerializeQuaternion(rotation, 0.0f);
    packer.SerializeVector3(scale, 0.0f);
    NetKit::BitStream unknown;
    unknown.Write(static_cast<uint8_t>(kStateUpdate));
    NetworkViewID::Allocated(4000).Write(unknown);

    TestLogRecorder log;
    const NetKit::SystemAddress serverAddress = client.GetPlayerAddress(0);
    ASSERT_TRUE(
        client.GetPeer().Send(packet, NetKit::kHighPriority, NetKit::kReliableOrdered, 0, serverAddress, false));
    ASSERT_TRUE(
        client.GetPeer().Send(unknown, NetKit::kHighPriority, NetKit::kReliableOrdered, 0, serverAddress, false));
    ASSERT_TRUE(PumpUntil([&] { return log.CountContaining("doesn't exist") == 1; }));
    EXPECT_EQ(log.CountContaining("which does not own it, was ignored"), 1u);
    EXPECT_EQ(TransformOf(serverView).GetLocalPosition().x, 1.0f);
}

// On a client a delta-mode view that never received its initial state ignores updates.
TEST_F(NetworkViewTests, UpdateBeforeTheInitialStateIsIgnored)
{
    Connect();
    MakeViewPair(server, NetworkView::kReliableDeltaCompressed);
    NetKit::BitStream update;
    update.Write(static_cast<uint8_t>(kStateUpdate));
    clientView->GetViewID().Write(update);
    update.Write1();
    update.Write(3.0f);
    update.ResetReadPointer();
    update.IgnoreBits(8);
    NetworkViewID id;
    ASSERT_TRUE(id.Read(update));
    TestLogRecorder log;
    clientView->UnpackState(update, NetworkMessageInfo(), kStateUpdate);
    EXPECT_EQ(log.CountContaining("but no initial state has ever been sent"), 1u);
    EXPECT_EQ(TransformOf(clientView).GetLocalPosition().x, 0.0f);
}

// Outside play, views that load take scene IDs: the next after the highest, and a fresh one
// for an ID that another view in the manager already has.
TEST_F(NetworkViewTests, SceneViewIDsAreHandedOutAndRepaired)
{
    SetWorldPlaying(false);
    NetworkView* first = MakeObject(server, "Rock").QueryComponent<NetworkView>();
    NetworkView* second = MakeObject(server, "Plant").QueryComponent<NetworkView>();
    SetWorldPlaying(true);
    EXPECT_EQ(first->GetViewID(), NetworkViewID::Scene(1, 0));
    EXPECT_EQ(second->GetViewID(), NetworkViewID::Scene(2, 0));

    SetWorldPlaying(false);
    TestLogRecorder log;
    second->SetViewID(NetworkViewID::Scene(1, 0));
    Use(server);
    second->PostLoadAwake(kAwakeDefault);
    SetWorldPlaying(true);
    EXPECT_EQ(log.CountContaining("Fixing invalid scene view ID SceneID: 1 Level Prefix: 0"), 1u);
    EXPECT_EQ(second->GetViewID(), NetworkViewID::Scene(2, 0));
    // A synchronous load gives scene IDs the level prefix.
    server.SetLevelPrefix(3);
    first->PostLoadAwake(kAwakeLoadedFromDisk);
    EXPECT_EQ(first->GetViewID(), NetworkViewID::Scene(1, 3));
}

// The serialized fields and the defaults; Reset observes the transform.
TEST_F(NetworkViewTests, SettingsAndReset)
{
    GameObject& object = MakeObject(server, "Fish");
    NetworkView* view = object.QueryComponent<NetworkView>();
    EXPECT_EQ(view->GetStateSynchronization(), NetworkView::kReliableDeltaCompressed);
    EXPECT_EQ(view->GetObserved(), object.QueryComponent<Transform>());
    EXPECT_EQ(view->GetGroup(), 0);
    view->SetObserved(nullptr);
    view->Reset();
    EXPECT_EQ(view->GetObserved(), object.QueryComponent<Transform>());
    // A view that is not in the manager is not found by its ID.
    view->SetViewID(NetworkViewID::Allocated(77));
    EXPECT_EQ(server.ViewIDToNetworkView(NetworkViewID::Allocated(77)), view);
    object.Deactivate(kNormalDeactivate);
    TestLogRecorder log;
    EXPECT_EQ(server.ViewIDToNetworkView(NetworkViewID::Allocated(77)), nullptr);
    EXPECT_EQ(log.CountContaining("not found during lookup"), 1u);
}

namespace
{
// The state packet of a view: the header up to the view ID, then what follows it.
void SkipStateHeader(NetKit::BitStream& stream)
{
    stream.ResetReadPointer();
    uint8_t id = 0, messageID = 0;
    uint64_t time = 0;
    NetworkViewID viewID;
    ASSERT_TRUE(stream.Read(id) && stream.Read(time) && stream.Read(messageID) && viewID.Read(stream));
    EXPECT_EQ(messageID, kStateUpdateInitial);
}

// A physics manager with its scene for the bodies of a test; gone with the test.
struct PhysicsScene
{
    PhysicsScene()
    {
        manager =
            static_cast<PhysicsManager*>(Object::Produce(ClassID::PhysicsManager, 0, nullptr, kCreateObjectDefault));
        manager->Reset();
        GetManagerContext().m_Managers[ManagerContext::kPhysicsManager] = manager;
        manager->PostLoadAwake(kAwakeDefault);
    }
    ~PhysicsScene()
    {
        GetManagerContext().m_Managers[ManagerContext::kPhysicsManager] = nullptr;
        DestroyObjectNow(manager);
    }
    PhysicsManager* manager = nullptr;
};
} // namespace

// A body's state is its position, rotation, velocity and angular velocity in that order; the
// receiving view sets them on its own body.
TEST_F(NetworkViewTests, RigidbodyStateCarriesPlacementAndVelocities)
{
    PhysicsScene physics;
    MakeViewPair(server, NetworkView::kUnreliable);
    Rigidbody* bodies[2] = {};
    for (NetworkView* view : {serverView, clientView})
    {
        Component* body = AddComponent(view->GetGameObject(), ClassID::Rigidbody, nullptr, nullptr);
        ASSERT_NE(body, nullptr);
        static_cast<Rigidbody*>(body)->SetUseGravity(false);
        view->SetObserved(body);
        bodies[view == serverView ? 0 : 1] = static_cast<Rigidbody*>(body);
    }
    bodies[0]->SetPosition(Vector3f(1, 2, 3));
    bodies[0]->SetRotation(Quaternionf(0, 0.6f, 0, 0.8f));
    bodies[0]->SetVelocity(Vector3f(4, 5, 6));
    bodies[0]->SetAngularVelocity(Vector3f(0.5f, 0, -0.5f));

    Use(server);
    NetKit::BitStream stream;
    serverView->PackState(stream, nullptr, {}, kStateUpdateInitial);
    SkipStateHeader(stream);
    DeltaBitPacker reader(stream, true);
    float position[3] = {}, rotation[4] = {}, velocity[3] = {}, angular[3] = {};
    reader.SerializeVector3(position, 0.0f);
    reader.SerializeQuaternion(rotation, 0.0f);
    reader.SerializeVector3(velocity, 0.0f);
    reader.SerializeVector3(angular, 0.0f);
    EXPECT_TRUE(Near(Vector3f(position[0], position[1], position[2]), Vector3f(1, 2, 3)));
    EXPECT_NEAR(rotation[1], 0.6f, 1e-6f);
    EXPECT_NEAR(rotation[3], 0.8f, 1e-6f);
    EXPECT_TRUE(Near(Vector3f(velocity[0], velocity[1], velocity[2]), Vector3f(4, 5, 6)));
    EXPECT_TRUE(Near(Vector3f(angular[0], angular[1], angular[2]), Vector3f(0.5f, 0, -0.5f)));
    EXPECT_EQ(stream.GetNumberOfUnreadBits(), 0u);

    Use(client);
    SkipStateHeader(stream);
    clientView->UnpackState(stream, NetworkMessageInfo(), kStateUpdateInitial);
    EXPECT_TRUE(Near(bodies[1]->GetPosition(), Vector3f(1, 2, 3)));
    EXPECT_NEAR(bodies[1]->GetRotation().y, 0.6f, 1e-5f);
    EXPECT_TRUE(Near(bodies[1]->GetVelocity(), Vector3f(4, 5, 6)));
    EXPECT_TRUE(Near(bodies[1]->GetAngularVelocity(), Vector3f(0.5f, 0, -0.5f)));
}

// An animation's state is, per state in order, its enabled bit, weight and time; the receiving
// view applies them state by state.
TEST_F(NetworkViewTests, AnimationStateCarriesEachStatesEnabledWeightAndTime)
{
    MakeViewPair(server, NetworkView::kUnreliable);
    Animation* animations[2] = {};
    std::vector<AnimationClip*> clips;
    for (const char* name : {"swim", "turn"})
    {
        auto* clip =
            static_cast<AnimationClip*>(Object::Produce(ClassID::AnimationClip, 0, nullptr, kCreateObjectDefault));
        clip->SetName(name);
        Track(clip);
        clips.push_back(clip);
    }
    for (NetworkView* view : {serverView, clientView})
    {
        auto* animation =
            static_cast<Animation*>(AddComponent(view->GetGameObject(), ClassID::Animation, nullptr, nullptr));
        ASSERT_NE(animation, nullptr);
        animation->SetClips({PPtr<AnimationClip>(clips[0]), PPtr<AnimationClip>(clips[1])});
        animation->EnsureStatesCreated();
        ASSERT_EQ(animation->GetStateCount(), 2);
        view->SetObserved(animation);
        animations[view == serverView ? 0 : 1] = animation;
    }
    AnimationState& turn = animations[0]->GetStateAtIndex(1);
    turn.SetEnabled(true);
    turn.SetWeight(0.25f);
    turn.SetTime(1.5f);

    Use(server);
    NetKit::BitStream stream;
    serverView->PackState(stream, nullptr, {}, kStateUpdateInitial);
    SkipStateHeader(stream);
    DeltaBitPacker reader(stream, true);
    for (const auto& [enabledExpected, weightExpected, timeExpected] :
         {std::tuple{false, 0.0f, 0.0f}, std::tuple{true, 0.25f, 1.5f}})
    {
        bool enabled = !enabledExpected;
        float weight = -1.0f, time = -1.0f;
        reader.SerializeBool(enabled);
        reader.SerializeFloat(weight, 0.0f);
        reader.SerializeFloat(time, 0.0f);
        EXPECT_EQ(enabled, enabledExpected);
        EXPECT_EQ(weight, weightExpected);
        EXPECT_EQ(time, timeExpected);
    }
    EXPECT_EQ(stream.GetNumberOfUnreadBits(), 0u);

    Use(client);
    SkipStateHeader(stream);
    clientView->UnpackState(stream, NetworkMessageInfo(), kStateUpdateInitial);
    const AnimationState& received = animations[1]->GetStateAtIndex(1);
    EXPECT_TRUE(received.IsEnabled());
    EXPECT_EQ(received.GetWeight(), 0.25f);
    EXPECT_EQ(received.GetTime(), 1.5);
    EXPECT_FALSE(animations[1]->GetStateAtIndex(0).IsEnabled());
}
