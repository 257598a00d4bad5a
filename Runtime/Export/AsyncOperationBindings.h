// Managed AsyncOperation objects and the native operations they hold in their first field.
#pragma once

#include "Runtime/Mono/MonoIncludes.h"

class AsyncOperation;

// Null for null and for an object the engine did not make (its field is still 0).
AsyncOperation* ScriptObjectToAsyncOperation(MonoObject* managed);
// A new managed AsyncOperation that takes over the creator's reference on the operation.
// Null when the managed class is missing; the reference is released then.
MonoObject* NewManagedAsyncOperation(AsyncOperation* operation);
