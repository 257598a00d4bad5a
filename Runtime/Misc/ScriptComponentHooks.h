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

class Component;
class Object;
struct _MonoClass;
using MonoClass = _MonoClass;

class ScriptComponentHooks
{
public:
    virtual ~ScriptComponentHooks() = default;

    // Script assets (objects of class MonoScript).
    virtual int32_t GetScriptKind(Object& script) = 0;
    virtual bool IsEditorScript(Object& script) = 0;
    // Null while the script's class is not resolved.
    virtual MonoClass* GetScriptClass(Object& script) = 0;
    virtual Object* FindScriptByClassName(const std::string& className) = 0;
    virtual Object* FindScriptForClass(MonoClass* klass) = 0;

    // Script components (objects of class MonoBehaviour).
    virtual MonoClass* GetComponentScriptClass(Component& scriptComponent) = 0;
    virtual Object* GetComponentScript(Component& scriptComponent) = 0;
    // Binds the script component to the script; null unbinds it.
    virtual void SetComponentScript(Component& scriptComponent, Object* script) = 0;

    // Managed classes.
    virtual bool IsInterface(MonoClass* klass) = 0;
    virtual std::string GetClassName(MonoClass* klass) = 0;
    virtual std::string GetClassNamespace(MonoClass* klass) = 0;
    // The classes a script class lists as required, in order; null entries are left out.
    virtual void GetRequiredComponents(MonoClass* scriptClass, std::vector<MonoClass*>& out) = 0;
    // Whether the component's managed class (a script component's script class) is the class
    // or derives from it, interfaces included.
    virtual bool ComponentIsOfManagedClass(Component& component, MonoClass* klass) = 0;

    // A full collection of the managed heap (every generation).
    virtual void CollectManagedHeap() = 0;
    // Gives a script component a fresh managed instance of its class.
    virtual void RebuildScriptInstance(Component& scriptComponent) = 0;

    // Worker threads that call into the runtime (the loading thread): the calling thread's
    // current domain, and attaching a thread to a domain before its first runtime call and
    // detaching it before it ends.
    virtual void* GetCurrentDomain() = 0;
    virtual void AttachCurrentThread(void* domain) = 0;
    virtual void DetachCurrentThread() = 0;
};

// Null while the managed runtime is not running.
ScriptComponentHooks* GetScriptComponentHooks();
void SetScriptComponentHooks(ScriptComponentHooks* hooks);
