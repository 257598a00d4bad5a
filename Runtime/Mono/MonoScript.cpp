// Resolving a script asset's class, its kind and its method cache.
#include "Runtime/Mono/MonoScript.h"

#include <cstring>

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Mono/ManagedModules.h"
#include "Runtime/Mono/ManagedWrappers.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Bits of the attribute words that Mono returns for classes and methods, as laid down in the CLI
// metadata standard. Interfaces and C# static classes carry the abstract bit too.
constexpr uint32_t kAbstractClassFlag = 0x80;
constexpr uint32_t kStaticMethodFlag = 0x10;

// The position of a name is its index in m_Methods, and CheckFixedMethod picks the signature rule
// by that same index, so the order must follow the index constants in the class. "Start" and
// "Main" appear twice because the plain and the coroutine form have separate slots.
constexpr const char* kFixedMethodNames[MonoScript::kMessageBase] = {
    "Update",
    "LateUpdate",
    "FixedUpdate",
    "Awake",
    "Start",
    "Main",
    "OnRenderObject",
    "OnEnable",
    "OnDisable",
    "OnDisableINTERNAL",
    "Start",
    "Main",
    "OnRenderImage",
    "OnDrawGizmos",
    "OnGUI",
    "OnValidate",
    "OnSerializeNetworkView",
    "OnNetworkInstantiate",
    "OnDestroy",
};

RPCRegistrationHook& InstalledRPCHook()
{
    // A static inside the function is initialized on first use, so a hook can be installed during
    // static initialization of another source file without being overwritten later.
    static RPCRegistrationHook hook = nullptr;
    return hook;
}

bool IsStatic(MonoMethod* method)
{
    // The call reports the implementation flags through its second argument. They are not used
    // here.
    uint32_t implementationFlags = 0;
    return (mono_method_get_flags(method, &implementationFlags) & kStaticMethodFlag) != 0;
}

int ParameterCount(MonoMethod* method)
{
    return static_cast<int>(mono_signature_get_param_count(mono_method_signature(method)));
}

// Lists the declared parameters in order. The instance an instance method is called on is not part
// of the signature's list, so a method written without parameters gives an empty vector.
std::vector<MonoType*> ParameterTypes(MonoMethod* method)
{
    std::vector<MonoType*> types;
    void* iterator = nullptr;
    while (MonoType* type = mono_signature_get_params(mono_method_signature(method), &iterator))
        types.push_back(type);
    return types;
}

MonoClass* ReturnClass(MonoMethod* method)
{
    MonoType* type = mono_signature_get_return_type(mono_method_signature(method));
    return type != nullptr ? mono_class_from_mono_type(type) : nullptr;
}

const char* ClassName(MonoClass* klass)
{
    // An empty name stands in for a null class, so error texts can be built even when a common
    // class was not found.
    return klass != nullptr ? mono_class_get_name(klass) : "";
}

// The parameter takes the expected class: it is System.Object or the class or a base
// of it, interfaces included.
bool ParameterTakes(MonoType* parameter, MonoClass* expected)
{
    MonoClass* parameterClass = mono_class_from_mono_type(parameter);
    // System.Object is accepted before the null test, so such a parameter passes even when the
    // expected class is missing.
    if (parameterClass == mono_get_object_class())
        return true;
    if (expected == nullptr || parameterClass == nullptr)
        return false;
    // The direction matters: the expected class must derive from the parameter's class, because a
    // value of the expected class is what gets passed in. A parameter declared as a subclass of it
    // is refused.
    return expected == parameterClass || mono_class_is_subclass_of(expected, parameterClass, true);
}

// Empty when the method takes exactly one parameter of the expected class, else the reason.
std::string CheckOneParameter(MonoMethod* method, MonoClass* expected)
{
    const std::vector<MonoType*> parameters = ParameterTypes(method);
    if (parameters.size() != 1)
        return "The function must have exactly 1 parameter.\n";
    if (!ParameterTakes(parameters[0], expected))
        return std::string("The function parameter has to be of type: ") + ClassName(expected) + "\n";
    return std::string();
}

std::string CheckTwoParameters(MonoMethod* method, MonoClass* first, MonoClass* second)
{
    const std::vector<MonoType*> parameters = ParameterTypes(method);
    if (parameters.size() != 2)
        return "The function must have exactly 2 parameters.\n";
    // The order of the parameters counts: the right two classes the wrong way round are refused
    // like any other mismatch.
    if (!ParameterTakes(parameters[0], first) || !ParameterTakes(parameters[1], second))
        return std::string("The function parameters have to of type: ") + ClassName(first) + " and " +
               ClassName(second) + "\n";
    return std::string();
}

bool IsExactEngineClass(MonoClass* klass, const char* name)
{
    // Namespace and name must both be equal. A user's class of the same name in another namespace
    // does not match, and neither does a subclass.
    return klass != nullptr && std::strcmp(mono_class_get_namespace(klass), "VorixEngine") == 0 &&
           std::strcmp(mono_class_get_name(klass), name) == 0;
}

bool MessageAcceptsParameter(const MessageIdentifier& message, MonoType* parameter, MonoClass* collision)
{
    MonoClass* parameterClass = mono_class_from_mono_type(parameter);
    const int32_t type = message.parameterType;
    if (message.parameterClassName != nullptr && IsExactEngineClass(parameterClass, message.parameterClassName))
        return true;
    if (parameterClass == mono_get_object_class())
        return true;
    const int32_t classID = ManagedClassToClassID(parameterClass);
    // A positive type below IntParameter is used as an engine class ID, and the parameter's class
    // must be that class or derive from it. The upper bound keeps the special markers from
    // IntParameter upwards out of the class ID comparison.
    if (classID != -1 && type > 0 && type < IntParameter && Object::IsDerivedFromClassID(classID, type))
        return true;
    if (type == CollisionParameter && parameterClass != nullptr && parameterClass == collision)
        return true;
    if (type == ControllerHitParameter)
        return true;
    // Only bool, 32-bit int and 32-bit float are taken as plain values, each for its own marker. A
    // double or a long does not match a float or int message.
    const int kind = mono_type_get_type(parameter);
    return (kind == MONO_TYPE_BOOLEAN && type == BoolParameter) || (kind == MONO_TYPE_I4 && type == IntParameter) ||
           (kind == MONO_TYPE_R4 && type == FloatParameter);
}

std::string ExpectedMessageTypeName(const MessageIdentifier& message)
{
    if (message.parameterType == CollisionParameter)
        return "Collision";
    if (message.parameterType == -1)
        return message.parameterClassName != nullptr ? message.parameterClassName : "";
    return ClassIDToName(message.parameterType);
}

template <class Predicate> MonoMethod* FindInHierarchy(MonoClass* klass, Predicate matches)
{
    // Classes are searched from the given one towards the root, with a fresh iterator for each, so
    // a match in a derived class wins over one in its base. A null class gives null.
    for (; klass != nullptr; klass = mono_class_get_parent(klass))
    {
        void* iterator = nullptr;
        while (MonoMethod* method = mono_class_get_methods(klass, &iterator))
        {
            if (matches(method))
                return method;
        }
    }
    return nullptr;
}
} // namespace

template <class TransferFunction> void MonoScript::Transfer(TransferFunction& transfer)
{
    // A script asset's stored form has the named-object fields but not the text of its base.
    NamedObject::Transfer(transfer);
    // The three names stored here are all that is needed to find the class again; the class, its
    // kind and the method cache are rebuilt after loading. The order, the names and the alignment
    // after each string are part of the stored form.
    transfer.SetVersion(3);
    transfer.Transfer(m_ClassName, "m_ClassName", 16);
    transfer.Align();
    transfer.Transfer(m_Namespace, "m_Namespace", 16);
    transfer.Align();
    transfer.Transfer(m_AssemblyName, "m_AssemblyName", 16);
    transfer.Align();
    transfer.Transfer(m_IsEditorScript, "m_IsEditorScript", 1);
}
VORIX_IMPLEMENT_OBJECT_SERIALIZE(MonoScript)

void MonoScript::Init(const std::string& className, const std::string& nameSpace, const std::string& assemblyName,
                      bool isEditorScript)
{
    // Only the identity is stored. Class, kind and method cache keep their earlier state until the
    // script is rebuilt.
    m_ClassName = className;
    m_Namespace = nameSpace;
    m_AssemblyName = assemblyName;
    m_IsEditorScript = isEditorScript;
}

void MonoScript::PostLoadAwake(AwakeFromLoadMode mode)
{
    TextAsset::PostLoadAwake(mode);
    // Objects integrated from the loading thread were bound by ThreadAwake already.
    if ((mode & 2) == 0)
        Rebuild();
}

void MonoScript::ThreadAwake()
{
    // Runs on the loading thread, which is why the cache is filled under a mutex and components
    // read the binding through ReadBinding.
    Rebuild();
}

namespace
{
// Guards the membership of every script's component list and the method caches its members
// read. Nothing done under it waits for a lock that another thread holds while taking it.
Mutex& BehaviourListsMutex()
{
    static Mutex mutex;
    return mutex;
}
} // namespace

// The components that name this script let go of what they took from it; each leaves the list
// as it does. (A walk over every object per script would make unloading a file's scripts
// grow with the square of the objects.)
MonoScript::~MonoScript()
{
    for (;;)
    {
        MonoBehaviour* behaviour = nullptr;
        {
            // The lock covers only the look at the front node and is let go before the component
            // is released, because the release leads back into this list.
            Mutex::AutoLock lock(BehaviourListsMutex());
            ListNode<MonoBehaviour>* node = m_Behaviours.Front();
            if (node == nullptr)
                break;
            behaviour = node->GetData();
        }
        // The loop ends only because each release takes its component off the list. A release that
        // left the node in place would make this loop run forever on the same component.
        behaviour->ReleaseScriptInstance();
    }
}

void MonoScript::AddBehaviour(ListNode<MonoBehaviour>& node)
{
    Mutex::AutoLock lock(BehaviourListsMutex());
    // Refreshing and joining the list happen under one lock. A rebuild on another thread either
    // finished before, and the refresh reads its result, or starts afterwards and finds the
    // component in the list. Between two separate locks a rebuild could slip through and leave the
    // component with stale calls.
    node.GetData()->RefreshPerFrameCalls();
    m_Behaviours.PushBack(node);
}

void MonoScript::RemoveBehaviour(ListNode<MonoBehaviour>& node)
{
    Mutex::AutoLock lock(BehaviourListsMutex());
    node.RemoveFromList();
}

void MonoScript::ReadBinding(MonoClass*& klass, int32_t& kind) const
{
    // Class and kind are copied under one lock, so the caller gets a pair from the same build and
    // never a new class with an old kind.
    Mutex::AutoLock lock(BehaviourListsMutex());
    klass = m_Class;
    kind = m_ScriptKind;
}

void MonoScript::BuildIfNotBuilt()
{
    // Read as a binding component reads it: the main thread may be rebuilding the script.
    MonoClass* klass = nullptr;
    int32_t kind = kScriptKindNotInitialized;
    ReadBinding(klass, kind);
    // A finished build always leaves another kind, even when the class was not found, so a script
    // that failed to resolve is not tried again here.
    if (kind != kScriptKindNotInitialized)
        return;
    // Before the assemblies are loaded there is no class to find; loading them builds the
    // scripts then.
    const MonoManager* manager = GetMonoManagerPtr();
    if (manager != nullptr && manager->GetEngineImage() != nullptr)
        Rebuild();
}

void MonoScript::Rebuild()
{
    MonoManager* manager = GetMonoManagerPtr();
    if (manager == nullptr)
    {
        // Without a manager there is no class to look up. Building with null still clears the old
        // cache and sets the kind to kScriptKindClassNotFound, so nothing stale remains.
        BuildMethodCache(nullptr, CommonScriptingClasses());
        return;
    }
    BuildMethodCache(manager->GetScriptClass(m_ClassName, m_Namespace, m_AssemblyName), manager->GetCommonClasses());
}

void MonoScript::BuildMethodCache(MonoClass* klass)
{
    MonoManager* manager = GetMonoManagerPtr();
    BuildMethodCache(klass, manager != nullptr ? manager->GetCommonClasses() : CommonScriptingClasses());
}

void MonoScript::BuildMethodCache(MonoClass* klass, const CommonScriptingClasses& common)
{
    // The signature errors are logged after the lock is let go: a log call-back may run scripts.
    std::vector<std::string> errors;
    {
        Mutex::AutoLock lock(BehaviourListsMutex());
        FillMethodCache(klass, common);
        // Components keep per-frame state derived from the cache, so every listed one is refreshed
        // before the lock is released and none is seen with the old methods.
        for (ListNode<MonoBehaviour>& node : m_Behaviours)
            node.GetData()->RefreshPerFrameCalls();
        // The swap empties the member while the lock is held, so each error is logged by the build
        // that produced it.
        errors.swap(m_PendingSignatureErrors);
    }
    for (const std::string& error : errors)
        LogMessageString(error, 0, __FILE__, __LINE__, kLogScriptSignatureError, GetInstanceID(), 0);
}

// Needs the lock held by the caller. Every early return leaves m_Methods and m_MethodInvokers
// empty, so an index is valid only for the script-component, script-object and editor kinds.
void MonoScript::FillMethodCache(MonoClass* klass, const CommonScriptingClasses& common)
{
    m_Methods.clear();
    m_MethodInvokers.clear();
    m_MethodMap.clear();
    // The class is recorded before the kind is decided, so an abstract or unrelated class can
    // still be asked for, although no methods are cached for it.
    m_Class = klass;
    if (klass == nullptr)
    {
        m_ScriptKind = kScriptKindClassNotFound;
        return;
    }
    if ((mono_class_get_flags(klass) & kAbstractClassFlag) != 0)
    {
        m_ScriptKind = kScriptKindAbstract;
        return;
    }
    if (common.monoBehaviour != nullptr && mono_class_is_subclass_of(klass, common.monoBehaviour, true))
        m_ScriptKind = kScriptKindMonoBehaviour;
    else if (common.scriptableObject != nullptr && mono_class_is_subclass_of(klass, common.scriptableObject, true))
        m_ScriptKind = kScriptKindScriptableObject;
    else
    {
        m_ScriptKind = kScriptKindNeither;
        return;
    }
    // An editor script has to be a script object. One that derives from the component base is
    // demoted to kScriptKindNeither and gets no method cache.
    if (m_IsEditorScript)
    {
        if (m_ScriptKind != kScriptKindScriptableObject)
        {
            m_ScriptKind = kScriptKindNeither;
            return;
        }
        m_ScriptKind = kScriptKindEditor;
    }

    BuildMethodMap(klass, common.monoBehaviour);
    // Every instance method in the map is tested for the RPC attribute, not only the names known
    // to the engine. The hook is called with the lock held, so it must not wait for anything that
    // could itself be waiting for this lock.
    if (RPCRegistrationHook hook = InstalledRPCHook(); hook != nullptr && common.rpc != nullptr)
    {
        for (const auto& [name, method] : m_MethodMap)
        {
            MonoCustomAttrInfo* attributes = mono_custom_attrs_from_method(method);
            // A method without attributes yields no attribute info, so there is nothing to free on
            // this path.
            if (attributes == nullptr)
                continue;
            if (mono_custom_attrs_has_attr(attributes, common.rpc))
                hook(name.c_str());
            mono_custom_attrs_free(attributes);
        }
    }

    const int32_t messageCount = GetMessageHandler().GetMessageCount();
    // Fixed methods fill the front and engine messages follow, so message 3 sits at kMessageBase +
    // 3. Both vectors keep the same size and index, so that a method and its invoker always pair
    // up.
    m_Methods.assign(kMessageBase + messageCount, nullptr);
    m_MethodInvokers.assign(m_Methods.size(), nullptr);
    for (int index = 0; index < kMessageBase; ++index)
    {
        MonoMethod* method = CheckFixedMethod(index, FindMethod(kFixedMethodNames[index]), common);
        m_Methods[index] = method;
        m_MethodInvokers[index] = GetMethodInvoker(method);
    }
    for (int32_t messageID = 0; messageID < messageCount; ++messageID)
    {
        const MessageIdentifier& message = GetMessageHandler().GetMessageIdentifier(messageID);
        // The slot of a message scripts do not receive stays null, even when the script has a
        // method of that name, and its signature is not checked.
        if (!message.HasOption(MessageIdentifier::ScriptsReceive))
            continue;
        MonoMethod* method = CheckMessageMethod(messageID, FindMethod(message.messageName), common);
        m_Methods[kMessageBase + messageID] = method;
        m_MethodInvokers[kMessageBase + messageID] = GetMethodInvoker(method);
    }
}

void MonoScript::BuildMethodMap(MonoClass* klass, MonoClass* monoBehaviour)
{
    // The walk goes from the class up to the script-component base and stops before it, so the
    // base's own methods are not entered. A script object never meets that base and is walked to
    // the root. Derived methods are entered before those they hide.
    for (; klass != nullptr && klass != monoBehaviour; klass = mono_class_get_parent(klass))
    {
        void* iterator = nullptr;
        while (MonoMethod* method = mono_class_get_methods(klass, &iterator))
        {
            if (!IsStatic(method))
                m_MethodMap.emplace(mono_method_get_name(method), method);
        }
    }
}

MonoMethod* MonoScript::CheckFixedMethod(int index, MonoMethod* method, const CommonScriptingClasses& common)
{
    if (method == nullptr)
        return nullptr;
    const char* name = kFixedMethodNames[index];
    std::string reason;
    switch (index)
    {
    case kSerializeNetView:
        // One parameter selects the form that takes only the stream. Any other count is judged by
        // the two-parameter form, so a method with none or with three is told that it needs
        // exactly 2.
        reason = ParameterCount(method) == 1 ? CheckOneParameter(method, common.bitStream)
                                             : CheckTwoParameters(method, common.bitStream, common.networkMessageInfo);
        break;
    case kNetworkInstantiate:
        reason = CheckOneParameter(method, common.networkMessageInfo);
        break;
    case kRenderImage:
        reason = CheckTwoParameters(method, common.renderTexture, common.renderTexture);
        break;
    default:
        if (ParameterCount(method) > 0)
        {
            KeepSignatureError(std::string("Script error: ") + name + "() can not take parameters.");
            return nullptr;
        }
        // A method returning IEnumerator is kept only in the coroutine slots of Start and Main.
        // Their plain slots become null without an error, since the other slot holds the method.
        // For the rest, such as Update or Awake, it is an error.
        if (common.iEnumerator != nullptr && ReturnClass(method) == common.iEnumerator)
        {
            if (index == kCoroutineStart || index == kCoroutineMain)
                return method;
            if (index != kStart && index != kMain)
                KeepSignatureError(std::string("Script error: ") + name + "() can not be a coroutine.");
            return nullptr;
        }
        return method;
    }
    if (reason.empty())
        return method;
    KeepSignatureError(std::string("Script error: ") + name + ".\n" + reason + "The function will be ignored.");
    return nullptr;
}

MonoMethod* MonoScript::CheckMessageMethod(int32_t messageID, MonoMethod* method, const CommonScriptingClasses& common)
{
    if (method == nullptr)
        return nullptr;
    const MessageIdentifier& message = GetMessageHandler().GetMessageIdentifier(messageID);
    const std::vector<MonoType*> parameters = ParameterTypes(method);
    std::string reason;
    // A method without parameters passes for every message, including those that carry a value.
    // One with a parameter is refused when the message carries none, and otherwise its type must
    // fit.
    if (parameters.size() >= 2)
        reason = "The message must have 0 or 1 parameters.\n";
    else if (parameters.size() == 1 && message.parameterType == 0)
        reason = "The message may not have any parameters.\n";
    else if (parameters.size() == 1 && !MessageAcceptsParameter(message, parameters[0], common.collision))
        reason = "This message parameter has to be of type: " + ExpectedMessageTypeName(message) + "\n";
    if (reason.empty())
        return method;
    KeepSignatureError(std::string("Script error: ") + message.messageName + "\n" + reason +
                       "The message will be ignored.");
    return nullptr;
}

void MonoScript::KeepSignatureError(const std::string& message)
{
    // Messages are only collected here, because the checks run under the lock. BuildMethodCache
    // logs them after letting it go.
    m_PendingSignatureErrors.push_back(message);
}

MonoMethod* MonoScript::FindMethod(const char* name) const
{
    // Looks only in the map, which holds instance methods, so static ones are not found.
    // Parameters are not looked at, and callers have to check the signature themselves.
    if (m_Class == nullptr)
        return nullptr;
    const auto found = m_MethodMap.find(name);
    return found != m_MethodMap.end() ? found->second : nullptr;
}

// Searches the class hierarchy directly and needs no built cache. An overload with parameters is
// passed over, and the search goes on to other overloads and to base classes.
MonoMethod* FindInstanceMethodNoArgs(MonoClass* klass, const char* name)
{
    return FindInHierarchy(klass, [name](MonoMethod* method) {
        return !IsStatic(method) && ParameterCount(method) == 0 && std::strcmp(mono_method_get_name(method), name) == 0;
    });
}

MonoMethod* FindMethodByName(MonoClass* klass, const char* name, bool isStatic)
{
    // Parameters are not compared, so among overloads in one class the first that Mono lists is
    // returned.
    return FindInHierarchy(klass, [name, isStatic](MonoMethod* method) {
        return IsStatic(method) == isStatic && std::strcmp(mono_method_get_name(method), name) == 0;
    });
}

MonoMethod* FindMethodBySuffix(MonoClass* klass, const char* suffix)
{
    const size_t suffixLength = std::strlen(suffix);
    return FindInHierarchy(klass, [suffix, suffixLength](MonoMethod* method) {
        const char* name = mono_method_get_name(method);
        const size_t length = std::strlen(name);
        // The length test must come before the comparison, or the start would lie in front of the
        // name. For the suffix "Update" and the method "LateUpdate" the lengths are 6 and 10, so
        // the comparison starts at index 4 and matches.
        return !IsStatic(method) && length >= suffixLength && std::strcmp(name + length - suffixLength, suffix) == 0;
    });
}

void SetRPCRegistrationHook(RPCRegistrationHook hook)
{
    // The hook is read each time a cache is filled. Scripts built before it was installed report
    // their RPC names only at their next rebuild, and a null hook turns the reporting off.
    InstalledRPCHook() = hook;
}
