// Registers test-only classes with an engine that is already initialised, the first time a
// fixture asks for them; the class tables are rebuilt to include them.
#pragma once

#include "Runtime/BaseClasses/ClassRegistry.h"

template <class... Classes> void RegisterTestClassesOnce()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    (RegisterClassCallbacksOf<Classes>(), ...);
    InitializeAllClasses();
}
