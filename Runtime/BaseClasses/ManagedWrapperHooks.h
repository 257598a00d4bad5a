// The managed-runtime operations behind an object's managed wrapper (GC handles and the
// wrapper's cached native pointer). The script bridge installs them when the runtime
// starts, so the engine core holds wrappers without depending on the runtime library.
#pragma once

#include <cstdint>

struct _MonoObject;
using MonoObject = _MonoObject;

class ManagedWrapperHooks
{
public:
    virtual ~ManagedWrapperHooks() = default;

    // A strong, pinned handle to the managed object.
    virtual uint32_t CreatePinnedHandle(MonoObject* managed) = 0;
    // A weak handle that tracks resurrection.
    virtual uint32_t CreateWeakHandle(MonoObject* managed) = 0;
    // Null when a weak handle's target was collected.
    virtual MonoObject* GetHandleTarget(uint32_t handle) = 0;
    virtual void FreeHandle(uint32_t handle) = 0;
    // Sets the wrapper's cached native-pointer field to null.
    virtual void ClearNativePointer(MonoObject* managed) = 0;
    // Sets the wrapper's cached native-pointer field to the native object.
    virtual void SetNativePointer(MonoObject* managed, void* native) = 0;
};

// Null while the managed runtime is not running.
ManagedWrapperHooks* GetManagedWrapperHooks();
void SetManagedWrapperHooks(ManagedWrapperHooks* hooks);
