// The script component's binding, life cycle, per-frame dispatch and message handling.
#include "Runtime/Mono/MonoBehaviour.h"

#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/FixedBehaviourManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/LateBehaviourManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Dynamics/ControllerHitReport.h"
#include "Runtime/Dynamics/PhysicsReportRecords.h"
#include "Runtime/GUI/GUIManager.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Input/WorldPlaying.h"
#include "Runtime/Mono/ManagedCalls.h"
#include "Runtime/Mono/ManagedExceptionLog.h"
#include "Runtime/Mono/ManagedWrappers.h"
#include "Runtime/Mono/MonoGUIScriptHooks.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptBindingHooks.h"
#include "Runtime/Mono/ScriptFieldLayoutCache.h"
#include "Runtime/Mono/ScriptFieldTransfer.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/ObjectPoolAllocator.h"
#include "Runtime/Utilities/StringUtility.h"

namespace
{
// The pool allocates slots for this many components at a time.
constexpr size_t kScriptsPerPoolChunk = 256;

// The cast is unchecked, so the index must name the slot that really holds a Manager. The result
// can be null, and AddToManager tests for that before joining a manager's list.
template <class Manager> Manager* ManagerAt(int index)
{
    return static_cast<Manager*>(GetManagerFromContext(index));
}

// Raises the script manager's per-thread constructor depth while a script constructor runs.
class ConstructorDepthScope
{
public:
    // The manager is looked up once and kept, so the constructor and destructor change the same
    // counter. With no manager, both do nothing.
    ConstructorDepthScope() : m_Manager(GetMonoManagerPtr()) { Add(1); }
    ~ConstructorDepthScope() { Add(-1); }
    // Not copyable, because a copy's destructor would subtract a second time and leave the depth
    // one too low.
    ConstructorDepthScope(const ConstructorDepthScope&) = delete;
    ConstructorDepthScope& operator=(const ConstructorDepthScope&) = delete;

private:
    void Add(intptr_t delta)
    {
        if (m_Manager == nullptr)
            return;
        ThreadSpecificValue& depth = m_Manager->GetConstructorDepth();
        // The depth is an integer stored directly in the thread's pointer-sized slot; nothing is
        // allocated and the pointer is never followed. A script constructor that builds another
        // script takes it 0, 1, 2, then back to 1 and 0.
        depth.SetValue(reinterpret_cast<void*>(reinterpret_cast<intptr_t>(depth.GetValue()) + delta));
    }
    MonoManager* m_Manager;
};

bool IsPrimitiveType(MonoType* type)
{
    const int kind = mono_type_get_type(type);
    // Relies on Mono numbering its element types in order: boolean, char, the fixed-size integers,
    // then the two floats. String comes just after R8, and enums (value types) lie outside the
    // range, so both give false.
    return kind >= MONO_TYPE_BOOLEAN && kind <= MONO_TYPE_R8;
}

MonoType* FirstParameter(MonoMethod* method)
{
    // A null iterator starts the walk at the first parameter. For a method with no parameters the
    // result is null, so callers must test the parameter count first.
    void* iterator = nullptr;
    return mono_signature_get_params(mono_method_signature(method), &iterator);
}

// The managed object of a message value that is no number: a collision record becomes a new
// Collision as its receiver sees it, an engine object its wrapper.
MonoObject* ManagedMessageObject(MessageData& data)
{
    // The parameter type decides how the raw pointer is cast, so whoever fills in the message must
    // set the two to match.
    if (data.parameterType == CollisionParameter)
        return GetScriptBindingHooks().createManagedCollision(*static_cast<const ContactRecord*>(data.GetPointer()));
    if (data.parameterType == ControllerHitParameter)
        return GetScriptBindingHooks().createManagedControllerColliderHit(
            *static_cast<const ControllerColliderHitRecord*>(data.GetPointer()));
    return GetOrCreateManagedWrapper(data.GetObject());
}

// A managed argument of a class the parameter does not take is refused with an error instead of
// reaching the script as the wrong type.
bool ArgumentFitsParameter(MonoMethod* method, MonoType* parameter, void* argument)
{
    // Null fits any reference parameter, so a message with no object still reaches the script.
    if (argument == nullptr)
        return true;
    MonoObject* object = static_cast<MonoObject*>(argument);
    MonoClass* expected = mono_class_from_mono_type(parameter);
    // The instance test also accepts classes derived from the parameter's class. When the
    // parameter's class cannot be found, the argument is let through unchecked.
    if (expected == nullptr || mono_object_isinst(object, expected) != nullptr)
        return true;
    ErrorString(FormatToString("%s couldn't be called because the expected parameter %s doesn't match %s.",
                               mono_method_get_name(method), mono_class_get_name(mono_object_get_class(object)),
                               mono_class_get_name(expected)));
    return false;
}

// A message value boxed for an object parameter, so the script sees the number, not its bits.
MonoObject* BoxMessageValue(MessageData& data)
{
    // Boxing copies as many bytes as the managed type has from the given address, so each case
    // first stores the value in a local of exactly that size, such as a one-byte MonoBoolean for a
    // bool.
    switch (data.parameterType)
    {
    case IntParameter: {
        int32_t value = data.GetInt();
        return mono_value_box(mono_domain_get(), mono_get_int32_class(), &value);
    }
    case BoolParameter: {
        MonoBoolean value = data.GetBool() ? 1 : 0;
        return mono_value_box(mono_domain_get(), mono_get_boolean_class(), &value);
    }
    case FloatParameter: {
        float value = data.GetFloat();
        return mono_value_box(mono_domain_get(), mono_get_single_class(), &value);
    }
    default:
        return ManagedMessageObject(data);
    }
}

int32_t MessageIndex(const char* name)
{
    return GetMessageHandler().MessageNameToIndex(name);
}

// Log lines of a field walk name the behaviour whose instance is walked.
int32_t ManagedContextID(const MonoInstanceTransferInfo& info)
{
    return info.instance != nullptr ? GetManagedInstanceID(info.instance) : 0;
}
} // namespace

// Each list node is built with a pointer back to this component. There is one node per list, so a
// script can be in the update, GUI and render lists at once and leave each one separately.
MonoBehaviour::MonoBehaviour(BaseAllocator* allocator, ObjectCreationMode mode)
    : Behaviour(allocator, mode), m_UpdateNode(this), m_FixedUpdateNode(this), m_LateUpdateNode(this),
      m_ScriptNode(this), m_GUINode(this), m_RenderObjectNode(this)
{
}

BaseAllocator& MonoBehaviour::GetObjectPool()
{
    // One pool serves all script components. Its slots are exactly sizeof(MonoBehaviour), so a
    // larger derived class would not fit in one.
    static ObjectPoolAllocator pool(sizeof(MonoBehaviour), kScriptsPerPoolChunk);
    return pool;
}

MonoBehaviour::~MonoBehaviour()
{
    m_IsDestroying = 1;
    // Script objects never leave managers, so their disable and destroy calls come from here;
    // component scripts got OnDisable when they left their managers.
    if (GetInstance() != nullptr && m_DidAwake)
    {
        // Cleared before the calls below, so script code that runs in them already finds the
        // component marked as not awake.
        m_DidAwake = 0;
        if (IsScriptObject())
        {
            CallMethodLogged(GetMethod(MonoScript::kOnDisable));
            CallMethodLogged(GetMethod(MonoScript::kOnDisableInternal));
        }
        CallMethodLogged(GetMethod(MonoScript::kOnDestroy));
    }
    Object::LockRegistry();
    StopAllCoroutines(*this);
    ReleaseScriptInstance();
    Object::UnlockRegistry();
    // ReleaseScriptInstance has already passed this record to ReleaseGUIIDList. The record may be
    // freed only after that, because the managed list was created around its address.
    m_GUIState.reset();
    m_UpdateNode.RemoveFromList();
    m_FixedUpdateNode.RemoveFromList();
    m_LateUpdateNode.RemoveFromList();
    m_GUINode.RemoveFromList();
    m_RenderObjectNode.RemoveFromList();
    // Destroyed without leaving its managers first (a low-level destroy): no dangling filter.
    if (Camera* camera = GetFilterCamera())
        camera->GetImageFilters().RemoveImageFilter(this);
    m_Coroutines.Clear();
}

void MonoBehaviour::InitializeClass()
{
    GameObject::RegisterAllMessagesHandler(ClassID::MonoBehaviour, &HandleScriptMessage, &CanHandleScriptMessage);
}

// The native fields, then the script's fields: a read binds the script read first, so the
// fields go into the instance of that script.
template <class TransferFunction> void MonoBehaviour::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The reference is read into a local, not straight into m_Script. SetScript compares the new
    // ID with the one in m_Script, so reading in place would make them equal and the instance
    // would never be rebuilt.
    PPtr<MonoScript> script = m_Script;
    transfer.Transfer(script, "m_Script", 0x22);
    transfer.Transfer(m_Name, "m_Name", 1);
    if constexpr (TransferFunction::IsReading())
        SetScript(script);
    else if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        // A remap pass that only visits references leaves the binding alone; only one that writes
        // changed references back can switch the script.
        if (transfer.WritesBack())
            SetScript(script);
    }
    TransferManagedFields(transfer);
}
VORIX_IMPLEMENT_OBJECT_SERIALIZE(MonoBehaviour)

bool MonoBehaviour::GetManagedTransferInfo(MonoInstanceTransferInfo& info) const
{
    // Fails without touching info when there is no instance, no script manager or no field layout.
    // TransferManagedFields then returns, so a component whose script is missing transfers just
    // its native fields.
    MonoObject* instance = GetInstance();
    MonoManager* manager = GetMonoManagerPtr();
    if (instance == nullptr || manager == nullptr)
        return false;
    const ScriptFieldLayout* layout = GetScriptFieldLayoutCache().GetLayout(m_ScriptClass, *manager);
    if (layout == nullptr)
        return false;
    info = MonoInstanceTransferInfo{instance, layout, 0};
    return true;
}

template <class TransferFunction> void MonoBehaviour::TransferManagedFields(TransferFunction& transfer)
{
    MonoInstanceTransferInfo info;
    if (!GetManagedTransferInfo(info))
        return;
    // The branch is picked at compile time for each transfer type. The type tree test comes first,
    // so a transfer that answers true to it never reaches the writing or reading tests.
    if constexpr (TransferFunction::IsTypeTree())
        TransferManagedFieldsTypeTree(info, transfer);
    else if constexpr (TransferFunction::IsWriting())
        TransferManagedFieldsWrite(info, transfer);
    else if constexpr (TransferFunction::IsReading())
        TransferManagedFieldsRead(info, transfer);
    else
        TransferManagedFieldsRemap(info, transfer);
}

void MonoBehaviour::TransferManagedFieldsTypeTree(const MonoInstanceTransferInfo& info, TypeTreeTransfer& transfer)
{
    ScriptFieldTransfer<TypeTreeTransfer>(transfer, ManagedContextID(info)).Transfer(info);
}

void MonoBehaviour::TransferManagedFieldsWrite(const MonoInstanceTransferInfo& info, BinaryWriteTransfer& transfer)
{
    ScriptFieldTransfer<BinaryWriteTransfer>(transfer, ManagedContextID(info)).Transfer(info);
}

void MonoBehaviour::TransferManagedFieldsRead(const MonoInstanceTransferInfo& info, BinaryReadTransfer& transfer)
{
    ScriptFieldTransfer<BinaryReadTransfer>(transfer, ManagedContextID(info)).Transfer(info);
}

void MonoBehaviour::TransferManagedFieldsRemap(const MonoInstanceTransferInfo& info, PPtrRemapTransfer& transfer)
{
    ScriptFieldTransfer<PPtrRemapTransfer>(transfer, ManagedContextID(info)).Transfer(info);
}

MonoScript* MonoBehaviour::GetScript() const
{
    return m_Script;
}

bool MonoBehaviour::IsScriptObject() const
{
    // These two kinds live without a game object's life cycle, so PostLoadAwake and the destructor
    // send their enable, awake, disable and destroy calls directly.
    return m_ScriptKind == kScriptKindScriptableObject || m_ScriptKind == kScriptKindEditor;
}

bool MonoBehaviour::IsInstanceAlive() const
{
    MonoObject* instance = GetInstance();
    // A managed object can outlast its native side: ReleaseScriptInstance zeroes the cached
    // pointer while scripts may still hold the object. Code here repeats this test after running
    // script code, since that code may have destroyed the component.
    return instance != nullptr && GetManagedCachedPtr(instance) != nullptr;
}

void MonoBehaviour::SetScript(const PPtr<MonoScript>& script, MonoObject* instance)
{
    // Setting the same script again keeps the current instance and its field values, and any
    // instance passed in is ignored. The missing-script warning is given only when both IDs are 0
    // and the world is playing.
    if (script.GetInstanceID() == m_Script.GetInstanceID())
    {
        if (script.GetInstanceID() == 0 && IsWorldPlaying())
            WarningString("The referenced script on this Behaviour is missing!", GetInstanceID());
        return;
    }
    m_Script = script;
    const bool wasAdded = IsAddedToManager();
    // The order matters. RemoveFromManager calls OnDisable through the old instance and methods,
    // so it must run before the rebuild clears them. AddToManager reads the new script's methods
    // to choose which lists to join, so it must come after.
    if (wasAdded)
        RemoveFromManager();
    RebuildInstance(instance);
    if (wasAdded)
        AddToManager();
}

void MonoBehaviour::WarnAboutBinding(MonoScript* script, int32_t kind) const
{
    if (script == nullptr)
    {
        WarningString("The referenced script on this Behaviour is missing!", GetInstanceID());
        return;
    }
    std::string message;
    // Each case is a reason why BindInstance refuses the script. The kinds that it accepts fall to
    // the default and give no warning.
    switch (kind)
    {
    case kScriptKindClassNotFound:
        message = FormatToString("The class defined in script file named '%s' does not match the file name!",
                                 script->GetName());
        break;
    case kScriptKindNeither:
        message = "The class defined in the script is not derived from MonoBehaviour or ScriptableObject!";
        break;
    case kScriptKindAbstract:
        message = FormatToString("The class in script file named '%s' is abstract. Change script to be not abstract!",
                                 script->GetScriptClassName().c_str());
        break;
    case kScriptKindNotInitialized:
        message = FormatToString("The class in script file named '%s' is not yet initialized!",
                                 script->GetScriptClassName().c_str());
        break;
    default:
        return;
    }
    WarningString(message, GetInstanceID());
}

void MonoBehaviour::ReleaseScriptInstance()
{
    // Out of the script's list first: a rebuild of its cache no longer reaches what is cleared.
    MonoScript::RemoveBehaviour(m_ScriptNode);
    // The managed object itself is not freed here. Scripts may still refer to it, so it is only
    // cut off from this component, and the collector reclaims it later.
    if (MonoObject* instance = GetInstance())
    {
        // Zeroed fields make the managed object read as destroyed.
        SetManagedCachedPtr(instance, nullptr);
        SetManagedInstanceID(instance, 0);
        SetManagedWrapper(nullptr);
    }
    ReleaseGUIState();
    m_ScriptClass = nullptr;
    m_Methods = nullptr;
    m_MethodInvokers = nullptr;
    // Must follow the clearing of m_Methods: ReadPerFrameCall then returns empty entries, so
    // Update, FixedUpdate and LateUpdate stop at their null method test and do not call into the
    // old script.
    RefreshPerFrameCalls();
    m_MethodMap = nullptr;
    m_ScriptKind = kScriptKindNotInitialized;
}

void MonoBehaviour::RebuildInstance(MonoObject* instance)
{
    // Clears every trace of the old binding first, so if the new script is null or cannot be
    // bound, the component is left unbound and not tied to its former class.
    ReleaseScriptInstance();
    StopAllCoroutines(*this);

    MonoScript* script = GetScript();
    int32_t kind = kScriptKindNotInitialized;
    if (script != nullptr)
    {
        // The script has to be built before its binding is read, because the class and the kind
        // both come from that build.
        script->BuildIfNotBuilt();
        script->ReadBinding(m_ScriptClass, kind);
    }
    if (IsWorldPlaying())
        WarnAboutBinding(script, kind);
    // Set before BindInstance, which may run the script's constructor, so IsScriptObject already
    // answers for the new script during that call.
    m_ScriptKind = kind;
    // Every component naming the script joins its list, bound or not, and only after binding,
    // so that a rebuild's walk over the list never meets a half-bound component.
    if (script != nullptr)
    {
        BindInstance(*script, kind, instance);
        script->AddBehaviour(m_ScriptNode);
    }
}

void MonoBehaviour::BindInstance(MonoScript& script, int32_t kind, MonoObject* instance)
{
    // Any other kind leaves the component without an instance or method caches. It still keeps its
    // script reference and joins the script's list in RebuildInstance.
    if (kind != kScriptKindMonoBehaviour && kind != kScriptKindScriptableObject && kind != kScriptKindEditor)
        return;

    // A caller that already has a managed object passes it in; it is only tied to this component,
    // and its constructor is not run here.
    if (instance != nullptr)
    {
        AttachManagedWrapper(instance, *this);
    }
    else
    {
        MonoObject* created = NewObjectOfClass(m_ScriptClass);
        // A failed allocation leaves the method caches null, so the component acts as unbound
        // although its class and kind are set.
        if (created == nullptr)
            return;
        // Attached before the constructor runs, so script code in the constructor finds a live
        // native object. GetInstance on the constructor line also depends on it.
        AttachManagedWrapper(created, *this);
        ConstructorDepthScope depth;
        RunDefaultConstructorLogged(GetInstance(), GetInstanceID());
    }
    // These point into the script's own caches and are not copies, so they are valid only while
    // the script keeps them. They are set after the constructor has returned, so cached calls made
    // during construction find nothing to run.
    m_Methods = &script.GetMethodCache();
    m_MethodInvokers = &script.GetMethodInvokerCache();
    m_MethodMap = &script.GetMethodMap();
}

ManagedMethodCall MonoBehaviour::ReadPerFrameCall(int index) const
{
    // The cast makes a negative index very large, so -1 is refused by the same test as one past
    // the end. The invoker cache has no check of its own, so it must be as long as the method
    // cache.
    if (m_Methods == nullptr || static_cast<size_t>(index) >= m_Methods->size())
        return {};
    return {(*m_Methods)[index], (*m_MethodInvokers)[index]};
}

void MonoBehaviour::RefreshPerFrameCalls()
{
    m_UpdateCall = ReadPerFrameCall(MonoScript::kUpdate);
    m_FixedUpdateCall = ReadPerFrameCall(MonoScript::kFixedUpdate);
    m_LateUpdateCall = ReadPerFrameCall(MonoScript::kLateUpdate);
}

void MonoBehaviour::PostLoadAwake(AwakeFromLoadMode mode)
{
    // The messages this component supports depend on the methods of its bound script, so the game
    // object must gather them again after a load that may have bound another script.
    if (GameObject* gameObject = GetGameObjectPtr())
        gameObject->RefreshSupportedMessages();
    Behaviour::PostLoadAwake(mode);

    // m_DidAwake may be set already, because AddToManager calls Awake itself for a script that has
    // OnEnable.
    if (IsInstanceAlive() && !m_DidAwake && IsActive())
    {
        // Objects created or activated from code awake at once, so the caller finds them ready.
        // Others wait in the delayed calls with a time of -1000, ahead of the -10 that
        // AddToManager gives Main and Start, so Awake is due first.
        if ((mode & (kAwakeCreatedFromCode | kAwakeActivated)) != 0)
            CallAwake();
        else
            GetDelayedCallManager().ScheduleCall(&AwakeCallback, this, -1000.0f, nullptr, 0.0f, nullptr,
                                                 kRunFixedFrameRate | kRunDynamicFrameRate | kRunStartupFrame);
    }
    else if (!m_DidAwake && IsInstanceAlive() && IsScriptObject())
    {
        // Script objects join no manager, so OnEnable and Awake are called from here, in that
        // order. The flag is also what the destructor tests before it sends OnDisable and
        // OnDestroy.
        m_DidAwake = 1;
        CallMethodLogged(GetMethod(MonoScript::kOnEnable));
        if (IsInstanceAlive())
            CallMethodLogged(GetMethod(MonoScript::kAwake));
    }

    // Skipped for objects loaded from disk. A component script also needs its game object, while
    // the other kinds are validated without one.
    if ((mode & kAwakeLoadedFromDisk) == 0 && IsInstanceAlive() && GetMethod(MonoScript::kValidate) != nullptr &&
        (m_ScriptKind != kScriptKindMonoBehaviour || GetGameObjectPtr() != nullptr))
        CallMethodLogged(GetMethod(MonoScript::kValidate));
}

void MonoBehaviour::AwakeCallback(Object* object, void* /*userData*/)
{
    static_cast<MonoBehaviour*>(object)->CallAwake();
}

void MonoBehaviour::MainAndStartCallback(Object* object, void* /*userData*/)
{
    static_cast<MonoBehaviour*>(object)->CallMainAndStartOnce();
}

void MonoBehaviour::CallAwake()
{
    // A delayed call may arrive after the object was deactivated. Returning before the flag is set
    // keeps Awake pending, so a later activation can still run it.
    if (m_DidAwake || GetInstance() == nullptr || !IsActive())
        return;
    // Set before the call, so script code in Awake that leads back here cannot run Awake twice.
    m_DidAwake = 1;
    CallCachedMethod(MonoScript::kAwake);
}

void MonoBehaviour::CallMainAndStartOnce()
{
    if (m_DidStart)
        return;
    // Set before Main and Start run, so a call that comes back here from within them returns at
    // once. An exception does not clear it, so a failed Start is not tried again.
    m_DidStart = 1;
    // The coroutine entries hold Main and Start whatever they return; the plain entries
    // only the ones that are no coroutine.
    for (int index : {MonoScript::kCoroutineMain, MonoScript::kCoroutineStart})
    {
        // The instance is tested on each pass because Main may destroy the component before Start
        // is due. CallMethod is used, not CallMethodLogged, because a returned enumerator has to
        // become a coroutine.
        if (MonoMethod* method = GetMethod(index); method != nullptr && IsInstanceAlive())
            CallMethod(method, GetMethodInvoker(index), nullptr);
    }
}

bool MonoBehaviour::HasMainOrStart() const
{
    // AddToManager schedules the delayed start on this test and RemoveFromManager cancels it on
    // the same one, so a change here affects both.
    return GetMethod(MonoScript::kStart) != nullptr || GetMethod(MonoScript::kMain) != nullptr ||
           GetMethod(MonoScript::kCoroutineStart) != nullptr || GetMethod(MonoScript::kCoroutineMain) != nullptr;
}

void MonoBehaviour::AddToManager()
{
    if (GetInstance() == nullptr)
        return;
    // The per-frame calls also run Main and Start when needed, but a script without any of those
    // methods depends on this delayed call. Whichever comes first sets m_DidStart, and the other
    // does nothing.
    if (HasMainOrStart() && IsInstanceAlive())
        GetDelayedCallManager().ScheduleCall(&MainAndStartCallback, this, -10.0f, nullptr, 0.0f, nullptr,
                                             kRunFixedFrameRate | kRunDynamicFrameRate | kRunStartupFrame);
    if (!IsInstanceAlive())
        return;
    // The component joins only the lists whose method its script has, so a script without Update
    // costs nothing in the update pass. A null manager is skipped.
    if (GetMethod(MonoScript::kUpdate) != nullptr)
        if (auto* manager = ManagerAt<BehaviourManager>(ManagerContext::kBehaviourManager))
            manager->AddBehaviour(m_UpdateNode, 0);
    if (GetMethod(MonoScript::kFixedUpdate) != nullptr)
        if (auto* manager = ManagerAt<FixedBehaviourManager>(ManagerContext::kFixedBehaviourManager))
            manager->AddBehaviour(m_FixedUpdateNode, 0);
    if (GetMethod(MonoScript::kLateUpdate) != nullptr)
        if (auto* manager = ManagerAt<LateBehaviourManager>(ManagerContext::kLateBehaviourManager))
            manager->AddBehaviour(m_LateUpdateNode, 0);
    if (GetMethod(MonoScript::kGUI) != nullptr)
        if (GUIManager* gui = GetGUIManagerPtr())
            gui->AddGUIBehaviour(m_GUINode);
    if (GetMethod(MonoScript::kRenderObject) != nullptr)
        if (auto* renderManager = ManagerAt<RenderManager>(ManagerContext::kRenderManager))
            renderManager->AddOnRenderObject(m_RenderObjectNode);
    if (GetMethod(MonoScript::kOnEnable) != nullptr)
    {
        // Awake must run before OnEnable, and it does nothing if it has already run. It may
        // destroy the instance or disable the script, so both are tested again before OnEnable.
        CallAwake();
        if (IsInstanceAlive() && GetEnabled())
            CallCachedMethod(MonoScript::kOnEnable);
    }
    // OnEnable may have disabled the script or lost its instance; it then left the managers.
    if (IsInstanceAlive() && GetEnabled() && GetMethod(MonoScript::kRenderImage) != nullptr)
        if (Camera* camera = GetFilterCamera())
            camera->GetImageFilters().AddImageFilter(this);
}

Camera* MonoBehaviour::GetFilterCamera() const
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->QueryComponent<Camera>() : nullptr;
}

void MonoBehaviour::RenderImageFilter(RenderTexture* source, RenderTexture* destination)
{
    // Start runs before the first image is filtered. The method is looked up afterwards because
    // Start may have changed the script.
    CallMainAndStartOnce();
    MonoMethod* method = GetMethod(MonoScript::kRenderImage);
    if (method == nullptr || !IsInstanceAlive())
        return;
    void* arguments[] = {GetOrCreateManagedWrapper(source), GetOrCreateManagedWrapper(destination)};
    MonoObject* exception = nullptr;
    mono_runtime_invoke(method, GetInstance(), arguments, &exception);
    if (exception != nullptr)
        LogManagedException(exception, GetInstanceID());
}

void MonoBehaviour::CallOnRenderObject(Behaviour& behaviour)
{
    auto& script = static_cast<MonoBehaviour&>(behaviour);
    script.CallMainAndStartOnce();
    if (script.IsInstanceAlive())
        script.CallCachedMethod(MonoScript::kRenderObject);
}

void MonoBehaviour::RemoveFromManager()
{
    // The nodes leave their lists before any script code runs, so OnDisable runs with the
    // component already out of all five passes.
    m_UpdateNode.RemoveFromList();
    m_FixedUpdateNode.RemoveFromList();
    m_LateUpdateNode.RemoveFromList();
    m_GUINode.RemoveFromList();
    m_RenderObjectNode.RemoveFromList();
    // Always, not only while the script handles the message: a script rebound or released
    // while enabled must not leave a dangling filter in the camera's chain.
    if (Camera* camera = GetFilterCamera())
        camera->GetImageFilters().RemoveImageFilter(this);
    if (GetInstance() == nullptr || !IsInstanceAlive())
        return;
    // A script that never awoke gets no OnDisable. The flag stays set, so enabling the component
    // again calls OnEnable without a second Awake.
    if (m_DidAwake)
    {
        CallMethodLogged(GetMethod(MonoScript::kOnDisable));
        if (IsInstanceAlive())
            CallMethodLogged(GetMethod(MonoScript::kOnDisableInternal));
    }
    // At shutdown the delayed-call manager may already be gone, and its calls with it.
    auto* calls = static_cast<DelayedCallManager*>(GetManagerFromContext(ManagerContext::kDelayedCallManager));
    if (HasMainOrStart() && calls != nullptr)
        calls->CancelCalls(this, &MainAndStartCallback, nullptr, nullptr);
}

void MonoBehaviour::Deactivate(DeactivateOperation operation)
{
    // Coroutines are stopped for every kind of deactivation except a scene about to unload.
    if (operation != kWillUnloadSceneDeactivate)
        StopAllCoroutines(*this);
    if (operation == kDestroyedComponentDeactivate)
        m_IsDestroying = 1;
    Behaviour::Deactivate(operation);
}

// Inline, so the per-frame passes' calls compile to one body each without a further call.
inline void MonoBehaviour::InvokeOnActiveObject(const ManagedMethodCall& call)
{
    if (call.method == nullptr) [[unlikely]]
        return;
    // A component without a game object is never called through here, so script objects get their
    // life cycle calls from CallMethodLogged, which has no such test.
    const GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActive()) [[unlikely]]
        return;
    // The result is dropped, so a per-frame method that returns an enumerator does not start a
    // coroutine.
    MonoObject* exception = InvokeMethodNoArgsIgnoringResult(call.method, call.invoker, GetInstance());
    if (exception != nullptr) [[unlikely]]
        LogManagedException(exception, GetInstanceID());
}

void MonoBehaviour::CallCachedMethod(int index)
{
    InvokeOnActiveObject(ReadPerFrameCall(index));
}

// The per-frame calls read the call entry after Main and Start, which may rebind the script.
inline void MonoBehaviour::CallPerFrameMethod(const ManagedMethodCall& call)
{
    if (GetInstance() == nullptr) [[unlikely]]
        return;
    if (m_DidStart == 0) [[unlikely]]
        CallMainAndStartOnce();
    // The call is a reference to a member such as m_UpdateCall; a copy would still name the old
    // script's method after a rebind. If Start released the instance, the entry is now empty and
    // the null method test stops the call.
    InvokeOnActiveObject(call);
}

void MonoBehaviour::Update()
{
    CallPerFrameMethod(m_UpdateCall);
}

void MonoBehaviour::FixedUpdate()
{
    CallPerFrameMethod(m_FixedUpdateCall);
}

void MonoBehaviour::LateUpdate()
{
    CallPerFrameMethod(m_LateUpdateCall);
}

void MonoBehaviour::CallMethodLogged(MonoMethod* method)
{
    MonoObject* instance = GetInstance();
    // Accepting null lets callers pass a GetMethod result without testing it first. The method
    // must take no parameters, as none are supplied, and its return value is ignored.
    if (method == nullptr || instance == nullptr)
        return;
    MonoObject* exception = nullptr;
    mono_runtime_invoke(method, instance, nullptr, &exception);
    if (exception != nullptr)
        LogManagedException(exception, GetInstanceID());
}

void MonoBehaviour::CallMethodByName(const char* name)
{
    if (m_ScriptClass == nullptr)
        return;
    // Searches the class itself and not the script's method caches, so it also finds methods that
    // have no cached slot.
    CallMethodLogged(FindInstanceMethodNoArgs(m_ScriptClass, name));
}

MonoMethod* MonoBehaviour::FindMethod(const char* name) const
{
    if (m_MethodMap == nullptr)
        return nullptr;
    auto found = m_MethodMap->find(name);
    return found != m_MethodMap->end() ? found->second : nullptr;
}

NativeCoroutine* MonoBehaviour::CallMethod(MonoMethod* method, void* invoker, MonoObject* argument)
{
    MonoObject* instance = GetInstance();
    if (method == nullptr || instance == nullptr)
        return nullptr;
    const int required = static_cast<int>(mono_signature_get_param_count(mono_method_signature(method)));
    MonoObject* exception = nullptr;
    MonoObject* result = nullptr;
    // A method without parameters runs even if the caller supplied an argument, which is dropped.
    if (required == 0)
    {
        result = InvokeMethodNoArgs(method, invoker, instance, &exception);
    }
    else
    {
        // One argument or a refusal: the checked call logs mismatches with this context.
        result = CallManagedMethodChecked(m_ScriptClass, instance, method, argument, GetInstanceID());
    }
    // Only the call without parameters fills this in; the checked call is not given the exception
    // slot and reports its own errors.
    if (exception != nullptr)
    {
        LogManagedException(exception, GetInstanceID());
        return nullptr;
    }
    // A void method returns null and starts nothing. The method may also have destroyed its own
    // component, which must not then get a new coroutine.
    if (result == nullptr || !IsInstanceAlive())
        return nullptr;
    return CreateCoroutine(*this, method, result);
}

void MonoBehaviour::ResetFromContext()
{
    if (GetInstance() != nullptr && !IsWorldPlaying())
        CallMethodByName("Reset");
}

const char* MonoBehaviour::GetName() const
{
    // A component shares the name of its game object; m_Name counts only for objects without one.
    // SetName follows the same rule, so on a component it renames the whole game object.
    if (GameObject* gameObject = GetGameObjectPtr())
        return gameObject->GetName();
    return m_Name.c_str();
}

void MonoBehaviour::SetName(const char* name)
{
    if (GameObject* gameObject = GetGameObjectPtr())
    {
        gameObject->SetName(name);
        return;
    }
    m_Name = name;
    SetDirty();
}

uint32_t MonoBehaviour::GetSupportedMessages()
{
    if (GetInstance() == nullptr || m_Methods == nullptr)
        return 0;
    auto has = [this](const char* name) {
        const int32_t index = MessageIndex(name);
        // An unknown message has a negative index, and the test for it must come first:
        // kMessageBase + -1 would read the slot just before the messages, which belongs to another
        // method.
        return index >= 0 && GetMethod(MonoScript::kMessageBase + index) != nullptr;
    };
    uint32_t mask = 0;
    // Enter and exit share one bit, so a script with either one gets both reported as supported.
    if (has("OnCollisionEnter") || has("OnCollisionExit"))
        mask |= kSupportsCollisionEnterExit;
    if (has("OnCollisionStay"))
        mask |= kSupportsCollisionStay;
    if (has("OnWillRenderObject"))
        mask |= kSupportsWillRenderObject;
    return mask;
}

int MonoBehaviour::GetFilterOrder()
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->GetComponentIndex(this) : -1;
}

bool MonoBehaviour::CanHandleScriptMessage(Object* receiver, int32_t messageID, MessageData* /*data*/)
{
    MonoBehaviour& behaviour = *static_cast<MonoBehaviour*>(receiver);
    // Whether the script is enabled is not considered here; HandleScriptMessage decides that from
    // the options of each message.
    return behaviour.GetInstance() != nullptr && behaviour.GetMethod(MonoScript::kMessageBase + messageID) != nullptr;
}

void MonoBehaviour::HandleScriptMessage(Object* receiver, int32_t messageID, MessageData* data)
{
    MonoBehaviour& behaviour = *static_cast<MonoBehaviour*>(receiver);
    MonoObject* instance = behaviour.GetInstance();
    MonoMethod* method = behaviour.GetMethod(MonoScript::kMessageBase + messageID);
    if (instance == nullptr || method == nullptr)
        return;
    const MessageIdentifier& message = GetMessageHandler().GetMessageIdentifier(messageID);
    // Disabled scripts still receive messages, except those marked for enabled receivers only.
    if (!behaviour.GetEnabled() && message.HasOption(MessageIdentifier::EnabledReceiversOnly))
        return;

    MonoObject* exception = nullptr;
    MonoObject* result = nullptr;
    // A script may leave out the parameter of a message; its method then runs without the value.
    if (mono_signature_get_param_count(mono_method_signature(method)) == 0 || data == nullptr)
    {
        result = mono_runtime_invoke(method, instance, nullptr, &exception);
    }
    else
    {
        MonoType* parameter = FirstParameter(method);
        void* arguments[1];
        // Mono takes value types by address and objects by reference, so a number is passed as a
        // pointer to the message's own storage. A plain object parameter needs a boxed copy
        // instead, and other classes get a managed object.
        if (IsPrimitiveType(parameter))
            arguments[0] = &data->value;
        else if (mono_type_get_type(parameter) == MONO_TYPE_OBJECT)
            arguments[0] = BoxMessageValue(*data);
        else
            arguments[0] = ManagedMessageObject(*data);
        if (data->parameterType == ControllerHitParameter && !ArgumentFitsParameter(method, parameter, arguments[0]))
            return;
        result = mono_runtime_invoke(method, instance, arguments, &exception);
        // The script may ask for the hit body to be pushed.
        if (data->parameterType == ControllerHitParameter && !IsPrimitiveType(parameter) && arguments[0] != nullptr)
            GetScriptBindingHooks().readManagedControllerColliderHitPush(
                static_cast<MonoObject*>(arguments[0]), *static_cast<ControllerColliderHitRecord*>(data->GetPointer()));
    }
    if (exception != nullptr)
        LogManagedException(exception, behaviour.GetInstanceID());
    else if (result != nullptr && behaviour.IsInstanceAlive())
        CreateCoroutine(behaviour, method, result);
}

void MonoBehaviour::ReleaseGUIState()
{
    if (m_GUIState != nullptr)
        ReleaseGUIIDList(*m_GUIState);
}

MonoObject* MonoBehaviour::GetGUIIDList()
{
    MonoClass* idListClass = GetMonoManager().GetCommonClasses().idList;
    if (idListClass == nullptr)
        return nullptr;
    // The list is created on first use, so scripts that never draw a GUI have no record. A handle
    // of 0 means that creation failed, and null is returned.
    if (m_GUIState == nullptr)
    {
        m_GUIState = std::make_unique<GUIIDListRecord>();
        m_GUIState->m_ManagedHandle = CreateManagedObjectForNative(m_GUIState.get(), idListClass);
        return m_GUIState->m_ManagedHandle != 0 ? mono_gchandle_get_target(m_GUIState->m_ManagedHandle) : nullptr;
    }
    MonoObject* list =
        m_GUIState->m_ManagedHandle != 0 ? mono_gchandle_get_target(m_GUIState->m_ManagedHandle) : nullptr;
    void* record = nullptr;
    if (list != nullptr)
    {
        void* iterator = nullptr;
        // Reads the first field that the list's class declares, which must hold the native record
        // pointer. Changing the order of fields in the managed class would break this check.
        if (MonoClassField* field = mono_class_get_fields(mono_object_get_class(list), &iterator))
            mono_field_get_value(list, field, &record);
    }
    if (list != nullptr && record != nullptr)
        return list;
    ErrorString(FormatToString("GUI ID List is invalid. Recreating GUI ID List: %s class: %s", GetName(),
                               m_ScriptClass != nullptr ? mono_class_get_name(m_ScriptClass) : ""),
                GetInstanceID());
    // The old handle is given up before the new one overwrites it. The native record stays at the
    // same address and is reused for the new list.
    ReleaseGUIIDList(*m_GUIState);
    m_GUIState->m_ManagedHandle = CreateManagedObjectForNative(m_GUIState.get(), idListClass);
    return m_GUIState->m_ManagedHandle != 0 ? mono_gchandle_get_target(m_GUIState->m_ManagedHandle) : nullptr;
}

bool MonoBehaviour::DoGUI(const InputEvent& event, bool useLayout, bool layoutFlag, bool doWindows, int32_t skinMode)
{
    MonoMethod* onGUI = GetMethod(MonoScript::kGUI);
    if (GetInstance() == nullptr || onGUI == nullptr)
        return false;
    CallMainAndStartOnce();
    if (!IsInstanceAlive())
        return false;
    // The GUI method is invoked without arguments, so one that declares parameters is refused with
    // an error before any GUI state is begun.
    if (mono_signature_get_param_count(mono_method_signature(onGUI)) != 0)
    {
        ErrorString("Trying to call input method with no parameters but method requires parameters", GetInstanceID());
        return false;
    }
    const CommonScriptingClasses& common = GetMonoManager().GetCommonClasses();
    MonoObject* idList = GetGUIIDList();
    MonoObject* managedEvent = GetScriptBindingHooks().createManagedEvent(event);
    if (managedEvent == nullptr)
        return false;
    // The event and the list stay reachable through these handles while scripts allocate.
    const uint32_t eventHandle = mono_gchandle_new(managedEvent, 0);
    if (common.beginGUI != nullptr)
    {
        int32_t skin = skinMode;
        int32_t instanceID = GetInstanceID();
        MonoBoolean layout = useLayout ? 1 : 0;
        // Value arguments go in by address and managed objects directly, in the order that the
        // managed method declares them.
        void* arguments[] = {managedEvent, &skin, &instanceID, &layout, idList};
        CallStaticMethod(common.beginGUI, arguments);
    }
    MonoObject* exception = InvokeMethodNoArgsIgnoringResult(onGUI, GetMethodInvoker(MonoScript::kGUI), GetInstance());
    bool used = false;
    if (exception != nullptr)
    {
        // True means that the exception was a way of ending the GUI early and not an error, so it
        // is not logged and the event may still count as used. The normal end call below is
        // skipped for any exception.
        if (EndGUIFromException(exception))
            used = GetScriptBindingHooks().isManagedEventUsed(managedEvent);
        else
            LogManagedException(exception, GetInstanceID());
    }
    else
    {
        if (common.endGUI != nullptr)
        {
            MonoBoolean doLayout = layoutFlag ? 1 : 0;
            MonoBoolean windows = doWindows ? 1 : 0;
            void* arguments[] = {&doLayout, &windows, idList};
            CallStaticMethod(common.endGUI, arguments);
        }
        used = GetScriptBindingHooks().isManagedEventUsed(managedEvent);
    }
    // Freed only after the event's used state has been read, since the handle is what keeps the
    // event reachable until then.
    mono_gchandle_free(eventHandle);
    return used;
}

Component* QueryComponentOrScript(const GameObject& gameObject, int32_t classID, const MonoScript* script)
{
    if (classID != ClassID::MonoBehaviour)
        return gameObject.FindComponentByClassID(classID);
    if (script == nullptr || script->GetClass() == nullptr)
        return nullptr;
    MonoClass* wanted = script->GetClass();
    // Components are tried in their order on the game object and the first match wins, so with two
    // scripts of the wanted class the one with the lower index is returned.
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        if (!Object::IsDerivedFromClassID(gameObject.GetComponentClassIDAtIndex(i), ClassID::MonoBehaviour))
            continue;
        MonoBehaviour& behaviour = static_cast<MonoBehaviour&>(gameObject.GetComponentAtIndex(i));
        MonoObject* instance = behaviour.GetInstance();
        // Compares the class of the live instance, so a component whose script could not be bound
        // is passed over. A script derived from the wanted class also matches.
        if (instance != nullptr && mono_class_is_assignable_from(wanted, mono_object_get_class(instance)))
            return &behaviour;
    }
    return nullptr;
}
