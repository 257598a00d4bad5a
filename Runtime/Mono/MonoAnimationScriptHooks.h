// The script runtime's side of the animation system: animation events called on script
// components, state wrappers cut loose, and the script components and instance memory that
// animated script fields bind to. Installed when the runtime starts.
#pragma once

#include "Runtime/Animation/AnimationScriptHooks.h"
#include "Runtime/Mono/MonoIncludes.h"

class MonoAnimationScriptHooks
{
public:
    void CallAnimationEvent(Component& scriptComponent, AnimationEvent& event);
    void ReleaseStateWrapper(uint32_t handle);
    Component* FindScriptComponent(GameObject& gameObject, Object* script);
    bool GetScriptInstanceMemory(Component& scriptComponent, const void*& begin, size_t& size);
};

MonoAnimationScriptHooks& GetMonoAnimationScriptHooks();

// The fields of a script AnimationEvent after the object header: its native record (null once
// a borrowed record is out of scope), then 1 when the script's constructor made the record.
struct ScriptAnimationEventFields
{
    AnimationEvent* record;
    int32_t owned;
};

ScriptAnimationEventFields& GetScriptAnimationEventFields(MonoObject* managed);
