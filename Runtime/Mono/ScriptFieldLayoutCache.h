// The stored-field layouts of managed classes, each found by reflection the first time a
// class is transferred and kept for every later object of the class, on any thread.
#pragma once

#include <memory>
#include <unordered_map>

#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/ScriptFieldLayout.h"
#include "Runtime/Threads/Mutex.h"

class MonoManager;
struct CommonScriptingClasses;

class ScriptFieldLayoutCache
{
public:
    ScriptFieldLayoutCache() = default;
    ScriptFieldLayoutCache(const ScriptFieldLayoutCache&) = delete;
    ScriptFieldLayoutCache& operator=(const ScriptFieldLayoutCache&) = delete;

    // The class's layout, built on first use; null for a null class. Layouts depend on the
    // script manager's common classes and loaded assemblies, so a different manager starts
    // the cache afresh. A returned layout stays valid while that manager is in use.
    const ScriptFieldLayout* GetLayout(MonoClass* klass, const MonoManager& manager);
    // Forgets every layout: the script manager calls it when it binds its assemblies anew.
    void Clear();

private:
    // Reflection over one class; nested and base layouts come through GetLayout.
    void Build(ScriptFieldLayout& layout);
    void AddField(ScriptFieldLayout& layout, MonoClassField* field);
    bool IsStoredField(MonoClass* klass, MonoClassField* field, bool serializePrivate) const;
    bool ClassifyValueType(MonoClass* klass, ScriptFieldEntry& entry) const;
    bool ClassifyClass(MonoClass* klass, MonoClass* walked, ScriptFieldEntry& entry);
    bool ResolveArrayOrListField(MonoType* type, ScriptFieldEntry& entry);
    bool ClassifyElement(MonoClass* elementClass, ScriptFieldEntry& entry);
    bool HasSerializePrivateVariables(MonoClass* klass) const;
    // Serializable, not from the core library, from an assembly the manager loaded.
    bool IsUsableNestedClass(MonoClass* klass) const;
    bool IsEngineStruct(MonoClass* klass, ScriptValueKind kind) const;

    Mutex m_Mutex;
    int32_t m_ManagerID = 0;
    const MonoManager* m_Manager = nullptr;
    const CommonScriptingClasses* m_Common = nullptr;
    // The manager's script base class when the layouts were made: it changes when the
    // manager binds its assemblies again.
    MonoClass* m_MonoBehaviourClass = nullptr;
    std::unordered_map<MonoClass*, std::unique_ptr<ScriptFieldLayout>> m_Layouts;
};

// The process-wide cache.
ScriptFieldLayoutCache& GetScriptFieldLayoutCache();
