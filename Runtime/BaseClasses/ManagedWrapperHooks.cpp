// The process-wide table of the managed-wrapper hooks.
#include "Runtime/BaseClasses/ManagedWrapperHooks.h"

ManagedWrapperHooks& GetManagedWrapperHooks()
{
    static ManagedWrapperHooks hooks;
    return hooks;
}
