// The script runtime's answers to the component rules: script kinds, scripts by class, the
// required components of script classes and managed class tests, installed at runtime start.
#pragma once

#include "Runtime/Misc/ScriptComponentHooks.h"

class MonoScriptComponentHooks
{
public:
    int32_t GetScriptKind(Object& script);
    bool IsEditorScript(Object& script);
    MonoClass* GetScriptClass(Object& script);
    Object* FindScriptByClassName(const std::string& className);
    Object* FindScriptForClass(MonoClass* klass);

    MonoClass* GetComponentScriptClass(Component& scriptComponent);
    Object* GetComponentScript(Component& scriptComponent);
    void SetComponentScript(Component& scriptComponent, Object* script);

    bool IsInterface(MonoClass* klass);
    std::string GetClassName(MonoClass* klass);
    std::string GetClassNamespace(MonoClass* klass);
    // Asks the managed AttributeHelperEngine.GetRequiredComponents; an exception there is logged.
    void GetRequiredComponents(MonoClass* scriptClass, std::vector<MonoClass*>& out);
    bool ComponentIsOfManagedClass(Component& component, MonoClass* klass);

    void CollectManagedHeap();
    void RebuildScriptInstance(Component& scriptComponent);

    void* GetCurrentDomain();
    void AttachCurrentThread(void* domain);
    void DetachCurrentThread();
};

// The one instance the runtime start installs.
MonoScriptComponentHooks& GetMonoScriptComponentHooks();
