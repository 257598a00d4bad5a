// The physics test world: engine start-up once, a physics manager per test, the listener
// component and the object helpers.
#include "Runtime/Dynamics/Tests/DynamicsTestWorld.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/StaticRegistrations.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/CharacterController.h"
#include "Runtime/Dynamics/DynamicsClassRegistration.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Filters/Mesh/MeshClassRegistration.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/SaveAndLoadHelper.h"
#include "Runtime/Misc/Tests/EngineTestStartup.h"

namespace
{
// Builds and clears a small physics scene for each test and records the messages its objects
// receive. The listener class registers one handler for the trigger, collision, joint-break and
// controller-hit messages, and the handler turns each into an entry that tests read after
// stepping. Set-up creates a physics manager and publishes it in the manager context, and the
// helpers note the ID of each game object they make. Tear-down destroys those objects first and
// the manager last, because the scene can be renewed only when it is empty.
void RecordMessage(Object* receiver, int32_t messageID, MessageData* data)
{
    TestContactListener& listener = *static_cast<TestContactListener*>(receiver);
    ReceivedMessage message;
    message.name = GetMessageHandler().GetMessageName(messageID);
    // The parameter type given at registration tells which payload the message carries. Fields
    // that do not belong to it keep their defaults.
    if (data->parameterType == ClassID::Collider)
        message.collider = static_cast<Collider*>(data->GetObject());
    else if (data->parameterType == CollisionParameter)
        message.collision = *static_cast<ContactRecord*>(data->GetPointer());
    else if (data->parameterType == FloatParameter)
        message.impulse = data->GetFloat();
    else if (data->parameterType == ControllerHitParameter)
    {
        auto& hit = *static_cast<ControllerColliderHitRecord*>(data->GetPointer());
        // The answer is written through the reference into the sender's own record, so the
        // controller can read it after the handler returns. The copy is taken afterwards and shows
        // the same answer.
        hit.push = listener.pushOnControllerHit;
        message.controllerHit = hit;
        // Releasing comes after the copy, so the recorded hit is complete before the controller's
        // shape goes away.
        if (listener.releaseControllerOnHit)
            static_cast<Collider*>(hit.controller)->ReleaseShape();
    }
    listener.received.push_back(message);
    // Overwritten by each message, so a test sees the state during the last one.
    listener.destructionRefusedInHandler = IsImmediateDestructionDisabled();
}

::testing::Environment* const kDynamicsEnvironment =
    AddEngineTestEnvironment(&RegisterDynamicsTestClasses, &EnsureTimeManagerForTests);
} // namespace

// The parameter type passed with each message has to match the branch in the handler that unpacks
// it. A message registered with the wrong type would have its payload read as something else or
// not at all.
void TestContactListener::InitializeClass()
{
    const EngineMessages& messages = GetEngineMessages();
    for (const MessageIdentifier* message : {&messages.triggerEnter, &messages.triggerStay, &messages.triggerExit})
        GameObject::RegisterMessageHandler(DynamicsTestClassID::ContactListener, *message, &RecordMessage,
                                           ClassID::Collider);
    for (const MessageIdentifier* message :
         {&messages.collisionEnter, &messages.collisionStay, &messages.collisionExit})
        GameObject::RegisterMessageHandler(DynamicsTestClassID::ContactListener, *message, &RecordMessage,
                                           CollisionParameter);
    GameObject::RegisterMessageHandler(DynamicsTestClassID::ContactListener, messages.jointBreak, &RecordMessage,
                                       FloatParameter);
    GameObject::RegisterMessageHandler(DynamicsTestClassID::ContactListener, messages.controllerColliderHit,
                                       &RecordMessage, ControllerHitParameter);
}

std::vector<std::string> TestContactListener::Names() const
{
    std::vector<std::string> names;
    for (const ReceivedMessage& message : received)
        names.push_back(message.name);
    return names;
}

void RegisterDynamicsTestClasses()
{
    RegisterAllClasses();
    RegisterMeshClasses();
    RegisterDynamicsClasses();
    // The listener comes after the engine's classes because it derives from one of them and its
    // handlers use the engine's messages.
    RegisterClassCallbacksOf<TestContactListener>(&TestContactListener::InitializeClass);
}

void DynamicsTestWorld::SetUp()
{
    ASSERT_NE(GetPhysicsSDK(), nullptr);
    GetTimeManager().SetFixedDeltaTime(0.02f);
    manager = static_cast<PhysicsManager*>(Object::Produce(ClassID::PhysicsManager, 0, nullptr, kCreateObjectDefault));
    ASSERT_NE(manager, nullptr);
    manager->Reset();
    // From here on, code that looks up the physics manager in the context gets this test's
    // instance.
    GetManagerContext().m_Managers[ManagerContext::kPhysicsManager] = manager;
    manager->PostLoadAwake(kAwakeDefault);
}

// The world is emptied, so every test starts with a fresh kit scene.
void DynamicsTestWorld::TearDown()
{
    // Newest first. IDs are kept instead of pointers because a test may destroy an object itself,
    // as the zero-step test does with its ball, and a stored pointer would then dangle.
    for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
        DestroyObjectNow(InstanceIDToObject(*it));
    m_Objects.clear();
    // Still null when set-up stopped before creating the manager; there is nothing further to undo
    // then.
    if (manager == nullptr)
        return;
    manager->RecreateSceneIfEmpty();
    // The slot is emptied before the manager is destroyed, so the context does not hold a dangling
    // pointer.
    GetManagerContext().m_Managers[ManagerContext::kPhysicsManager] = nullptr;
    DestroyObjectNow(manager);
    manager = nullptr;
}

GameObject& DynamicsTestWorld::MakeObject(const char* name, const Vector3f& position,
                                          std::initializer_list<const char*> components)
{
    GameObject* gameObject = CreateGameObject(name, {"Transform"});
    // Noted before the components are added, so tear-down covers the object even if one of them
    // fails.
    m_Objects.push_back(gameObject->GetInstanceID());
    // The position is set first, so that colliders and bodies are added to an object already in
    // its final place.
    gameObject->QueryComponent<Transform>()->SetPosition(position);
    for (const char* component : components)
    {
        std::string error;
        // EXPECT, not ASSERT: gtest's fatal checks return without a value and cannot be used in a
        // function that returns a reference.
        EXPECT_NE(AddComponentFromName(*gameObject, component, &error), nullptr) << error;
    }
    return *gameObject;
}

GameObject& DynamicsTestWorld::MakeBox(const char* name, const Vector3f& position, const Vector3f& size, bool withBody)
{
    GameObject& box = MakeObject(name, position, {"BoxCollider"});
    Get<BoxCollider>(box).SetSize(size);
    if (withBody)
        AddComponentFromName(box, "Rigidbody", nullptr);
    return box;
}

TestContactListener& DynamicsTestWorld::AddListener(GameObject& gameObject, uint32_t supported)
{
    auto* listener = static_cast<TestContactListener*>(
        Object::Produce(DynamicsTestClassID::ContactListener, 0, nullptr, kCreateObjectDefault));
    // Set before the listener is attached, so the game object already sees the right bits when it
    // takes the component in.
    listener->supported = supported;
    gameObject.AddComponentInternal(listener);
    return *listener;
}

// Runs physics only, at 0.02 s a step, so 50 steps are one second. No behaviour pass takes place
// here; components that need one require a fixture that runs it.
void DynamicsTestWorld::Step(int count)
{
    for (int i = 0; i < count; ++i)
        manager->StepSimulation();
}

bool DynamicsTestWorld::StepUntilSleeping(Rigidbody& body, int limit)
{
    // Sleep is tested before each step, so a body already asleep is not stepped and a limit of 0
    // merely asks for its state.
    for (int i = 0; i < limit && !body.IsSleeping(); ++i)
        manager->StepSimulation();
    return body.IsSleeping();
}
