// The scene test classes' bodies, registration and the game-object helper.
#include "Runtime/BaseClasses/Tests/SceneTestClasses.h"

#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/FixedBehaviourManager.h"
#include "Runtime/BaseClasses/LateBehaviourManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageHandler.h"

std::vector<std::string>& SceneEvents()
{
    // The log is built on first use and shared by all the test classes. Nothing here empties it,
    // so a test that compares the whole log has to clear it through the returned reference first.
    static std::vector<std::string> events;
    return events;
}

namespace
{
void Log(const std::string& tag, const std::string& event)
{
    SceneEvents().push_back(tag + " " + event);
}

// Serves all four registrations below and turns a delivery into one log line: the listener's tag,
// the message name and, for an int or component parameter, its value. An OnTransformChanged
// carrying 4 logs "listener OnTransformChanged 4".
void ListenerHandler(Object* receiver, int32_t messageID, MessageData* data)
{
    // The cast is unchecked. It holds because the handler is registered under the listener's class
    // ID, and the derived class inherits from the same type.
    TestListenerComponent& listener = *static_cast<TestListenerComponent*>(receiver);
    std::string text = GetMessageHandler().GetMessageName(messageID);
    // A component parameter is logged by its tag when its class ID is exactly Recorder, and by its
    // class name otherwise.
    if (data->parameterType == IntParameter)
        text += " " + std::to_string(data->GetInt());
    else if (data->parameterType == ClassID::Component)
        text += " " + std::string(static_cast<Component*>(data->GetObject())->GetClassID() == SceneTestClassID::Recorder
                                      ? static_cast<TestRecorderComponent*>(data->GetObject())->tag
                                      : GetObjectClassName(data->GetObject()));
    Log(listener.tag, text);
    if (listener.onMessage)
    {
        // The callback is moved out and the member cleared before the call. A message sent from
        // inside the callback therefore does not run it again, and a new onMessage that it
        // installs is kept for the next delivery.
        auto action = std::move(listener.onMessage);
        listener.onMessage = nullptr;
        action(listener);
    }
}

// The cast is unchecked, so the index must be the slot of the Manager type asked for. Callers test
// the result for null.
template <class Manager> Manager* ManagerIfPresent(int index)
{
    return static_cast<Manager*>(LookupManagerFromContext(index));
}
} // namespace

TestRecorderComponent::~TestRecorderComponent()
{
    // Runs before the log line and while tag and the Component base are still intact, so events
    // the callback causes come before "destroyed".
    if (onDestroy)
        onDestroy(*this);
    Log(tag, "destroyed");
}

void TestRecorderComponent::PostLoadAwake(AwakeFromLoadMode mode)
{
    // Enum values are logged as numbers: mode 3 gives "recorder awake 3".
    Log(tag, "awake " + std::to_string(mode));
}

void TestRecorderComponent::Deactivate(DeactivateOperation operation)
{
    Log(tag, "deactivate " + std::to_string(operation));
}

void TestRecorderComponent::SupportedMessagesChanged(uint32_t mask)
{
    // The mask is logged in decimal, so bits 0 and 2 together read "mask 5".
    Log(tag, "mask " + std::to_string(mask));
}

void TestListenerComponent::RegisterHandlers()
{
    const EngineMessages& messages = GetEngineMessages();
    GameObject::RegisterMessageHandler(SceneTestClassID::Listener, messages.transformChanged, &ListenerHandler,
                                       IntParameter);
    GameObject::RegisterMessageHandler(SceneTestClassID::Listener, messages.layersChanged, &ListenerHandler, 0);
    GameObject::RegisterMessageHandler(SceneTestClassID::Listener, messages.didAddComponent, &ListenerHandler,
                                       ClassID::Component);
    GameObject::RegisterMessageHandler(SceneTestClassID::Listener, messages.didRemoveComponent, &ListenerHandler,
                                       ClassID::Component);
}

// There is one list node for each of the three managers, since the behaviour can be in all their
// lists at once; each node is built with the behaviour it belongs to.
TestBehaviour::TestBehaviour(BaseAllocator* allocator, ObjectCreationMode mode)
    : Behaviour(allocator, mode), m_UpdateNode(this), m_FixedUpdateNode(this), m_LateUpdateNode(this)
{
}

TestBehaviour::~TestBehaviour()
{
    Log(tag, "destroyed");
}

void TestBehaviour::Update()
{
    // Logged before the callback, so whatever onUpdate causes appears after "update".
    Log(tag, "update");
    if (onUpdate)
        onUpdate(*this);
}

void TestBehaviour::FixedUpdate()
{
    Log(tag, "fixed");
}

void TestBehaviour::LateUpdate()
{
    Log(tag, "late");
}

// The managers are looked up one by one, so a test may set up just some of them. The key is read
// here, so it has to be set before the behaviour is added.
void TestBehaviour::AddToManager()
{
    if (auto* manager = ManagerIfPresent<BehaviourManager>(ManagerContext::kBehaviourManager))
        manager->AddBehaviour(m_UpdateNode, key);
    if (auto* manager = ManagerIfPresent<FixedBehaviourManager>(ManagerContext::kFixedBehaviourManager))
        manager->AddBehaviour(m_FixedUpdateNode, key);
    if (auto* manager = ManagerIfPresent<LateBehaviourManager>(ManagerContext::kLateBehaviourManager))
        manager->AddBehaviour(m_LateUpdateNode, key);
}

void TestBehaviour::RemoveFromManager()
{
    // Removal needs no manager and is called for all three nodes, including those AddToManager
    // passed over because their manager was absent.
    BaseBehaviourManager::RemoveBehaviour(m_UpdateNode);
    BaseBehaviourManager::RemoveBehaviour(m_FixedUpdateNode);
    BaseBehaviourManager::RemoveBehaviour(m_LateUpdateNode);
}

void RegisterSceneTestClasses()
{
    RegisterClassCallbacksOf<TestRecorderComponent>();
    RegisterClassCallbacksOf<TestListenerComponent>(&TestListenerComponent::RegisterHandlers);
    RegisterClassCallbacksOf<TestDerivedListenerComponent>();
    RegisterClassCallbacksOf<TestBehaviour>();
}

GameObject* MakeGameObject(const char* name, std::initializer_list<int32_t> componentClassIDs, bool active)
{
    GameObject* gameObject =
        static_cast<GameObject*>(Object::Produce(ClassID::GameObject, 0, nullptr, kCreateObjectDefault));
    gameObject->Reset();
    gameObject->SetName(name);
    // A class ID given twice makes two components, and an empty list leaves the game object
    // without any; no component is added implicitly here.
    for (int32_t classID : componentClassIDs)
    {
        Component* component = static_cast<Component*>(Object::Produce(classID, 0, nullptr, kCreateObjectDefault));
        component->Reset();
        gameObject->AddComponentInternal(component);
    }
    // Activation comes last, so the components are all attached and reset by the time it runs.
    if (active)
        gameObject->Activate();
    return gameObject;
}
