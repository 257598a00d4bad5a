// The script manager: the script assemblies and their loaded images, the set of script
// assets, the class-by-ID table, and the managed classes and methods the bridge uses by
// name. It loads the assemblies once, when the global managers are awake.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GlobalGameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Threads/ThreadSpecificValue.h"

class MonoScript;

class MonoManager : public GlobalGameManager
{
    VORIX_OBJECT_CLASS(MonoManager, GlobalGameManager)
    VORIX_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

public:
    // Results of LoadAssemblies besides true (one failed) and false (all loaded).
    static constexpr int kEngineAssemblyMissing = 2;
    // Index of the engine assembly and of the one assembly the player never loads.
    static constexpr size_t kEngineAssemblyIndex = 0;
    static constexpr size_t kNeverLoadedAssemblyIndex = 1;

    MonoManager(BaseAllocator* allocator, ObjectCreationMode mode);
    ~MonoManager() override;

    // Loads every assembly whose file exists in the data folder's "Managed" folder.
    void PostLoadAwake(AwakeFromLoadMode mode) override;

    // Loads the assemblies whose bit is set: 0 when all loaded, 1 when one failed,
    // kEngineAssemblyMissing when the engine assembly did not load.
    int LoadAssemblies(uint32_t mask);
    uint32_t GetAvailableAssemblyMask() const;

    MonoClass* GetClassForClassID(int32_t classID) const;
    // Null (no log) for an assembly name that is not listed or not loaded.
    MonoClass* GetScriptClass(const std::string& className, const std::string& nameSpace,
                              const std::string& assemblyName) const;
    MonoScript* FindScriptForClass(MonoClass* klass);
    MonoScript* FindScriptByClassName(const std::string& className);
    MonoClass* FindEngineClass(const char* name, bool optional) const;
    MonoClass* FindClassInAssemblies(const char* name, const char* nameSpace) const;
    MonoMethod* FindEngineMethod(const char* className, const char* methodName) const;
    MonoMethod* FindEngineMethodSilent(const char* className, const char* methodName) const;
    // The class under "VorixEngine", else "VorixEditor", else "VorixEditorInternal".
    MonoClass* FindClassInEngineNamespaces(const char* className) const;
    MonoMethod* FindMethodInEngineNamespaces(const char* className, const char* methodName) const;
    // Calls a static method found through the engine namespaces; its exception is logged and
    // gives null, and so does a missing class (with an error) or method.
    MonoObject* CallStaticMethodByName(const char* className, const char* methodName, void** arguments) const;
    // Null for a null method; an exception of the call is logged and gives null.
    static MonoObject* CallStaticMethod(MonoMethod* method, void** arguments);
    int GetAssemblyIndex(MonoImage* image) const;

    const CommonScriptingClasses& GetCommonClasses() const { return m_CommonClasses; }
    MonoImage* GetEngineImage() const;
    const std::vector<std::string>& GetAssemblyNames() const { return m_AssemblyNames; }
    void SetAssemblyNames(std::vector<std::string> names) { m_AssemblyNames = std::move(names); }
    void AddScript(MonoScript* script);
    size_t GetScriptCount() const { return m_Scripts.size(); }

    // Raised while a script constructor runs on the calling thread.
    ThreadSpecificValue& GetConstructorDepth() { return m_ConstructorDepth; }

private:
    // The steps of LoadAssemblies: opens the assemblies of the mask (false when one fails),
    // binds the engine assembly (false when it is missing or does not match this engine) and
    // builds the script assets' method caches from the new classes.
    bool OpenAssemblies(uint32_t mask);
    bool BindEngineAssembly();
    void BuildScriptMethodCaches();
    void SetupCommonClasses();
    void CallSetProjectFolder();
    template <class Match> MonoScript* FindScript(Match match);

    // Every script asset of the build, by instance ID.
    std::set<int32_t> m_Scripts;
    // 0 the engine assembly, 1 an assembly the player never loads, 2 on the script assemblies.
    std::vector<std::string> m_AssemblyNames;
    // Parallel to m_AssemblyNames; null where an assembly is not loaded.
    std::vector<MonoImage*> m_AssemblyImages;
    CommonScriptingClasses m_CommonClasses;
    ThreadSpecificValue m_ConstructorDepth;
};

// The manager at its context slot; null while there is none.
MonoManager* GetMonoManagerPtr();
MonoManager& GetMonoManager();
