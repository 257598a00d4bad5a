// The script component: one managed instance of the class its script asset names, and
// the engine events (awake, enable, start, the per-frame passes, messages, disable and
// destruction) turned into calls of the script's methods.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/BaseBehaviourManager.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Mono/ManagedCalls.h"
#include "Runtime/Mono/ManagedRecords.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/NativeCoroutine.h"

class Camera;
class MonoScript;
struct InputEvent;
struct MonoInstanceTransferInfo;

// A script with "OnRenderImage" is also a filter in its camera's image-filter chain.
class MonoBehaviour : public Behaviour, public ImageFilter
{
    VORIX_OBJECT_CLASS(MonoBehaviour, Behaviour)
    VORIX_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

public:
    MonoBehaviour(BaseAllocator* allocator, ObjectCreationMode mode);
    ~MonoBehaviour() override;

    // Script components come from a pool of their own, in creation order and cache-line
    // aligned, so each one's per-frame fields take whole lines (a pass touches two or three)
    // and a pass streams through memory.
    static BaseAllocator& GetObjectPool();

    // Registers the catch-all handler of every engine message.
    static void InitializeClass();

    void PostLoadAwake(AwakeFromLoadMode mode) override;
    void ResetFromContext() override;
    const char* GetName() const override;
    void SetName(const char* name) override;
    bool IsScriptInstance() const override { return true; }
    uint32_t GetSupportedMessages() override;
    void Deactivate(DeactivateOperation operation) override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // Binding to the script and its managed instance.
    void SetScript(const PPtr<MonoScript>& script, MonoObject* instance = nullptr);
    MonoScript* GetScript() const;
    int32_t GetScriptInstanceID() const { return m_Script.GetInstanceID(); }
    void RebuildInstance(MonoObject* instance);
    void ReleaseScriptInstance();
    MonoObject* GetInstance() const { return GetManagedObject(); }
    // The instance exists and still points at this object.
    bool IsInstanceAlive() const;
    int32_t GetScriptKind() const { return m_ScriptKind; }
    MonoClass* GetScriptClass() const { return m_ScriptClass; }

    // Calls into the script; every exception is logged with this behaviour as context.
    void CallCachedMethod(int index);
    // The render manager's call of "OnRenderObject", after the first-call step when it is due.
    static void CallOnRenderObject(Behaviour& behaviour);
    void CallMethodLogged(MonoMethod* method);
    void CallMethodByName(const char* name);
    // Zero or one argument; an enumerator result starts a coroutine, which is answered.
    NativeCoroutine* CallMethod(MonoMethod* method, void* invoker, MonoObject* argument);
    MonoMethod* GetMethod(int index) const { return m_Methods != nullptr ? (*m_Methods)[index] : nullptr; }
    void* GetMethodInvoker(int index) const { return m_Methods != nullptr ? (*m_MethodInvokers)[index] : nullptr; }
    MonoMethod* FindMethod(const char* name) const;
    // Re-reads the per-frame passes' calls from the method cache (none while unbound); the
    // bound script calls it after every rebuild of its cache.
    void RefreshPerFrameCalls();

    ListHead<NativeCoroutine>& GetCoroutines() { return m_Coroutines; }
    bool GetUseGUILayout() const { return m_UseGUILayout != 0; }
    // One GUI pass of OnGUI over a managed copy of the event (the native event is not
    // changed): BeginGUI, OnGUI, EndGUI. True when the pass used the event; false without an
    // instance or OnGUI, and when OnGUI threw anything but the GUI's own exit (then logged).
    bool DoGUI(const InputEvent& event, bool useLayout, bool layoutFlag, bool doWindows, int32_t skinMode);
    void SetUseGUILayout(bool use) { m_UseGUILayout = use ? 1 : 0; }
    bool IsDestroying() const { return m_IsDestroying != 0; }
    // The index among the game object's components; -1 when not there.
    int GetFilterOrder() override;
    // The camera's filter step: the script's "OnRenderImage" with the wrappers of the two
    // render textures (the destination is null for the screen), after its first-call step.
    void RenderImageFilter(RenderTexture* source, RenderTexture* destination) override;
    bool DidAwake() const { return m_DidAwake != 0; }

    // The script's stored fields, walked after the native ones in each transfer backend.
    static void TransferManagedFieldsTypeTree(const MonoInstanceTransferInfo& info, TypeTreeTransfer& transfer);
    static void TransferManagedFieldsWrite(const MonoInstanceTransferInfo& info, BinaryWriteTransfer& transfer);
    static void TransferManagedFieldsRead(const MonoInstanceTransferInfo& info, BinaryReadTransfer& transfer);
    static void TransferManagedFieldsRemap(const MonoInstanceTransferInfo& info, PPtrRemapTransfer& transfer);

private:
    // The cached method at index and its direct-call entry (none while unbound).
    ManagedMethodCall ReadPerFrameCall(int index) const;
    // Calls the method when the game object is active, logging what it throws.
    void InvokeOnActiveObject(const ManagedMethodCall& call);
    // The walk's start: the instance and the script class's stored fields; false when there
    // is no instance to transfer.
    bool GetManagedTransferInfo(MonoInstanceTransferInfo& info) const;
    template <class TransferFunction> void TransferManagedFields(TransferFunction& transfer);
    bool IsScriptObject() const;
    // Update, FixedUpdate, LateUpdate: Main and Start first when still due, then the call.
    void CallPerFrameMethod(const ManagedMethodCall& call);
    void CallAwake();
    void CallMainAndStartOnce();
    bool HasMainOrStart() const;
    void WarnAboutBinding(MonoScript* script, int32_t kind) const;
    // Attaches the given or a new instance of a bindable script's class and points at the
    // script's caches; the instance is constructed here.
    void BindInstance(MonoScript& script, int32_t kind, MonoObject* instance);
    // The camera of this behaviour's game object, null when it has none.
    Camera* GetFilterCamera() const;
    static void AwakeCallback(Object* object, void* userData);
    static void MainAndStartCallback(Object* object, void* userData);
    static void HandleScriptMessage(Object* receiver, int32_t messageID, MessageData* data);
    static bool CanHandleScriptMessage(Object* receiver, int32_t messageID, MessageData* data);
    // The managed IDList of the GUI state, created on first use and recreated when lost.
    MonoObject* GetGUIIDList();
    void ReleaseGUIState();

    // Read by every per-frame call, so they come first, next to the bases' instance and game
    // object links; each pass's call entry and node share one cache line: Update's and the
    // start flag in the second line, FixedUpdate's and LateUpdate's in the third. The call
    // entries are copies from the script's method cache, which the script refreshes whenever
    // it rebuilds the cache.
    ManagedMethodCall m_UpdateCall;
    BehaviourListNode m_UpdateNode;
    int32_t m_ScriptKind = -1;
    uint8_t m_DidAwake = 0;
    uint8_t m_DidStart = 0;
    uint8_t m_UseGUILayout = 1;
    uint8_t m_IsDestroying = 0;
    ManagedMethodCall m_FixedUpdateCall;
    BehaviourListNode m_FixedUpdateNode;
    ManagedMethodCall m_LateUpdateCall;
    BehaviourListNode m_LateUpdateNode;
    // The script's method cache and its direct-call entries; null while unbound.
    const std::vector<MonoMethod*>* m_Methods = nullptr;
    const std::vector<void*>* m_MethodInvokers = nullptr;
    // Membership in the bound script's list, which refreshes the per-frame calls.
    ListNode<MonoBehaviour> m_ScriptNode;
    PPtr<MonoScript> m_Script;
    std::string m_Name;
    MonoClass* m_ScriptClass = nullptr;
    // The script's name map; null while unbound, like the method cache.
    const std::map<std::string, MonoMethod*>* m_MethodMap = nullptr;
    ListHead<NativeCoroutine> m_Coroutines;
    // Membership in the GUI manager's OnGUI list.
    ListNode<Behaviour> m_GUINode;
    // In the render manager's list while the script handles "OnRenderObject".
    ListNode<Behaviour> m_RenderObjectNode;
    // Null until the first OnGUI pass.
    std::unique_ptr<GUIIDListRecord> m_GUIState;
};

class GameObject;
// A component of the game object by class ID; for script components (class 114) the first
// whose managed instance exists and is of the script's class, a class derived from it, or a
// class implementing it. Null when nothing matches, or the script or its class is missing.
Component* QueryComponentOrScript(const GameObject& gameObject, int32_t classID, const MonoScript* script);
