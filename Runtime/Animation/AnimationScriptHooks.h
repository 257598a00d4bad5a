// What the animation library asks of the script runtime: calling an animation event's method
// on one script component, cutting a state's script wrapper loose, and finding the script
// component and instance memory that animated script fields are bound into. The script bridge
// installs the hooks when the runtime starts, so animation works without depending on the
// runtime library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "Runtime/Utilities/HookTable.h"

class Component;
class GameObject;
class Object;
struct AnimationEvent;

struct AnimationScriptHooks : HookTable
{
    AnimationScriptHooks() : HookTable("AnimationScriptHooks") {}

    // Calls the method named by the event's function name on the script component's instance,
    // with no argument or the one argument its parameter type takes from the event (int and
    // enum: intParameter; float: floatParameter; string: data; AnimationEvent: a script event
    // that refers to the event for the call; an engine Object: objectReferenceParameter).
    // A component without an instance or without the method is passed over silently; any other
    // signature is reported with ReportAnimationEventSignatureError. Exceptions are logged and
    // an enumerator result runs on as a coroutine of the component. event.stateSender holds
    // the firing state for the duration of the call.
    Hook<void(Component& scriptComponent, AnimationEvent& event)> callAnimationEvent{*this, "callAnimationEvent"};

    // The state behind the handle's script wrapper is going away: the wrapper's state pointer
    // becomes null (later script calls on it raise NullReferenceException) and the handle is freed.
    Hook<void(uint32_t handle)> releaseStateWrapper{*this, "releaseStateWrapper"};

    // The first script component of the game object whose script is the script or derives
    // from it; null when none.
    Hook<Component*(GameObject& gameObject, Object* script)> findScriptComponent{*this, "findScriptComponent"};
    // The memory of the script component's managed instance; false when it has none. Animated
    // script fields are written in place there, so the runtime must keep the instance where
    // it is while bindings refer to it.
    Hook<bool(Component& scriptComponent, const void*& begin, size_t& size)> getScriptInstanceMemory{
        *this, "getScriptInstanceMemory"};
};

// The process-wide table; empty while the managed runtime is not running.
AnimationScriptHooks& GetAnimationScriptHooks();

// Fills every entry with the same-named member function of the bridge, which the caller
// keeps alive until it clears the table.
template <class Implementation> void InstallAnimationScriptHooks(Implementation& bridge)
{
    static Implementation* installed = nullptr;
    installed = &bridge;
    AnimationScriptHooks& hooks = GetAnimationScriptHooks();
    hooks.SetSource(&bridge);
    hooks.callAnimationEvent = [](Component& scriptComponent, AnimationEvent& event) {
        installed->CallAnimationEvent(scriptComponent, event);
    };
    hooks.releaseStateWrapper = [](uint32_t handle) { installed->ReleaseStateWrapper(handle); };
    hooks.findScriptComponent = [](GameObject& gameObject, Object* script) {
        return installed->FindScriptComponent(gameObject, script);
    };
    hooks.getScriptInstanceMemory = [](Component& scriptComponent, const void*& begin, size_t& size) {
        return installed->GetScriptInstanceMemory(scriptComponent, begin, size);
    };
}

// Logs the error of an event method whose signature cannot take an event, against the script
// component with the instance ID.
void ReportAnimationEventSignatureError(const std::string& methodName, const std::string& className,
                                        int32_t scriptComponentInstanceID);
