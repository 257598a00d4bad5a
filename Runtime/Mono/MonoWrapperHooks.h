// The GC-handle operations behind every engine object's managed wrapper, installed into
// the engine core while the runtime runs.
#pragma once

#include "Runtime/BaseClasses/ManagedWrapperHooks.h"

class MonoWrapperHooks
{
public:
    uint32_t CreatePinnedHandle(MonoObject* managed);
    uint32_t CreateWeakHandle(MonoObject* managed);
    MonoObject* GetHandleTarget(uint32_t handle);
    void FreeHandle(uint32_t handle);
    void ClearNativePointer(MonoObject* managed);
    void SetNativePointer(MonoObject* managed, void* native);
};

// The one instance the runtime start installs.
MonoWrapperHooks& GetMonoWrapperHooks();
