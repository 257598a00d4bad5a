// The managed ControllerColliderHit of an "OnControllerColliderHit" message, for the script
// bridge's message dispatch: built from the native hit record before a script method runs,
// and its push answer read back after it.
#pragma once

#include "Runtime/Mono/MonoIncludes.h"

struct ControllerColliderHitRecord;

// A new ControllerColliderHit (no constructor runs), or null when the class is missing.
MonoObject* CreateManagedControllerColliderHit(const ControllerColliderHitRecord& record);
// A push that the script set is kept in the record; one that it cleared is not taken back.
void ReadManagedControllerColliderHitPush(MonoObject* hit, ControllerColliderHitRecord& record);
