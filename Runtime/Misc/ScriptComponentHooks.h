// What the engine core asks of the script runtime: script kinds and editor marks, scripts by
// class and by class name, the components a script class requires, managed class tests of
// components (the component rules), the managed heap collection and script instance rebuild
// of the unused-asset unload, and the thread attach of the loading thread. The script bridge
// installs the hooks when the runtime starts, so the core handles script components without
// depending on the runtime library.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Utilities/HookTable.h"

class Component;
class Object;
struct _MonoClass;
using MonoClass = _MonoClass;

struct ScriptComponentHooks : HookTable
{
    ScriptComponentHooks() : HookTable("ScriptComponentHooks") {}

    // Script assets (objects of class MonoScript).
    Hook<int32_t(Object& script)> getScriptKind{*this, "getScriptKind"};
    Hook<bool(Object& script)> isEditorScript{*this, "isEditorScript"};
    // Null while the script's class is not resolved.
    Hook<MonoClass*(Object& script)> getScriptClass{*this, "getScriptClass"};
    Hook<Object*(const std::string& className)> findScriptByClassName{*this, "findScriptByClassName"};
    Hook<Object*(MonoClass* klass)> findScriptForClass{*this, "findScriptForClass"};

    // Script components (objects of class MonoBehaviour).
    Hook<MonoClass*(Component& scriptComponent)> getComponentScriptClass{*this, "getComponentScriptClass"};
    Hook<Object*(Component& scriptComponent)> getComponentScript{*this, "getComponentScript"};
    // Binds the script component to the script; null unbinds it.
    Hook<void(Component& scriptComponent, Object* script)> setComponentScript{*this, "setComponentScript"};

    // Managed classes.
    Hook<bool(MonoClass* klass)> isInterface{*this, "isInterface"};
    Hook<std::string(MonoClass* klass)> getClassName{*this, "getClassName"};
    Hook<std::string(MonoClass* klass)> getClassNamespace{*this, "getClassNamespace"};
    // The classes a script class lists as required, in order; null entries are left out.
    Hook<void(MonoClass* scriptClass, std::vector<MonoClass*>& out)> getRequiredComponents{*this,
                                                                                           "getRequiredComponents"};
    // Whether the component's managed class (a script component's script class) is the class
    // or derives from it, interfaces included.
    Hook<bool(Component& component, MonoClass* klass)> componentIsOfManagedClass{*this, "componentIsOfManagedClass"};

    // A full collection of the managed heap (every generation).
    Hook<void()> collectManagedHeap{*this, "collectManagedHeap"};
    // Gives a script component a fresh managed instance of its class.
    Hook<void(Component& scriptComponent)> rebuildScriptInstance{*this, "rebuildScriptInstance"};

    // Worker threads that call into the runtime (the loading thread): the calling thread's
    // current domain, and attaching a thread to a domain before its first runtime call and
    // detaching it before it ends.
    Hook<void*()> getCurrentDomain{*this, "getCurrentDomain"};
    Hook<void(void* domain)> attachCurrentThread{*this, "attachCurrentThread"};
    Hook<void()> detachCurrentThread{*this, "detachCurrentThread"};
};

// The process-wide table; empty while the managed runtime is not running.
ScriptComponentHooks& GetScriptComponentHooks();

// Fills every entry with the same-named member function of the bridge, which the caller
// keeps alive until it clears the table.
template <class Implementation> void InstallScriptComponentHooks(Implementation& bridge)
{
    static Implementation* installed = nullptr;
    installed = &bridge;
    ScriptComponentHooks& hooks = GetScriptComponentHooks();
    hooks.SetSource(&bridge);
    hooks.getScriptKind = [](Object& script) { return installed->GetScriptKind(script); };
    hooks.isEditorScript = [](Object& script) { return installed->IsEditorScript(script); };
    hooks.getScriptClass = [](Object& script) { return installed->GetScriptClass(script); };
    hooks.findScriptByClassName = [](const std::string& className) {
        return installed->FindScriptByClassName(className);
    };
    hooks.findScriptForClass = [](MonoClass* klass) { return installed->FindScriptForClass(klass); };
    hooks.getComponentScriptClass = [](Component& scriptComponent) {
        return installed->GetComponentScriptClass(scriptComponent);
    };
    hooks.getComponentScript = [](Component& scriptComponent) {
        return installed->GetComponentScript(scriptComponent);
    };
    hooks.setComponentScript = [](Component& scriptComponent, Object* script) {
        installed->SetComponentScript(scriptComponent, script);
    };
    hooks.isInterface = [](MonoClass* klass) { return installed->IsInterface(klass); };
    hooks.getClassName = [](MonoClass* klass) { return installed->GetClassName(klass); };
    hooks.getClassNamespace = [](MonoClass* klass) { return installed->GetClassNamespace(klass); };
    hooks.getRequiredComponents = [](MonoClass* scriptClass, std::vector<MonoClass*>& out) {
        installed->GetRequiredComponents(scriptClass, out);
    };
    hooks.componentIsOfManagedClass = [](Component& component, MonoClass* klass) {
        return installed->ComponentIsOfManagedClass(component, klass);
    };
    hooks.collectManagedHeap = [] { installed->CollectManagedHeap(); };
    hooks.rebuildScriptInstance = [](Component& scriptComponent) { installed->RebuildScriptInstance(scriptComponent); };
    hooks.getCurrentDomain = [] { return installed->GetCurrentDomain(); };
    hooks.attachCurrentThread = [](void* domain) { installed->AttachCurrentThread(domain); };
    hooks.detachCurrentThread = [] { installed->DetachCurrentThread(); };
}
