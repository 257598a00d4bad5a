// Stand-ins for the animation tests: a script component under the script class ID (the script
// runtime is not linked here), a component that owns free-standing states, a component with
// animatable fields, a renderer under the renderer class ID, a recording event hook in place
// of the script bridge and renderer hooks in place of the rendering module.
#pragma once

#include "Runtime/Animation/AnimationRendererHooks.h"
#include "Runtime/Animation/AnimationScriptHooks.h"
#include "Runtime/BaseClasses/Behaviour.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class AnimationState;

namespace AnimationTestClassID
{
enum : int32_t
{
    Fields = 189,
    Owner = 191,
};
}

// Takes the place of a script component: events fired at its game object reach it through
// the test hook.
class TestScriptComponent : public Behaviour
{
    VORIX_OBJECT_CLASS_WITH_ID(TestScriptComponent, Behaviour, ClassID::MonoBehaviour, false)

public:
    TestScriptComponent(BaseAllocator* allocator, ObjectCreationMode mode) : Behaviour(allocator, mode) {}
    void AddToManager() override {}
    void RemoveFromManager() override {}

    // The fields of the script instance, which lives outside the component as managed
    // instances do.
    struct Instance
    {
        float swimSpeed = 0.0f;
        int32_t count = 0;
    };

    std::string tag;
    // Run from inside the hook for every event this component receives.
    std::function<void(AnimationEvent&)> onEvent;
    // The script asset the component runs; any object serves.
    Object* script = nullptr;
    std::unique_ptr<Instance> instance;

    VORIX_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        if (instance == nullptr)
            return;
        transfer.Transfer(instance->swimSpeed, "swimSpeed");
        transfer.Transfer(instance->count, "count");
    }
};

// A component with fields of every kind the binding meets; counts its awake calls and keeps the
// speed it saw in the last one.
class TestFieldComponent : public Behaviour
{
    VORIX_OBJECT_CLASS_WITH_ID(TestFieldComponent, Behaviour, AnimationTestClassID::Fields, false)

public:
    TestFieldComponent(BaseAllocator* allocator, ObjectCreationMode mode) : Behaviour(allocator, mode) {}
    void AddToManager() override {}
    void RemoveFromManager() override {}
    void PostLoadAwake(AwakeFromLoadMode mode) override
    {
        Behaviour::PostLoadAwake(mode);
        ++awakeCount;
        speedAtAwake = speed;
    }

    float speed = 0.0f;
    bool glowing = false;
    uint8_t toggle = 0;
    uint8_t plainByte = 0;
    int32_t count = 0;
    int awakeCount = 0;
    float speedAtAwake = 0.0f;

    VORIX_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(speed, "m_Speed");
        transfer.Transfer(glowing, "m_Glowing");
        transfer.Transfer(toggle, "m_Toggle", 256);
        transfer.Transfer(plainByte, "m_PlainByte");
        transfer.Align();
        transfer.Transfer(count, "m_Count");
    }
};

// Takes the place of a renderer for culling and material curves.
class TestRenderer : public Component
{
    VORIX_OBJECT_CLASS_WITH_ID(TestRenderer, Component, ClassID::Renderer, false)

public:
    TestRenderer(BaseAllocator* allocator, ObjectCreationMode mode) : Component(allocator, mode) {}
    ~TestRenderer() override;

    bool visible = false;
    Animation* cullingAnimation = nullptr;
    // Material slots; the hooks' instantiation makes per-renderer copies.
    std::vector<Object*> materials;
};

// One material setter call of the renderer hooks.
struct MaterialWrite
{
    Object* material;
    std::string setter;
    int propertyID;
    int component;
    float value;
};

// Installs itself for its lifetime. Property IDs are handed out by name; a material (or none) is
// instantiated once per renderer into a stand-in object that the hooks own.
class TestRendererHooks
{
public:
    TestRendererHooks() { InstallAnimationRendererHooks(*this); }
    ~TestRendererHooks();
    TestRendererHooks(const TestRendererHooks&) = delete;
    TestRendererHooks& operator=(const TestRendererHooks&) = delete;

    bool IsVisible(Component& renderer) { return static_cast<TestRenderer&>(renderer).visible; }
    Animation* GetCullingAnimation(Component& renderer)
    {
        return static_cast<TestRenderer&>(renderer).cullingAnimation;
    }
    void SetCullingAnimation(Component& renderer, Animation* animation)
    {
        static_cast<TestRenderer&>(renderer).cullingAnimation = animation;
    }
    int GetMaterialCount(Component& renderer)
    {
        return static_cast<int>(static_cast<TestRenderer&>(renderer).materials.size());
    }
    Object* GetMaterial(Component& renderer, int index)
    {
        return static_cast<TestRenderer&>(renderer).materials[static_cast<size_t>(index)];
    }
    void SetMaterial(Component& renderer, int index, Object* material)
    {
        static_cast<TestRenderer&>(renderer).materials[static_cast<size_t>(index)] = material;
    }
    int GetPropertyID(const std::string& name);
    Object* GetInstantiatedMaterial(Object* material, Component& renderer);
    void SetFloat(Object& material, int propertyID, float value)
    {
        writes.push_back({&material, "float", propertyID, -1, value});
    }
    void SetColorComponent(Object& material, int propertyID, int component, float value)
    {
        writes.push_back({&material, "color", propertyID, component, value});
    }
    void SetTextureScaleOffsetComponent(Object& material, int propertyID, int component, float value)
    {
        writes.push_back({&material, "scaleOffset", propertyID, component, value});
    }
    void SetTextureRotation(Object& material, int propertyID, float value)
    {
        writes.push_back({&material, "rotation", propertyID, -1, value});
    }

    std::map<std::string, int> propertyIDs;
    std::vector<MaterialWrite> writes;
    // Instantiated copies by (renderer, material); destroyed with the hooks.
    std::map<std::pair<Component*, Object*>, Object*> copies;
};

// Owns the states that the state and event tests drive by hand.
class TestOwnerComponent : public Behaviour
{
    VORIX_OBJECT_CLASS_WITH_ID(TestOwnerComponent, Behaviour, AnimationTestClassID::Owner, false)

public:
    TestOwnerComponent(BaseAllocator* allocator, ObjectCreationMode mode) : Behaviour(allocator, mode) {}
    void AddToManager() override {}
    void RemoveFromManager() override {}
};

// One received event: the receiving component's tag, the method name, the time of the event
// and the state linked to it during the call.
struct ReceivedEvent
{
    std::string receiver;
    std::string functionName;
    float time;
    const AnimationState* state;
};

// Installs itself for its lifetime and records what the events deliver and which state
// wrappers are released.
class RecordingScriptHooks
{
public:
    RecordingScriptHooks() { InstallAnimationScriptHooks(*this); }
    ~RecordingScriptHooks() { GetAnimationScriptHooks().Clear(); }
    RecordingScriptHooks(const RecordingScriptHooks&) = delete;
    RecordingScriptHooks& operator=(const RecordingScriptHooks&) = delete;

    void CallAnimationEvent(Component& scriptComponent, AnimationEvent& event);
    void ReleaseStateWrapper(uint32_t handle) { releasedHandles.push_back(handle); }
    Component* FindScriptComponent(GameObject& gameObject, Object* script);
    bool GetScriptInstanceMemory(Component& scriptComponent, const void*& begin, size_t& size);

    std::vector<ReceivedEvent> received;
    std::vector<uint32_t> releasedHandles;
};
