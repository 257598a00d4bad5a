// Loading the script assemblies, the class table and the common classes, and finding
// script assets and managed classes.
#include "Runtime/Mono/MonoManager.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Mono/EngineAssembly.h"
#include "Runtime/Mono/ManagedExceptionLog.h"
#include "Runtime/Mono/ManagedRuntime.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptBindingHooks.h"
#include "Runtime/Mono/ScriptFieldLayoutCache.h"
#include "Runtime/Serialize/FileUtilities.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StringUtility.h"

#include <algorithm>

namespace
{
constexpr const char* kEngineNamespace = "VorixEngine";

// With the data folder "Data" and the assembly "A.dll" this gives the absolute form of
// "Data/Managed/A.dll". With an empty data folder it starts from "Managed/A.dll", without a
// leading slash.
std::string ManagedFolderPath(const std::string& assemblyName)
{
    const std::string& dataFolder = GetDataFolderPath();
    const std::string relative = "Managed/" + assemblyName;
    return MakeAbsolutePath(dataFolder.empty() ? relative : dataFolder + "/" + relative);
}

// A parameter count of -1 matches any signature, so the name should not be overloaded where the
// choice matters. A null class gives a null method, which lets callers pass a class lookup
// straight in.
MonoMethod* MethodOfClass(MonoClass* klass, const char* name)
{
    return klass != nullptr ? mono_class_get_method_from_name(klass, name, -1) : nullptr;
}

// The loading thread builds method caches and reads script fields: it finishes its work and
// stops before the assemblies change under it.
void StopPreloading()
{
    if (PreloadManager* preload = GetPreloadManagerIfExists())
    {
        preload->WaitForAllOperations();
        preload->Stop();
    }
}

// Script components let go of their instances before the assemblies change; they are bound
// again afterwards. Gives the components' instance IDs.
std::vector<int32_t> ReleaseScriptInstances()
{
    // IDs are kept instead of pointers because the list is used again after the assemblies have
    // been opened. RebuildScriptInstances resolves each ID anew and skips those that no longer
    // give a behaviour.
    std::vector<int32_t> behaviourIDs;
    Object::FindInstanceIDsOfClassID(ClassID::MonoBehaviour, &behaviourIDs);
    for (int32_t id : behaviourIDs)
    {
        if (MonoBehaviour* behaviour = dynamic_pptr_cast<MonoBehaviour*>(InstanceIDToObject(id)))
            behaviour->ReleaseScriptInstance();
    }
    return behaviourIDs;
}

// Wrappers of the old assemblies must not outlive them.
void ForgetManagedWrappers()
{
    std::vector<Object*> objects;
    Object::FindObjectsOfClassID(ClassID::Object, &objects);
    for (Object* object : objects)
    {
        if (object->GetManagedObject() != nullptr)
            object->SetManagedWrapper(nullptr);
    }
}

void RebuildScriptInstances(const std::vector<int32_t>& behaviourIDs)
{
    for (int32_t id : behaviourIDs)
    {
        MonoBehaviour* behaviour = dynamic_pptr_cast<MonoBehaviour*>(InstanceIDToObject(id));
        if (behaviour == nullptr)
            continue;
        // Null means that no existing instance is handed over; the old one was released before the
        // load.
        behaviour->RebuildInstance(nullptr);
        // The messages a behaviour supports depend on its script's methods, which may differ in
        // the new assemblies, so the game object gathers them again once the instance is bound.
        if (GameObject* gameObject = behaviour->GetGameObjectPtr())
            gameObject->RefreshSupportedMessages();
    }
}
} // namespace

template <class TransferFunction> void MonoManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    // The set travels as an array of references, ordered by instance ID.
    std::vector<PPtr<MonoScript>> scripts;
    // When reading, the array starts empty and is filled by the transfer. In the other directions
    // it is filled from the set first.
    if constexpr (!TransferFunction::IsReading())
    {
        for (int32_t instanceID : m_Scripts)
            scripts.push_back(PPtr<MonoScript>::FromInstanceID(instanceID));
    }
    transfer.Transfer(scripts, "m_Scripts");
    // Remapping both fills the array and takes it back, since the transfer may replace the
    // references. If the set {3, 7} comes back as 12 and 5, it must become {5, 12}; without the
    // clear the old IDs would stay beside the new ones.
    if constexpr (TransferFunction::IsReading() || TransferFunction::IsRemapPPtrTransfer())
    {
        m_Scripts.clear();
        for (const PPtr<MonoScript>& script : scripts)
            m_Scripts.insert(script.GetInstanceID());
    }
    transfer.Transfer(m_AssemblyNames, "m_AssemblyNames");
}
VORIX_IMPLEMENT_OBJECT_SERIALIZE(MonoManager)

MonoManager::MonoManager(BaseAllocator* allocator, ObjectCreationMode mode) : GlobalGameManager(allocator, mode)
{
    GetEngineAssembly().BuildClassTable(nullptr);
}

MonoManager::~MonoManager()
{
    // The class table belongs to the engine assembly object and not to this manager, so it is
    // emptied here. Otherwise it would go on answering class lookups after the manager is gone.
    GetEngineAssembly().BuildClassTable(nullptr);
    SetLogMessagePreprocessor(nullptr);
}

void MonoManager::PostLoadAwake(AwakeFromLoadMode mode)
{
    GlobalGameManager::PostLoadAwake(mode);
    // The assembly names must have been transferred by now, because both the mask and the file
    // paths are built from them.
    LoadAssemblies(GetAvailableAssemblyMask());
}

uint32_t MonoManager::GetAvailableAssemblyMask() const
{
    // Bit i stands for the assembly name at index i, so a file found for index 3 adds 8. The
    // engine's bit is set without looking for its file; if that is missing, OpenAssemblies logs it
    // and the load ends with kEngineAssemblyMissing. Names from index 32 on have no bit and are
    // not loaded.
    uint32_t mask = 1u << kEngineAssemblyIndex;
    for (size_t i = kNeverLoadedAssemblyIndex + 1; i < m_AssemblyNames.size() && i < 32; ++i)
    {
        if (IsRegularFile(ManagedFolderPath(m_AssemblyNames[i])))
            mask |= 1u << i;
    }
    return mask;
}

// Replaces the whole set of script assemblies. Everything that points into the old ones is let go
// first, then the new ones are opened, and classes, method caches and instances are rebuilt in
// that order, each from the one before. Returns 0 when all wanted assemblies opened, 1 when some
// failed but the engine's is usable, and kEngineAssemblyMissing when it is not.
int MonoManager::LoadAssemblies(uint32_t mask)
{
    StopPreloading();
    // A single image that is not null shows that an earlier load took place. This is only
    // reported; the load still goes on.
    if (std::any_of(m_AssemblyImages.begin(), m_AssemblyImages.end(),
                    [](MonoImage* image) { return image != nullptr; }))
        ErrorString("Reload Assembly may not be called multiple times in the player");
    const std::vector<int32_t> behaviourIDs = ReleaseScriptInstances();
    ForgetManagedWrappers();
    // Field layouts name classes of the old assemblies.
    GetScriptFieldLayoutCache().Clear();

    SetupAssemblyLoadCallbacks();
    const bool failed = !OpenAssemblies(mask);
    // The full collection comes after the instances and wrappers have been released, so that they
    // can be reclaimed before new ones are made.
    mono_gc_collect(mono_gc_max_generation());
    // Without a usable engine assembly the load stops here, and the behaviours released above stay
    // without instances.
    if (!BindEngineAssembly())
        return kEngineAssemblyMissing;
    // The caches must be ready before the instances, because binding a behaviour points it at its
    // script's method cache.
    BuildScriptMethodCaches();
    RebuildScriptInstances(behaviourIDs);
    return failed ? 1 : 0;
}

// A failed assembly does not stop the ones after it; the result is false when at least one wanted
// assembly could not be opened. The image array grows only as far as the last wanted index.
// Starting empty, with five names of which 0 and 3 are wanted, it ends with four entries, so code
// that goes by the names must check an index against the array's size.
bool MonoManager::OpenAssemblies(uint32_t mask)
{
    bool opened = true;
    for (size_t i = 0; i < m_AssemblyNames.size() && i < 32; ++i)
    {
        const bool wanted = (mask & (1u << i)) != 0 && i != kNeverLoadedAssemblyIndex;
        if (!wanted)
        {
            // An unwanted slot is cleared so that class lookups no longer find an image from an
            // earlier load.
            if (i < m_AssemblyImages.size())
                m_AssemblyImages[i] = nullptr;
            continue;
        }
        if (m_AssemblyImages.size() < i + 1)
            m_AssemblyImages.resize(i + 1, nullptr);
        MonoAssembly* assembly =
            mono_domain_assembly_open(mono_domain_get(), ManagedFolderPath(m_AssemblyNames[i]).c_str());
        m_AssemblyImages[i] = assembly != nullptr ? mono_assembly_get_image(assembly) : nullptr;
        if (m_AssemblyImages[i] == nullptr)
        {
            const std::string message = "Loading script assembly \"Managed/" + m_AssemblyNames[i] + "\" failed!";
            LogMessageString(message, 0, __FILE__, __LINE__, kLogAssemblyLoadFailed, GetInstanceID(), 0);
            opened = false;
        }
    }
    return opened;
}

bool MonoManager::BindEngineAssembly()
{
    MonoImage* engine = GetEngineImage();
    // An engine assembly that does not match this engine counts as missing.
    if (engine == nullptr || !GetEngineAssembly().Bind(engine))
    {
        // With all slots null, the class table empty and the common classes reset, later lookups
        // give null and do not return classes of an assembly that was turned down. The array keeps
        // its size, so GetEngineImage still has a slot to read.
        for (MonoImage*& image : m_AssemblyImages)
            image = nullptr;
        GetEngineAssembly().BuildClassTable(nullptr);
        m_CommonClasses = CommonScriptingClasses();
        return false;
    }
    GetScriptBindingHooks().checkInternalCalls(engine);
    // The class table has to be built before the common classes, because SetupCommonClasses takes
    // the MonoBehaviour class from it.
    GetEngineAssembly().BuildClassTable(engine);
    SetupCommonClasses();
    return true;
}

void MonoManager::BuildScriptMethodCaches()
{
    std::vector<Object*> scripts;
    Object::FindObjectsOfClassID(ClassID::MonoScript, &scripts);
    for (Object* object : scripts)
    {
        MonoScript* script = static_cast<MonoScript*>(object);
        // This covers each loaded script object, whether or not it is in m_Scripts. A script whose
        // class is not found passes null, so its cache is still replaced. The common classes must
        // be filled by now, as the cache is built with them.
        script->BuildMethodCache(
            GetScriptClass(script->GetClassName(), script->GetNamespace(), script->GetAssemblyName()), m_CommonClasses);
    }
}

MonoImage* MonoManager::GetEngineImage() const
{
    // Null before the first load, when the array is empty, and also after a failed bind, which
    // clears the slots.
    return m_AssemblyImages.empty() ? nullptr : m_AssemblyImages[kEngineAssemblyIndex];
}

MonoClass* MonoManager::GetClassForClassID(int32_t classID) const
{
    return GetEngineAssembly().GetClassForClassID(classID);
}

MonoClass* MonoManager::GetScriptClass(const std::string& className, const std::string& nameSpace,
                                       const std::string& assemblyName) const
{
    // The first entry with exactly this name decides. If it has no image the answer is null, and
    // no other assembly is tried for a class of the same name.
    for (size_t i = 0; i < m_AssemblyNames.size(); ++i)
    {
        if (m_AssemblyNames[i] != assemblyName)
            continue;
        // The image array can be shorter than the name array, since OpenAssemblies does not grow
        // it for unwanted entries at the end.
        if (i >= m_AssemblyImages.size() || m_AssemblyImages[i] == nullptr)
            return nullptr;
        return mono_class_from_name(m_AssemblyImages[i], nameSpace.c_str(), className.c_str());
    }
    return nullptr;
}

// Walks the set until the first match and drops the IDs on its way that no longer resolve to a
// script. With {4, 9, 12}, where 4 is gone and 9 matches, the set is {9, 12} afterwards. A lookup
// can therefore change the manager and mark it dirty, and stale IDs behind the match stay until a
// later walk reaches them.
template <class Match> MonoScript* MonoManager::FindScript(Match match)
{
    for (auto it = m_Scripts.begin(); it != m_Scripts.end();)
    {
        MonoScript* script = PPtr<MonoScript>::FromInstanceID(*it).Dereference();
        if (script == nullptr)
        {
            // Erasing gives the iterator of the next entry, so this path must not advance it
            // again.
            it = m_Scripts.erase(it);
            SetDirty();
            continue;
        }
        if (match(*script))
            return script;
        ++it;
    }
    return nullptr;
}

MonoScript* MonoManager::FindScriptForClass(MonoClass* klass)
{
    // The class should not be null: a null would match the first script whose own class is null.
    return FindScript([klass](const MonoScript& script) { return script.GetClass() == klass; });
}

MonoScript* MonoManager::FindScriptByClassName(const std::string& className)
{
    // Only the class name is compared, not the namespace or assembly. Of two scripts with the same
    // name, the one with the lower instance ID is returned.
    return FindScript([&className](const MonoScript& script) { return script.GetClassName() == className; });
}

void MonoManager::AddScript(MonoScript* script)
{
    // The scripts form a set, so adding one again changes nothing.
    if (script != nullptr)
        m_Scripts.insert(script->GetInstanceID());
}

// Looks in the engine assembly only. The optional flag merely silences the message; a missing
// class gives null either way, and so does a missing engine assembly.
MonoClass* MonoManager::FindEngineClass(const char* name, bool optional) const
{
    MonoImage* engine = GetEngineImage();
    MonoClass* klass = engine != nullptr ? mono_class_from_name(engine, kEngineNamespace, name) : nullptr;
    if (klass == nullptr && !optional)
        ErrorString(
            FormatToString("Mono Class %s couldn't be found! This might lead to random crashes later on!", name));
    return klass;
}

// Goes through the assemblies in index order and takes the first hit, so when two of them define
// the same full name, the one with the lower index wins.
MonoClass* MonoManager::FindClassInAssemblies(const char* name, const char* nameSpace) const
{
    for (MonoImage* image : m_AssemblyImages)
    {
        if (image == nullptr)
            continue;
        if (MonoClass* klass = mono_class_from_name(image, nameSpace, name))
            return klass;
    }
    return nullptr;
}

// The class must be in the engine namespace but may come from any loaded assembly. Nothing is
// logged for a missing class or method, so this form suits methods whose callers test for null.
MonoMethod* MonoManager::FindEngineMethodSilent(const char* className, const char* methodName) const
{
    return MethodOfClass(FindClassInAssemblies(className, kEngineNamespace), methodName);
}

MonoMethod* MonoManager::FindEngineMethod(const char* className, const char* methodName) const
{
    MonoMethod* method = FindEngineMethodSilent(className, methodName);
    if (method == nullptr)
        ErrorString(
            FormatToString("Mono Class %s and method %s couldn't be found! This might lead to random crashes later on!",
                           className, methodName));
    return method;
}

MonoClass* MonoManager::FindClassInEngineNamespaces(const char* className) const
{
    // The namespace is the outer loop: a VorixEngine class in the last assembly is preferred to an
    // editor class in the first.
    for (const char* nameSpace : {"VorixEngine", "VorixEditor", "VorixEditorInternal"})
    {
        if (MonoClass* klass = FindClassInAssemblies(className, nameSpace))
            return klass;
    }
    return nullptr;
}

MonoMethod* MonoManager::FindMethodInEngineNamespaces(const char* className, const char* methodName) const
{
    MonoClass* klass = FindClassInEngineNamespaces(className);
    return klass != nullptr ? MethodOfClass(klass, methodName) : nullptr;
}

// A missing class is logged here, while a missing method passes as null to CallStaticMethod, which
// returns null without a message. The arguments are not checked against the signature, so the
// caller must match it.
MonoObject* MonoManager::CallStaticMethodByName(const char* className, const char* methodName, void** arguments) const
{
    MonoClass* klass = FindClassInEngineNamespaces(className);
    if (klass == nullptr)
    {
        ErrorString(
            FormatToString("Couldn't call method %s because the class %s couldn't be found.", methodName, className));
        return nullptr;
    }
    return CallStaticMethod(MethodOfClass(klass, methodName), arguments);
}

MonoObject* MonoManager::CallStaticMethod(MonoMethod* method, void** arguments)
{
    if (method == nullptr)
        return nullptr;
    MonoObject* exception = nullptr;
    // The runtime hands back an exception through the last argument. It is logged without a
    // context object, and the result is then given up. Null is thus also the answer for a failed
    // call, a null method and a method that returns nothing, so it cannot be used to tell them
    // apart.
    MonoObject* result = mono_runtime_invoke(method, nullptr, arguments, &exception);
    if (exception == nullptr)
        return result;
    LogManagedException(exception, 0);
    return nullptr;
}

// The image should not be null, since a null matches the first empty slot and does not give -1.
int MonoManager::GetAssemblyIndex(MonoImage* image) const
{
    for (size_t i = 0; i < m_AssemblyImages.size(); ++i)
    {
        if (m_AssemblyImages[i] == image)
            return static_cast<int>(i);
    }
    return -1;
}

void MonoManager::SetupCommonClasses()
{
    CommonScriptingClasses& c = m_CommonClasses;
    // The whole table is reset first, so a lookup that fails below leaves null and not a pointer
    // from an earlier load.
    c = CommonScriptingClasses();
    c.monoBehaviour = GetClassForClassID(ClassID::MonoBehaviour);
    c.component = FindEngineClass("Component", false);
    c.scriptableObject = FindEngineClass("ScriptableObject", false);
    c.vector2 = FindEngineClass("Vector2", false);
    c.vector3 = FindEngineClass("Vector3", false);
    c.vector4 = FindEngineClass("Vector4", false);
    c.rect = FindEngineClass("Rect", false);
    c.quaternion = FindEngineClass("Quaternion", false);
    c.matrix4x4 = FindEngineClass("Matrix4x4", false);
    c.resolution = FindEngineClass("Resolution", false);
    c.particle = FindEngineClass("Particle", false);
    c.color = FindEngineClass("Color", false);
    c.raycastHit = FindEngineClass("RaycastHit", false);
    // Classes looked up with true may be absent from the engine assembly, as with WWW, the
    // collision classes and the network classes further down. Their fields then stay null without
    // a message, so code that uses them has to allow for that.
    c.animationState = FindEngineClass("AnimationState", true);
    c.collider = FindEngineClass("Collider", false);
    c.camera = FindEngineClass("Camera", false);
    c.renderTexture = FindEngineClass("RenderTexture", false);
    c.layerMask = FindEngineClass("LayerMask", false);
    c.serializeField = FindEngineClass("SerializeField", false);

    // These classes come from the runtime's own core library, which is not among the script
    // assemblies, so the lookups bypass FindEngineClass and its error message.
    MonoImage* corlib = mono_get_corlib();
    c.enumClass = mono_get_enum_class();
    c.iEnumerator = mono_class_from_name(corlib, "System.Collections", "IEnumerator");
    c.systemUInt16 = mono_class_from_name(corlib, "System", "UInt16");
    c.systemUInt32 = mono_class_from_name(corlib, "System", "UInt32");
    c.systemInt16 = mono_class_from_name(corlib, "System", "Int16");
    c.systemInt32 = mono_class_from_name(corlib, "System", "Int32");
    c.systemByte = mono_class_from_name(corlib, "System", "Byte");
    c.systemString = mono_class_from_name(corlib, "System", "String");
    c.systemSingle = mono_class_from_name(corlib, "System", "Single");
    c.systemDouble = mono_class_from_name(corlib, "System", "Double");

    c.waitForSeconds = FindEngineClass("WaitForSeconds", false);
    c.waitForFixedUpdate = FindEngineClass("WaitForFixedUpdate", false);
    c.waitForEndOfFrame = FindEngineClass("WaitForEndOfFrame", false);
    c.www = FindEngineClass("WWW", true);
    c.iPhoneKeyboard = FindEngineClass("iPhoneKeyboard", false);
    c.mesh = FindEngineClass("Mesh", false);
    c.coroutine = FindEngineClass("Coroutine", false);
    c.collision = FindEngineClass("Collision", true);
    c.contactPoint = FindEngineClass("ContactPoint", true);
    c.controllerColliderHit = FindEngineClass("ControllerColliderHit", true);
    c.event = FindEngineClass("Event", false);
    c.engineObject = FindEngineClass("Object", false);
    c.hideInInspector = FindEngineClass("HideInInspector", false);
    c.serializePrivateVariables = FindEngineClass("SerializePrivateVariables", false);
    c.rpc = FindEngineClass("RPC", true);
    c.hostData = FindEngineClass("HostData", true);
    c.bitStream = FindEngineClass("BitStream", true);
    c.networkPlayer = FindEngineClass("NetworkPlayer", true);
    c.networkViewID = FindEngineClass("NetworkViewID", true);
    c.networkMessageInfo = FindEngineClass("NetworkMessageInfo", true);
    c.guiStyle = FindEngineClass("GUIStyle", false);
    c.animationCurve = FindEngineClass("AnimationCurve", false);
    c.boneWeight = FindEngineClass("BoneWeight", false);

    c.invokeMember = FindEngineMethod("SetupCoroutine", "InvokeMember");
    c.invokeStatic = FindEngineMethod("SetupCoroutine", "InvokeStatic");
    c.getRequiredComponents = FindEngineMethod("AttributeHelperEngine", "GetRequiredComponents");
    c.checkIsEditorScript = FindEngineMethod("AttributeHelperEngine", "CheckIsEditorScript");
    c.extractStackTrace = FindEngineMethod("StackTraceUtility", "ExtractStackTrace");
    c.extractStringFromException = FindEngineMethod("StackTraceUtility", "ExtractStringFromExceptionInternal");
    c.postprocessStacktrace = FindEngineMethod("StackTraceUtility", "PostprocessStacktrace");
    c.getKeyboardControl = FindEngineMethod("GUIUtility", "Internal_GetKeyboardControl");
    c.setKeyboardControl = FindEngineMethod("GUIUtility", "Internal_SetKeyboardControl");
    c.callLogCallback = FindEngineMethod("Application", "CallLogCallback");
    // From here to the terrain methods a missing method is accepted silently. The GUI hooks test
    // the fields they call for null and skip the call, or the whole window pass, when one is
    // absent.
    c.beginGUI = FindEngineMethodSilent("GUIUtility", "BeginGUI");
    c.endGUI = FindEngineMethodSilent("GUIUtility", "EndGUI");
    c.beginWindows = FindEngineMethodSilent("GUI", "BeginWindows");
    c.endWindows = FindEngineMethodSilent("GUI", "EndWindows");
    c.beginTabControlSearch = FindEngineMethodSilent("GUIUtility", "BeginTabControlSearch");
    c.endTabControlSearch = FindEngineMethodSilent("GUIUtility", "EndTabControlSearch");
    c.cullAllTerrains = FindEngineMethodSilent("Terrain", "CullAllTerrains");
    c.cullAllTerrainsShadowCaster = FindEngineMethodSilent("Terrain", "CullAllTerrainsShadowCaster");

    c.animationEvent = FindEngineClass("AnimationEvent", false);
    c.assetBundleRequest = FindEngineClass("AssetBundleRequest", false);
    c.asyncOperation = FindEngineClass("AsyncOperation", false);
    c.cacheIndex = FindEngineClass("CacheIndex", false);
    c.keyframe = FindEngineClass("Keyframe", false);
    c.idList = FindEngineClass("IDList", false);
    // This is the same lookup as for the event field above, so both hold the same class.
    c.eventForObjects = FindEngineClass("Event", false);

    CallSetProjectFolder();
}

void MonoManager::CallSetProjectFolder()
{
    MonoMethod* setProjectFolder = FindEngineMethodSilent("StackTraceUtility", "SetProjectFolder");
    if (setProjectFolder == nullptr)
        return;
    const std::string& dataFolder = GetDataFolderPath();
    // The slash is added only to a folder that is not empty: "Data" becomes "Data/", while an
    // empty path stays empty and does not turn into "/", the root.
    void* arguments[] = {CreateManagedString(dataFolder.empty() ? dataFolder : dataFolder + "/")};
    MonoObject* exception = nullptr;
    mono_runtime_invoke(setProjectFolder, nullptr, arguments, &exception);
    // Only the class name of the exception is reported, and the load goes on, since the caller
    // gets no result to act on.
    if (exception != nullptr)
        ErrorString(std::string("StackTraceUtility.SetProjectFolder threw ") +
                    mono_class_get_name(mono_object_get_class(exception)));
}

MonoManager* GetMonoManagerPtr()
{
    // The result can be null, and code that may run without a manager, such as the GUI hooks, uses
    // this form and tests it.
    return static_cast<MonoManager*>(GetManagerFromContext(ManagerContext::kMonoManager));
}

MonoManager& GetMonoManager()
{
    // Dereferences without a test, so it may be called only where the manager is known to exist.
    return *GetMonoManagerPtr();
}
