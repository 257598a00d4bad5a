// The script bindings' entries in the script bridge's hooks table.
#include "Runtime/Export/ScriptBindingRegistration.h"

#include "Runtime/Export/AsyncOperationBindings.h"
#include "Runtime/Export/CharacterControllerBindings.h"
#include "Runtime/Export/EventBindings.h"
#include "Runtime/Export/Generated/KeptInternalCallDeclarations.h"
#include "Runtime/Export/InternalCallCheck.h"
#include "Runtime/Export/InternalCallTable.h"
#include "Runtime/Export/ManagedValueTypeLayoutTable.h"
#include "Runtime/Export/PhysicsBindings.h"
#include "Runtime/Mono/ScriptBindingHooks.h"

namespace
{
bool CheckKeptInternalCalls(MonoImage* engine)
{
    return CheckInternalCalls(engine, GetKeptInternalCallTable());
}

const std::vector<ManagedValueTypeLayout>* ValueTypeLayoutsOfBindings()
{
    return &GetManagedValueTypeLayouts();
}

bool IsManagedEventUsed(MonoObject* event)
{
    return GetManagedEventType(event) == kManagedEventUsed;
}
} // namespace

void InstallScriptBindingHooks()
{
    ScriptBindingHooks& hooks = GetScriptBindingHooks();
    hooks.registerInternalCalls = &RegisterKeptInternalCalls;
    hooks.checkInternalCalls = &CheckKeptInternalCalls;
    hooks.valueTypeLayouts = &ValueTypeLayoutsOfBindings;
    hooks.createManagedEvent = &CreateManagedEvent;
    hooks.isManagedEventUsed = &IsManagedEventUsed;
    hooks.createManagedCollision = &CreateManagedCollision;
    hooks.createManagedControllerColliderHit = &CreateManagedControllerColliderHit;
    hooks.readManagedControllerColliderHitPush = &ReadManagedControllerColliderHitPush;
    hooks.inGameWindowIDList = &GUIUtility_GetInGameWindowsIDList;
    hooks.asyncOperationOfScriptObject = &ScriptObjectToAsyncOperation;
}
