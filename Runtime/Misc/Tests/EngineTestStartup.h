// The engine's start-up for a test executable, as the player runs it: static registrations,
// the engine initialisation with the executable's classes, the class init callbacks and the
// message handler tables. Runs once per process; later calls do nothing.
#pragma once

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/StaticRegistrations.h"
#include "Runtime/Misc/SaveAndLoadHelper.h"

inline void StartEngineForTests(void (*registerClasses)())
{
    static bool started = false;
    if (started)
        return;
    started = true;
    RunStaticRegistrations();
    InitializeEngine(registerClasses);
    RunClassInitCallbacks();
    GameObject::InitializeMessageHandlers();
}
