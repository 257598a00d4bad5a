// The installed persistent-manager hooks.
#include "Runtime/BaseClasses/PersistentManagerHooks.h"

namespace
{
PersistentManagerHooks*& InstalledHooks()
{
    static PersistentManagerHooks* hooks = nullptr;
    return hooks;
}
} // namespace

PersistentManagerHooks* GetPersistentManagerHooks()
{
    return InstalledHooks();
}

void SetPersistentManagerHooks(PersistentManagerHooks* hooks)
{
    InstalledHooks() = hooks;
}
