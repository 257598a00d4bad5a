// Managed engine objects handed to internal calls, turned into native objects: by the
// cached native pointer, else by the instance ID (loading a file object when needed).
#pragma once

#include <cstdint>

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Mono/ManagedExceptions.h"
#include "Runtime/Mono/ManagedWrappers.h"

// Null for null, for an unbound object and for one whose native object is gone.
Object* ScriptObjectToObjectOrNull(MonoObject* managed);
// The instance ID alone, without resolving it: 0 for null.
int32_t ScriptObjectToInstanceID(MonoObject* managed);
// True when the managed object stands for a native object that exists.
bool IsScriptObjectAlive(MonoObject* managed);

// Never null: a null, unbound or dead object raises NullReferenceException. The
// parameter's managed type guarantees the class, so none is checked.
template <class T> T* ScriptObjectTo(MonoObject* managed)
{
    Object* native = ScriptObjectToObjectOrNull(managed);
    if (native == nullptr)
        RaiseNullReferenceException();
    return static_cast<T*>(native);
}

class GameObject;

// The game object of a script's component; a component without one raises VorixException.
GameObject& ScriptComponentGameObject(MonoObject* component);
// The wrapper of the game object's first component of the class (or derived), or null.
MonoObject* ComponentOfClassWrapper(GameObject& gameObject, int32_t classID);

// For parameters that may be null: an object of another class counts as null.
template <class T> T* ScriptObjectToOrNull(MonoObject* managed)
{
    return dynamic_pptr_cast<T*>(ScriptObjectToObjectOrNull(managed));
}
