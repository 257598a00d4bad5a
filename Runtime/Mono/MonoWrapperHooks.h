// The GC-handle operations behind every engine object's managed wrapper, installed into
// the engine core while the runtime runs.
#pragma once

#include "Runtime/BaseClasses/ManagedWrapperHooks.h"

class MonoWrapperHooks : public ManagedWrapperHooks
{
public:
    uint32_t CreatePinnedHandle(MonoObject* managed) override;
    uint32_t CreateWeakHandle(MonoObject* managed) override;
    MonoObject* GetHandleTarget(uint32_t handle) override;
    void FreeHandle(uint32_t handle) override;
    void ClearNativePointer(MonoObject* managed) override;
    void SetNativePointer(MonoObject* managed, void* native) override;
};

// The one instance the runtime start installs.
MonoWrapperHooks& GetMonoWrapperHooks();
