// Managed engine objects and their native objects: the instance ID and cached native
// pointer of a wrapper, binding a wrapper to a native object, and the managed class of
// native classes. Managed objects move: callers hold a MonoObject* only within one call.
#pragma once

#include <cstdint>

#include "Runtime/Mono/MonoIncludes.h"

class Object;

// The wrapper's fields; the managed object must be a VorixEngine.Object.
int32_t GetManagedInstanceID(MonoObject* managed);
void* GetManagedCachedPtr(MonoObject* managed);
void* GetManagedCachedPtrOrNull(MonoObject* managed);
void SetManagedCachedPtr(MonoObject* managed, void* native);
void SetManagedInstanceID(MonoObject* managed, int32_t instanceID);

// Under the object registry lock: the native object's wrapper when it already has one
// (the new managed object is dropped); else writes the native object's instance ID and
// address into the managed object and makes it the wrapper, held by a pinned handle.
MonoObject* AttachManagedWrapper(MonoObject* managed, Object& native);
// Null for null; the existing wrapper; else, unless the class ID is 114 (a script's
// managed object is its instance), a new object of the class-by-ID table's class, made
// without running a constructor; null when the table has no class.
MonoObject* GetOrCreateManagedWrapper(Object* native);

// The runtime class of a System.Type object; null stays null.
MonoClass* ManagedTypeToClass(MonoReflectionType* type);
// Walking from the class to its bases: the first class of namespace "VorixEngine" whose
// name ("ScriptableObject" read as "MonoBehaviour") is a registered class; -1 for none.
int32_t ManagedClassToClassID(MonoClass* klass);
