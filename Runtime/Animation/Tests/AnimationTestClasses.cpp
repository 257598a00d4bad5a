// The recording event hook, the stand-in renderer and the renderer hooks of the animation tests.
#include "Runtime/Animation/Tests/AnimationTestClasses.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/BaseClasses/GameObject.h"

void RecordingScriptHooks::CallAnimationEvent(Component& scriptComponent, AnimationEvent& event)
{
    TestScriptComponent& script = static_cast<TestScriptComponent&>(scriptComponent);
    // Recorded before the handler runs, because the handler may destroy the script, tag included.
    received.push_back({script.tag, event.functionName, event.time, event.stateSender});
    if (script.onEvent)
        script.onEvent(event);
}

Component* RecordingScriptHooks::FindScriptComponent(GameObject& gameObject, Object* script)
{
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        if (gameObject.GetComponentClassIDAtIndex(i) != ClassID::MonoBehaviour)
            continue;
        TestScriptComponent& component = static_cast<TestScriptComponent&>(gameObject.GetComponentAtIndex(i));
        // The first match in component order wins; a null script matches a component with none
        // set.
        if (component.script == script)
            return &component;
    }
    return nullptr;
}

bool RecordingScriptHooks::GetScriptInstanceMemory(Component& scriptComponent, const void*& begin, size_t& size)
{
    TestScriptComponent& script = static_cast<TestScriptComponent&>(scriptComponent);
    // Without an instance, begin and size stay untouched.
    if (script.instance == nullptr)
        return false;
    begin = script.instance.get();
    size = sizeof(TestScriptComponent::Instance);
    return true;
}

TestRenderer::~TestRenderer()
{
    if (cullingAnimation != nullptr)
        cullingAnimation->RemoveCullingRenderer(*this);
}

TestRendererHooks::~TestRendererHooks()
{
    // Uninstalls the hooks before the copies they hand out are destroyed.
    GetAnimationRendererHooks().Clear();
    for (auto& [key, copy] : copies)
        DestroyObjectNow(copy);
}

int TestRendererHooks::GetPropertyID(const std::string& name)
{
    // The size is read before the insertion, so the first name gets 1 and the second 2; a known
    // name keeps its ID.
    const auto found = propertyIDs.try_emplace(name, static_cast<int>(propertyIDs.size()) + 1).first;
    return found->second;
}

Object* TestRendererHooks::GetInstantiatedMaterial(Object* material, Component& renderer)
{
    // The renderer's own copy is its own instantiation.
    for (const auto& [key, existing] : copies)
    {
        if (key.first == &renderer && existing == material)
            return material;
    }
    // A new pair starts as a null entry, filled below through the reference. A null material is a
    // valid key too.
    Object*& copy = copies[{&renderer, material}];
    if (copy == nullptr)
        copy = Object::Produce(ClassID::AnimationClip, 0, nullptr, kCreateObjectDefault);
    return copy;
}

VORIX_IMPLEMENT_OBJECT_SERIALIZE(TestScriptComponent)
VORIX_IMPLEMENT_OBJECT_SERIALIZE(TestFieldComponent)
