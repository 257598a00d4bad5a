// The script runtime's answers to the component rules: script kinds, scripts by class, the
// required components of script classes and managed class tests, installed at runtime start.
#pragma once

#include "Runtime/Misc/ScriptComponentHooks.h"

class MonoScriptComponentHooks : public ScriptComponentHooks
{
public:
    int32_t GetScriptKind(Object& script) override;
    bool IsEditorScript(Object& script) override;
    MonoClass* GetScriptClass(Object& script) override;
    Object* FindScriptByClassName(const std::string& className) override;
    Object* FindScriptForClass(MonoClass* klass) override;

    MonoClass* GetComponentScriptClass(Component& scriptComponent) override;
    Object* GetComponentScript(Component& scriptComponent) override;
    void SetComponentScript(Component& scriptComponent, Object* script) override;

    bool IsInterface(MonoClass* klass) override;
    std::string GetClassName(MonoClass* klass) override;
    std::string GetClassNamespace(MonoClass* klass) override;
    // Asks the managed AttributeHelperEngine.GetRequiredComponents; an exception there is logged.
    void GetRequiredComponents(MonoClass* scriptClass, std::vector<MonoClass*>& out) override;
    bool ComponentIsOfManagedClass(Component& component, MonoClass* klass) override;

    void CollectManagedHeap() override;
    void RebuildScriptInstance(Component& scriptComponent) override;

    void* GetCurrentDomain() override;
    void AttachCurrentThread(void* domain) override;
    void DetachCurrentThread() override;
};

// The one instance the runtime start installs.
MonoScriptComponentHooks& GetMonoScriptComponentHooks();
