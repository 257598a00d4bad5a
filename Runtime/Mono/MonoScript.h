// The script asset: names one script class by class name, namespace and assembly,
// resolves it once the assemblies are loaded, classifies it and keeps its method cache:
// the engine's fixed call-backs and one entry per registered message, each checked
// against the signature the engine calls it with.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Utilities/LinkedList.h"

class MonoBehaviour;

// Script kinds, shared with script components.
enum ScriptKind : int32_t
{
    kScriptKindNotInitialized = -1,
    kScriptKindMonoBehaviour = 0,
    kScriptKindScriptableObject = 1,
    kScriptKindNeither = 2,
    kScriptKindEditor = 3,
    kScriptKindClassNotFound = 4,
    kScriptKindAbstract = 5,
};

class MonoScript : public TextAsset
{
    VORIX_OBJECT_CLASS(MonoScript, TextAsset)
    VORIX_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

public:
    // The fixed entries of the method cache; message n has entry kMessageBase + n.
    enum MethodIndex : int
    {
        kUpdate = 0,
        kLateUpdate,
        kFixedUpdate,
        kAwake,
        kStart,
        kMain,
        kRenderObject,
        kOnEnable,
        kOnDisable,
        kOnDisableInternal,
        kCoroutineStart,
        kCoroutineMain,
        kRenderImage,
        kDrawGizmos,
        kGUI,
        kValidate,
        kSerializeNetView,
        kNetworkInstantiate,
        kOnDestroy,
        kMessageBase,
    };

    MonoScript(BaseAllocator* allocator, ObjectCreationMode mode) : TextAsset(allocator, mode) {}
    // Unbinds the script components that use this script's class and method cache.
    ~MonoScript() override;

    void PostLoadAwake(AwakeFromLoadMode mode) override;
    void ThreadAwake() override;
    bool SkipsReferenceScan() const override { return true; }
    const std::string& GetScriptClassName() const override { return m_ClassName; }

    // Resolves the class through the script manager and builds the cache with its common classes.
    void Rebuild();
    void BuildMethodCache(MonoClass* klass);
    void BuildMethodCache(MonoClass* klass, const CommonScriptingClasses& common);

    // The method of the class or its bases (below MonoBehaviour) with that name; null
    // when the class is not resolved or has none.
    MonoMethod* FindMethod(const char* name) const;
    MonoMethod* GetCachedMethod(int index) const { return m_Methods[index]; }
    void* GetCachedMethodInvoker(int index) const { return m_MethodInvokers[index]; }
    size_t GetMethodCacheSize() const { return m_Methods.size(); }
    // What bound script components point at; stable while the script lives.
    const std::vector<MonoMethod*>& GetMethodCache() const { return m_Methods; }
    const std::vector<void*>& GetMethodInvokerCache() const { return m_MethodInvokers; }
    const std::map<std::string, MonoMethod*>& GetMethodMap() const { return m_MethodMap; }
    // A script component naming this script joins here once it has taken what it copies from
    // the script, so that a rebuilt cache refreshes those copies and the script's end reaches
    // the component. Joining reads the component's per-frame calls from the cache. Components
    // read on the loading thread join the lists of scripts in use on the main thread, so
    // joining, leaving, rebuilding the cache and the walks over the lists hold one lock.
    void AddBehaviour(ListNode<MonoBehaviour>& node);
    static void RemoveBehaviour(ListNode<MonoBehaviour>& node);
    // The class and kind a component binds to, read under the same lock as a rebuild.
    void ReadBinding(MonoClass*& klass, int32_t& kind) const;
    // Finds the class of a script read but not yet awoken, once the assemblies are loaded. A
    // script read while another loaded object's links are mended wakes after the components
    // read with it, which bind to it first.
    void BuildIfNotBuilt();

    MonoClass* GetClass() const { return m_Class; }
    int32_t GetScriptKind() const { return m_ScriptKind; }
    const std::string& GetClassName() const { return m_ClassName; }
    const std::string& GetNamespace() const { return m_Namespace; }
    const std::string& GetAssemblyName() const { return m_AssemblyName; }
    bool IsEditorScript() const { return m_IsEditorScript; }
    void Init(const std::string& className, const std::string& nameSpace, const std::string& assemblyName,
              bool isEditorScript);

private:
    void FillMethodCache(MonoClass* klass, const CommonScriptingClasses& common);
    void BuildMethodMap(MonoClass* klass, MonoClass* monoBehaviour);
    MonoMethod* CheckFixedMethod(int index, MonoMethod* method, const CommonScriptingClasses& common);
    MonoMethod* CheckMessageMethod(int32_t messageID, MonoMethod* method, const CommonScriptingClasses& common);
    // Keeps a signature error for BuildMethodCache to log once its lock is let go.
    void KeepSignatureError(const std::string& message);

    MonoClass* m_Class = nullptr;
    std::vector<MonoMethod*> m_Methods;
    std::vector<void*> m_MethodInvokers;
    // Most derived definition of each instance method name, names in byte order.
    std::map<std::string, MonoMethod*> m_MethodMap;
    std::string m_ClassName;
    std::string m_Namespace;
    std::string m_AssemblyName;
    int32_t m_ScriptKind = kScriptKindNotInitialized;
    bool m_IsEditorScript = false;
    ListHead<MonoBehaviour> m_Behaviours;
    std::vector<std::string> m_PendingSignatureErrors;
};

// Searches over a class's methods and then its bases: the first instance method with no
// parameters and that name; the first method of that name that is an instance method
// (isStatic false) or a static one; the first instance method whose name ends with the
// suffix (explicit interface implementations carry the interface name in front).
MonoMethod* FindInstanceMethodNoArgs(MonoClass* klass, const char* name);
MonoMethod* FindMethodByName(MonoClass* klass, const char* name, bool isStatic);
MonoMethod* FindMethodBySuffix(MonoClass* klass, const char* suffix);

// The networking subsystem's registration of remote-procedure-call method names.
using RPCRegistrationHook = void (*)(const char* methodName);
void SetRPCRegistrationHook(RPCRegistrationHook hook);
