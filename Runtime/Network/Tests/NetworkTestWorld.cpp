// The network test world: engine start-up once, a game object with the message listener,
// and managers that are destroyed after each test.
#include "Runtime/Network/Tests/NetworkTestWorld.h"

#include "Runtime/Animation/AnimationClassRegistration.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Dynamics/DynamicsClassRegistration.h"
#include "Runtime/Input/InputClassRegistration.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Input/WorldPlaying.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/SaveAndLoadHelper.h"
#include "Runtime/Misc/Tests/EngineTestStartup.h"
#include "Runtime/Network/NetworkClassRegistration.h"

#include <chrono>
#include <thread>

namespace
{
// Turns a delivered message into one text entry on the receiving listener, in arrival order. An
// int message named X carrying 2 becomes "X:2", while any other parameter type leaves just the
// name.
void RecordMessage(Object* receiver, int32_t messageID, MessageData* data)
{
    TestNetworkListener& listener = *static_cast<TestNetworkListener*>(receiver);
    std::string entry = GetMessageHandler().GetMessageName(messageID);
    // The payload is read as an int only after its type tag confirms it.
    if (data->parameterType == IntParameter)
        entry += ":" + std::to_string(data->GetInt());
    listener.received.push_back(entry);
}

::testing::Environment* const kNetworkEnvironment =
    AddEngineTestEnvironment(&RegisterNetworkTestClasses, &EnsureTimeManagerForTests);
} // namespace

// One handler serves all nine messages, so their relative order is kept in a single list. Each is
// registered with its own parameter type, which RecordMessage later checks.
void TestNetworkListener::InitializeClass()
{
    const EngineMessages& messages = GetEngineMessages();
    for (const MessageIdentifier* message :
         {&messages.serverInitialized, &messages.playerConnected, &messages.connectedToServer,
          &messages.playerDisconnected, &messages.disconnectedFromServer, &messages.failedToConnect,
          &messages.masterServerEvent, &messages.failedToConnectToMasterServer, &messages.disconnectedFromMasterServer})
        GameObject::RegisterMessageHandler(NetworkTestClassID::MessageListener, *message, &RecordMessage,
                                           message->parameterType);
}

void RegisterNetworkTestClasses()
{
    RegisterAllClasses();
    RegisterInputClasses();
    // Views observe bodies and animations too.
    RegisterAnimationClasses();
    RegisterDynamicsClasses();
    RegisterNetworkClasses();
    RegisterClassCallbacksOf<TestNetworkListener>(&TestNetworkListener::InitializeClass);
}

void NetworkTestWorld::SetUp()
{
    // Saved with the playing flag so that TearDown can put back the state shared by the whole
    // process.
    m_ContextManager = GetManagerContext().m_Managers[ManagerContext::kNetworkManager];
    m_WasPlaying = IsWorldPlaying();
    SetWorldPlaying(true);
    GameObject* gameObject = CreateGameObject("Listener", {});
    // TearDown looks the object up again by this ID instead of holding a pointer.
    m_ListenerObject = gameObject->GetInstanceID();
    listener = static_cast<TestNetworkListener*>(
        Object::Produce(NetworkTestClassID::MessageListener, 0, nullptr, kCreateObjectDefault));
    gameObject->AddComponentInternal(listener);
}

void NetworkTestWorld::TearDown()
{
    // The listener is not destroyed separately, since it is a component of this game object.
    DestroyObjectNow(InstanceIDToObject(m_ListenerObject));
    for (int32_t id : m_Objects)
        DestroyObjectNow(InstanceIDToObject(id));
    m_Objects.clear();
    // The context slot is restored before the managers go, so it never points at a destroyed one.
    GetManagerContext().m_Managers[ManagerContext::kNetworkManager] = m_ContextManager;
    for (NetworkManager* manager : m_Managers)
        DestroyObjectNow(manager);
    m_Managers.clear();
    SetWorldPlaying(m_WasPlaying);
}

NetworkManager& NetworkTestWorld::MakeManager()
{
    // The new manager is pumped and destroyed by the fixture but is not made current; that takes a
    // call to Use.
    auto* manager =
        static_cast<NetworkManager*>(Object::Produce(ClassID::NetworkManager, 0, nullptr, kCreateObjectDefault));
    m_Managers.push_back(manager);
    return *manager;
}

void NetworkTestWorld::Use(NetworkManager& manager)
{
    GetManagerContext().m_Managers[ManagerContext::kNetworkManager] = &manager;
}

GameObject& NetworkTestWorld::MakeObject(NetworkManager& side, const char* name, bool withView)
{
    // The side must be current before the object and its view are created, and it stays current
    // after the return.
    Use(side);
    GameObject* gameObject =
        withView ? CreateGameObject(name, {"Transform", "NetworkView"}) : CreateGameObject(name, {"Transform"});
    m_Objects.push_back(gameObject->GetInstanceID());
    return *gameObject;
}

void NetworkTestWorld::Track(Object* object)
{
    if (object != nullptr)
        m_Objects.push_back(object->GetInstanceID());
}

// The condition is tested before any pumping, so one that already holds returns true without
// processing packets. Otherwise every manager gets a turn per round until the deadline passes.
// After a round, the last manager in the list is left current, so call Use again before code that
// depends on a particular side.
bool NetworkTestWorld::PumpUntil(const std::function<bool()>& condition, double seconds)
{
    // A steady clock keeps the timeout unaffected by changes to the system time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        for (NetworkManager* manager : m_Managers)
        {
            // Managers share one context slot, so each must be installed before it handles its
            // packets.
            Use(*manager);
            manager->ProcessPackets();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

uint16_t NetworkTestWorld::StartServer(NetworkManager& server, int connections)
{
    // A failed start is recorded as a test failure but does not stop the function, which still
    // returns whatever port the manager reports.
    EXPECT_EQ(server.InitializeServer(connections, 0, false), 0);
    return static_cast<uint16_t>(server.GetLocalPort());
}

std::vector<std::string> NetworkTestWorld::TakeMessages()
{
    std::vector<std::string> messages;
    // Swapping empties the listener, so each call returns just the messages received since the
    // previous one.
    messages.swap(listener->received);
    return messages;
}
