// The installed managed-wrapper hooks.
#include "Runtime/BaseClasses/ManagedWrapperHooks.h"

namespace
{
ManagedWrapperHooks*& InstalledHooks()
{
    static ManagedWrapperHooks* hooks = nullptr;
    return hooks;
}
} // namespace

ManagedWrapperHooks* GetManagedWrapperHooks()
{
    return InstalledHooks();
}

void SetManagedWrapperHooks(ManagedWrapperHooks* hooks)
{
    InstalledHooks() = hooks;
}
