// The managed-runtime operations behind an object's managed wrapper (GC handles and the
// wrapper's cached native pointer). The script bridge installs them when the runtime
// starts, so the engine core holds wrappers without depending on the runtime library.
#pragma once

#include <cstdint>

#include "Runtime/Utilities/HookTable.h"

struct _MonoObject;
using MonoObject = _MonoObject;

struct ManagedWrapperHooks : HookTable
{
    ManagedWrapperHooks() : HookTable("ManagedWrapperHooks") {}

    // A strong, pinned handle to the managed object.
    Hook<uint32_t(MonoObject* managed)> createPinnedHandle{*this, "createPinnedHandle"};
    // A weak handle that tracks resurrection.
    Hook<uint32_t(MonoObject* managed)> createWeakHandle{*this, "createWeakHandle"};
    // Null when a weak handle's target was collected.
    Hook<MonoObject*(uint32_t handle)> getHandleTarget{*this, "getHandleTarget"};
    Hook<void(uint32_t handle)> freeHandle{*this, "freeHandle"};
    // Sets the wrapper's cached native-pointer field to null.
    Hook<void(MonoObject* managed)> clearNativePointer{*this, "clearNativePointer"};
    // Sets the wrapper's cached native-pointer field to the native object.
    Hook<void(MonoObject* managed, void* native)> setNativePointer{*this, "setNativePointer"};
};

// The process-wide table; empty while the managed runtime is not running.
ManagedWrapperHooks& GetManagedWrapperHooks();

// Fills every entry with the same-named member function of the runtime, which the caller
// keeps alive until it clears the table.
template <class Implementation> void InstallManagedWrapperHooks(Implementation& runtime)
{
    static Implementation* installed = nullptr;
    installed = &runtime;
    ManagedWrapperHooks& hooks = GetManagedWrapperHooks();
    hooks.SetSource(&runtime);
    hooks.createPinnedHandle = [](MonoObject* managed) { return installed->CreatePinnedHandle(managed); };
    hooks.createWeakHandle = [](MonoObject* managed) { return installed->CreateWeakHandle(managed); };
    hooks.getHandleTarget = [](uint32_t handle) { return installed->GetHandleTarget(handle); };
    hooks.freeHandle = [](uint32_t handle) { installed->FreeHandle(handle); };
    hooks.clearNativePointer = [](MonoObject* managed) { installed->ClearNativePointer(managed); };
    hooks.setNativePointer = [](MonoObject* managed, void* native) { installed->SetNativePointer(managed, native); };
}
