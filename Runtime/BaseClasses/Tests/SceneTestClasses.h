// Small component and behaviour classes for the scene tests (class IDs 183 to 186, which no
// engine class uses), an event log they write to, and helpers that build game objects.
#pragma once

#include "Runtime/BaseClasses/BaseBehaviourManager.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/GameObject.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace SceneTestClassID
{
enum : int32_t
{
    Recorder = 183,
    Listener = 184,
    Behaviour = 185,
    DerivedListener = 186,
};
}

// What the test classes saw, in order: "<name> <event>".
std::vector<std::string>& SceneEvents();

// Records its life-cycle calls; its supported-message bits are settable.
class TestRecorderComponent : public Component
{
    VORIX_OBJECT_CLASS_WITH_ID(TestRecorderComponent, Component, SceneTestClassID::Recorder, false)

public:
    TestRecorderComponent(BaseAllocator* allocator, ObjectCreationMode mode) : Component(allocator, mode) {}
    ~TestRecorderComponent() override;

    void PostLoadAwake(AwakeFromLoadMode mode) override;
    void Deactivate(DeactivateOperation operation) override;
    uint32_t GetSupportedMessages() override { return supported; }
    void SupportedMessagesChanged(uint32_t mask) override;

    std::string tag = "recorder";
    uint32_t supported = 0;
    // Called from inside the destructor.
    std::function<void(TestRecorderComponent&)> onDestroy;
};

// Has native handlers for "OnTransformChanged", "OnLayersChanged", "OnDidAddComponent" and
// "OnDidRemoveComponent"; every delivery is logged with its value.
class TestListenerComponent : public Component
{
    VORIX_OBJECT_CLASS_WITH_ID(TestListenerComponent, Component, SceneTestClassID::Listener, false)

public:
    TestListenerComponent(BaseAllocator* allocator, ObjectCreationMode mode) : Component(allocator, mode) {}

    // The class init callback: registers the handlers.
    static void RegisterHandlers();

    bool ReadsTransformChangesLater() const override { return readsLater; }

    std::string tag = "listener";
    // What ReadsTransformChangesLater answers; the game object asks when it builds its mask.
    bool readsLater = false;
    // Called from inside the handler of the next message, then cleared.
    std::function<void(TestListenerComponent&)> onMessage;
};

// Registers nothing itself: handles what its parent class handles.
class TestDerivedListenerComponent : public TestListenerComponent
{
    VORIX_OBJECT_CLASS_WITH_ID(TestDerivedListenerComponent, TestListenerComponent, SceneTestClassID::DerivedListener,
                               false)

public:
    TestDerivedListenerComponent(BaseAllocator* allocator, ObjectCreationMode mode)
        : TestListenerComponent(allocator, mode)
    {
        tag = "derived";
    }
};

// Joins the behaviour, fixed and late managers that exist, with the given key, and logs
// every call; onUpdate runs inside its Update.
class TestBehaviour : public Behaviour
{
    VORIX_OBJECT_CLASS_WITH_ID(TestBehaviour, Behaviour, SceneTestClassID::Behaviour, false)

public:
    TestBehaviour(BaseAllocator* allocator, ObjectCreationMode mode);
    ~TestBehaviour() override;

    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    std::string tag = "behaviour";
    int32_t key = 0;
    std::function<void(TestBehaviour&)> onUpdate;

private:
    BehaviourListNode m_UpdateNode;
    BehaviourListNode m_FixedUpdateNode;
    BehaviourListNode m_LateUpdateNode;
};

// Registers the classes above; the core test environment calls it before building the registry.
void RegisterSceneTestClasses();

// A game object with the name and one new component of each class, in order; activated
// when asked. Components get Reset before they are attached, as when added by code.
GameObject* MakeGameObject(const char* name, std::initializer_list<int32_t> componentClassIDs, bool active = true);
template <class T> T* AddTestComponent(GameObject& gameObject)
{
    T* component = static_cast<T*>(Object::Produce(T::GetClassIDStatic(), 0, nullptr, kCreateObjectDefault));
    component->Reset();
    gameObject.AddComponentInternal(component);
    return component;
}
