// Internal calls of VorixEngine.GUI, GUIUtility, GUISettings and IDList: the per-frame GUI
// state (tints, enabled flag, depth, mouse and keyboard flags), the control-ID lists, the
// built-in skin and GUI materials, the text-field and clipboard state, and the gizmo calls,
// which draw nothing in the player.
#include <string>

#include "Runtime/Export/Generated/KeptInternalCallDeclarations.h"
#include "Runtime/Export/ScriptObjectConversion.h"
#include "Runtime/GUI/GUIDrawingState.h"
#include "Runtime/GUI/GUIManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Mono/ManagedRecords.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoObjectUtility.h"
#include "Runtime/Shaders/Material.h"

namespace
{
constexpr const char* kBuiltinSkinPath = "GameSkin/GameSkin.guiskin";

// The process-wide part of the GUI state the scripts reach.
struct GlobalGUIState
{
    // Control IDs are unique in the process and never reused; 0 means no control.
    int32_t nextControlID = 1;
    // Backs the systemCopyBuffer property. The text stays in this process: the two calls that use
    // it do not touch the device's clipboard.
    std::string copyBuffer;
    int32_t builtinSkinInstanceID = 0;
    // The built-in data is asked once; a run without the skin keeps using the fallback.
    bool builtinSkinSearched = false;
    // The ID list of the in-game windows pass, which runs without a script behaviour.
    GUIIDListRecord windowsIDList;
};

GlobalGUIState& GetGlobalGUIState()
{
    // Built at the first call and kept until the process ends. Its address must stay fixed,
    // because the managed windows list is given a pointer into it.
    static GlobalGUIState state;
    return state;
}

NativeIDList* ToNativeIDList(void* list)
{
    // The managed IDList carries its native record as an untyped pointer. Null means that the
    // record is gone, and the IDList calls turn that into an exception.
    return list != nullptr ? &static_cast<GUIIDListRecord*>(list)->m_IDList : nullptr;
}
} // namespace

// GUI

void GUI_INTERNAL_CALL_Internal_UpdateColors(const ColorRGBAf* color, const ColorRGBAf* backgroundColor,
                                             const ColorRGBAf* contentColor)
{
    SetGUIColors(*color, *backgroundColor, *contentColor);
}

void GUI_Internal_SetEnabled(MonoBoolean enabled)
{
    SetGUIEnabled(enabled != 0);
}

int32_t GUI_get_depth()
{
    // The manager can be absent. The getters here then answer 0 or false, and the setters do
    // nothing.
    GUIManager* manager = GetGUIManagerPtr();
    return manager != nullptr ? manager->GetDepth() : 0;
}

void GUI_set_depth(int32_t depth)
{
    if (GUIManager* manager = GetGUIManagerPtr())
        manager->SetDepth(depth);
}

void GUI_InitializeGUIClipTexture()
{
    SetupGUIClipTexture();
}

MonoObject* GUI_get_blendMaterial()
{
    return GetOrCreateManagedWrapper(GetGUIClipMaterial());
}

MonoObject* GUI_get_blitMaterial()
{
    return GetOrCreateManagedWrapper(GetGUIBlitMaterial());
}

MonoBoolean GUI_get_usePageScrollbars()
{
    return 1;
}

void GUI_InternalRepaintEditorWindow()
{
}

// GUIUtility

void GUIUtility_SetDidGUIWindowsEatLastEvent(MonoBoolean eaten)
{
    if (GUIManager* manager = GetGUIManagerPtr())
        manager->SetDidGUIWindowsEatLastEvent(eaten != 0);
}

MonoString* GUIUtility_get_systemCopyBuffer()
{
    return CreateManagedString(GetGlobalGUIState().copyBuffer);
}

void GUIUtility_set_systemCopyBuffer(MonoString* text)
{
    GetGlobalGUIState().copyBuffer = ManagedStringToString(text);
}

MonoObject* GUIUtility_Internal_LoadSkin(int32_t skinMode, MonoReflectionType* type)
{
    // Only the game skin exists in the player; the other modes have none.
    if (skinMode != 0)
        return nullptr;
    GlobalGUIState& state = GetGlobalGUIState();
    // The skin is kept by ID and not by pointer, so an unloaded skin is noticed: the lookup gives
    // null and the code goes on to fetch it again.
    if (Object* loaded = state.builtinSkinInstanceID != 0 ? InstanceIDToObject(state.builtinSkinInstanceID) : nullptr)
        return GetOrCreateManagedWrapper(loaded);
    // Stops only after a failed search. The first call has ID 0 but the flag unset and goes on;
    // after a failure the ID is still 0 and the flag is set, so later calls end here.
    if (state.builtinSkinSearched && state.builtinSkinInstanceID == 0)
        return nullptr;
    state.builtinSkinSearched = true;
    MonoObject* skin = GetBuiltinResourceOfManagedType(type, kBuiltinSkinPath);
    // Stored even when nothing was found, since ID 0 together with the flag is what marks the
    // failed search.
    state.builtinSkinInstanceID = ScriptObjectToInstanceID(skin);
    return skin;
}

void GUIUtility_Internal_ExitGUI()
{
}

MonoObject* GUIUtility_GetInGameWindowsIDList()
{
    MonoManager* manager = GetMonoManagerPtr();
    MonoClass* idListClass = manager != nullptr ? manager->GetCommonClasses().idList : nullptr;
    if (idListClass == nullptr)
        return nullptr;
    GUIIDListRecord& record = GetGlobalGUIState().windowsIDList;
    // No handle yet and a handle whose target is gone both end as null, and both lead to a new
    // managed object.
    MonoObject* list = record.m_ManagedHandle != 0 ? mono_gchandle_get_target(record.m_ManagedHandle) : nullptr;
    if (list == nullptr)
    {
        // Released before the handle is overwritten, because the old handle's value is lost after
        // the next line.
        ReleaseGUIIDList(record);
        // The managed object receives the address of the process-wide record, which outlives it.
        record.m_ManagedHandle = CreateManagedObjectForNative(&record, idListClass);
        list = record.m_ManagedHandle != 0 ? mono_gchandle_get_target(record.m_ManagedHandle) : nullptr;
    }
    return list;
}

void GUIUtility_SetHasKeyboardControl(MonoBoolean)
{
    if (GUIManager* manager = GetGUIManagerPtr())
        manager->SetHasKeyboardControl();
}

void GUIUtility_SetKeyboardDirection(int32_t direction)
{
    if (GUIManager* manager = GetGUIManagerPtr())
        manager->SetKeyboardDirection(direction);
}

int32_t GUIUtility_GetKeyboardDirection()
{
    GUIManager* manager = GetGUIManagerPtr();
    return manager != nullptr ? manager->GetKeyboardDirection() : 0;
}

MonoBoolean GUIUtility_CurrentScriptHasKeyboardFocus()
{
    GUIManager* manager = GetGUIManagerPtr();
    return manager != nullptr && manager->CurrentScriptHasKeyboardFocus() ? 1 : 0;
}

MonoBoolean GUIUtility_GetMouseUsed()
{
    GUIManager* manager = GetGUIManagerPtr();
    return manager != nullptr && manager->GetMouseUsed() ? 1 : 0;
}

void GUIUtility_SetMouseUsed(MonoBoolean used)
{
    if (GUIManager* manager = GetGUIManagerPtr())
        manager->SetMouseUsed(used != 0);
}

void GUIUtility_SetKeyboardScriptInstanceID(int32_t instanceID)
{
    if (GUIManager* manager = GetGUIManagerPtr())
        manager->SetKeyboardScriptInstanceID(instanceID);
}

MonoBoolean GUIUtility_get_textFieldInput()
{
    // The text-field state lives in the input manager, which is returned by reference and so is
    // used without the null test that the GUI manager needs.
    return GetInputManager().GetTextFieldInput() ? 1 : 0;
}

void GUIUtility_set_textFieldInput(MonoBoolean input)
{
    GetInputManager().SetTextFieldInput(input != 0);
}

MonoString* GUIUtility_get_compositionString()
{
    return CreateManagedString(GetInputManager().GetCompositionString());
}

void GUIUtility_INTERNAL_get_textFieldCursorPos(Vector2f* position)
{
    *position = GetInputManager().GetTextFieldCursorPosition();
}

void GUIUtility_INTERNAL_set_textFieldCursorPos(const Vector2f* position)
{
    GetInputManager().SetTextFieldCursorPosition(*position);
}

// GUISettings

float GUISettings_Internal_GetCursorFlashSpeed()
{
    return 2.0f;
}

// IDList

int32_t IDList_CalculateNextFromHintList(void* list, int32_t hint)
{
    NativeIDList* ids = ToNativeIDList(list);
    // The raise must not return, as the list is used right after it. The other IDList calls rely
    // on the same.
    if (ids == nullptr)
        RaiseNullReferenceExceptionFormat("CalculateNextFromHintList accessing GUI state from destroyed monobehaviour");
    // The search starts at the cursor, so controls that share a hint each get their own entry in
    // the order they ask. With entries (5,1), (7,2), (5,3) and cursor 0, hint 5 gives 1 and moves
    // the cursor to 1; hint 5 again passes over 7, gives 3 and moves it to 3.
    for (size_t i = ids->cursor; i < ids->entries.size(); ++i)
    {
        if (ids->entries[i].first != hint)
            continue;
        // Entries passed over are given up until the next reset. In the example above, a later
        // hint 7 finds nothing from cursor 3 on and gets a new ID.
        ids->cursor = static_cast<uint32_t>(i + 1);
        // An entry with ID 0 has no control, so it is not handed out; the search ends and a new
        // entry is appended.
        if (ids->entries[i].second != 0)
            return ids->entries[i].second;
        break;
    }
    // One counter serves all lists, so two scripts cannot receive the same ID.
    const int32_t id = GetGlobalGUIState().nextControlID++;
    ids->entries.emplace_back(hint, id);
    // The new entry is last, so the cursor goes to the end, past any entries not yet used in this
    // pass.
    ids->cursor = static_cast<uint32_t>(ids->entries.size());
    return id;
}

void IDList_Internal_SkipToControlID(void* list, int32_t controlID)
{
    NativeIDList* ids = ToNativeIDList(list);
    if (ids == nullptr)
        RaiseNullReferenceExceptionFormat("SkipToControlID accessing GUI state from destroyed monobehaviour");
    for (size_t i = ids->cursor; i < ids->entries.size(); ++i)
    {
        // Looks forward from the cursor only; when the ID is not found, the cursor stays where it
        // was.
        if (ids->entries[i].second == controlID)
        {
            // Set on the entry and not after it, so that the next request with its hint returns
            // this same ID.
            ids->cursor = static_cast<uint32_t>(i);
            return;
        }
    }
}

void IDList_ResetIdx(void* list)
{
    NativeIDList* ids = ToNativeIDList(list);
    if (ids == nullptr)
        RaiseNullReferenceExceptionFormat("ResetIDx accessing GUI state from destroyed monobehaviour");
    // Only the position is rewound; the entries stay. A pass that asks with the same hints in the
    // same order therefore gets the same IDs again.
    ids->cursor = 0;
}

// Gizmos: the player draws none.

void Gizmos_INTERNAL_CALL_DrawLine(const Vector3f*, const Vector3f*)
{
}

void Gizmos_INTERNAL_CALL_DrawWireSphere(const Vector3f*, float)
{
}

void Gizmos_INTERNAL_CALL_DrawSphere(const Vector3f*, float)
{
}

void Gizmos_INTERNAL_CALL_DrawWireCube(const Vector3f*, const Vector3f*)
{
}

void Gizmos_INTERNAL_CALL_DrawCube(const Vector3f*, const Vector3f*)
{
}

void Gizmos_INTERNAL_CALL_DrawIcon(const Vector3f*, MonoString*)
{
}

void Gizmos_INTERNAL_CALL_DrawGUITexture(const Rectf*, MonoObject*, int32_t, int32_t, int32_t, int32_t, MonoObject*)
{
}

void Gizmos_INTERNAL_CALL_DrawFrustum(const Vector3f*, float, float, float, float)
{
}

// Always white, since the setter below drops its value: a script that sets red reads back white.
void Gizmos_INTERNAL_get_color(ColorRGBAf* value)
{
    *value = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
}

void Gizmos_INTERNAL_set_color(const ColorRGBAf*)
{
}

// Identity for the same reason: the matrix a script sets is not kept.
void Gizmos_INTERNAL_get_matrix(Matrix4x4f* value)
{
    *value = Matrix4x4f::identity;
}

void Gizmos_INTERNAL_set_matrix(const Matrix4x4f*)
{
}
