// The script bridge's calls into the script bindings above it (Runtime/Export): the internal-call
// table, the mirrored value types and the managed records that script messages carry. The bindings fill the table in
// InstallScriptBindingHooks (Runtime/Export/ScriptBindingRegistration.h), before the runtime starts.
#pragma once

#include <vector>

#include "Runtime/Mono/ManagedValueTypeLayouts.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Utilities/HookTable.h"

class AsyncOperation;
struct ContactRecord;
struct ControllerColliderHitRecord;
struct InputEvent;

struct ScriptBindingHooks : HookTable
{
    ScriptBindingHooks() : HookTable("ScriptBindingHooks") {}

    // Binds every internal call of the engine's table in the runtime, in table order.
    Hook<void()> registerInternalCalls{*this, "registerInternalCalls"};
    // Compares the engine's table with the internal calls of the engine image, both ways, and
    // logs each difference; true when there is none.
    Hook<bool(MonoImage* engine)> checkInternalCalls{*this, "checkInternalCalls"};
    // The mirrored managed value types, which binding the engine assembly checks.
    Hook<const std::vector<ManagedValueTypeLayout>*()> valueTypeLayouts{*this, "valueTypeLayouts"};
    // The managed Event of an input event.
    Hook<MonoObject*(const InputEvent& event)> createManagedEvent{*this, "createManagedEvent"};
    // Whether the script used the managed Event (its type became Used).
    Hook<bool(MonoObject* event)> isManagedEventUsed{*this, "isManagedEventUsed"};
    // The managed Collision of a contact.
    Hook<MonoObject*(const ContactRecord& record)> createManagedCollision{*this, "createManagedCollision"};
    // The managed ControllerColliderHit of a character controller's hit.
    Hook<MonoObject*(const ControllerColliderHitRecord& record)> createManagedControllerColliderHit{
        *this, "createManagedControllerColliderHit"};
    // Copies the push the script asked for from the managed ControllerColliderHit into the record.
    Hook<void(MonoObject* hit, ControllerColliderHitRecord& record)> readManagedControllerColliderHitPush{
        *this, "readManagedControllerColliderHitPush"};
    // The IDs of the in-game GUI windows, as the scripts' GUIUtility reads them.
    Hook<MonoObject*()> inGameWindowIDList{*this, "inGameWindowIDList"};
    // The native operation a managed AsyncOperation holds; null for null and for one the engine
    // did not make.
    Hook<AsyncOperation*(MonoObject* managed)> asyncOperationOfScriptObject{*this, "asyncOperationOfScriptObject"};
};

ScriptBindingHooks& GetScriptBindingHooks();
