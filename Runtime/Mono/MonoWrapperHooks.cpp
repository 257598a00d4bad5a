// GC handles of managed wrappers and the clearing of a dead wrapper's native pointer.
#include "Runtime/Mono/MonoWrapperHooks.h"

#include "Runtime/Mono/EngineAssembly.h"
#include "Runtime/Mono/ManagedWrappers.h"
#include "Runtime/Mono/MonoIncludes.h"

uint32_t MonoWrapperHooks::CreatePinnedHandle(MonoObject* managed)
{
    return mono_gchandle_new(managed, true);
}

uint32_t MonoWrapperHooks::CreateWeakHandle(MonoObject* managed)
{
    return mono_gchandle_new_weakref(managed, true);
}

MonoObject* MonoWrapperHooks::GetHandleTarget(uint32_t handle)
{
    return mono_gchandle_get_target(handle);
}

void MonoWrapperHooks::FreeHandle(uint32_t handle)
{
    mono_gchandle_free(handle);
}

void MonoWrapperHooks::ClearNativePointer(MonoObject* managed)
{
    // Without a bound engine assembly no wrapper can carry the field.
    if (GetEngineAssembly().GetNativeObjectOffset() >= 0)
        SetManagedCachedPtr(managed, nullptr);
}

void MonoWrapperHooks::SetNativePointer(MonoObject* managed, void* native)
{
    if (GetEngineAssembly().GetNativeObjectOffset() >= 0)
        SetManagedCachedPtr(managed, native);
}

MonoWrapperHooks& GetMonoWrapperHooks()
{
    static MonoWrapperHooks hooks;
    return hooks;
}
