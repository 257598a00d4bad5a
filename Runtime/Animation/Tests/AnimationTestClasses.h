// Stand-ins for the animation tests: a script component under the script class ID (the script
// runtime is not linked here), an animated component the manager updates, and a recording
// event hook in place of the script bridge.
#pragma once

#include "Runtime/Animation/AnimationScriptHooks.h"
#include "Runtime/Animation/AnimationUpdatable.h"
#include "Runtime/BaseClasses/Behaviour.h"

#include <functional>
#include <string>
#include <vector>

class AnimationState;

namespace AnimationTestClassID
{
enum : int32_t
{
    Animated = 191,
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

    std::string tag;
    // Run from inside the hook for every event this component receives.
    std::function<void(AnimationEvent&)> onEvent;
};

// Records the animation manager's updates of it; what to do during an update is settable.
class TestAnimatedComponent : public Behaviour, public AnimationUpdatable
{
    VORIX_OBJECT_CLASS_WITH_ID(TestAnimatedComponent, Behaviour, AnimationTestClassID::Animated, false)

public:
    TestAnimatedComponent(BaseAllocator* allocator, ObjectCreationMode mode)
        : Behaviour(allocator, mode), managerNode(this)
    {
    }
    void AddToManager() override {}
    void RemoveFromManager() override {}
    void UpdateAnimation(double time) override
    {
        updates.push_back(time);
        if (onUpdate)
            onUpdate(*this);
    }

    AnimationUpdateNode managerNode;
    std::vector<double> updates;
    std::function<void(TestAnimatedComponent&)> onUpdate;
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
class RecordingScriptHooks : public AnimationScriptHooks
{
public:
    RecordingScriptHooks() { SetAnimationScriptHooks(this); }
    ~RecordingScriptHooks() override { SetAnimationScriptHooks(nullptr); }
    RecordingScriptHooks(const RecordingScriptHooks&) = delete;
    RecordingScriptHooks& operator=(const RecordingScriptHooks&) = delete;

    void CallAnimationEvent(Component& scriptComponent, AnimationEvent& event) override;
    void ReleaseStateWrapper(uint32_t handle) override { releasedHandles.push_back(handle); }

    std::vector<ReceivedEvent> received;
    std::vector<uint32_t> releasedHandles;
};
