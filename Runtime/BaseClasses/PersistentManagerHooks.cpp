// The process-wide table of the persistent-manager hooks.
#include "Runtime/BaseClasses/PersistentManagerHooks.h"

PersistentManagerHooks& GetPersistentManagerHooks()
{
    static PersistentManagerHooks hooks;
    return hooks;
}
