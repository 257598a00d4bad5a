// The engine's start-up for a test executable, as the player runs it: static registrations,
// the engine initialisation with the executable's classes, the class init callbacks and the
// message handler tables. Runs once per process; later calls do nothing. And its clean-up at
// quit, which a test environment's TearDown runs.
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

// The engine's clean-up at quit, as the player's quit runs it: every object still alive goes,
// the managers after the scene, then the classes' own clean-up. An environment runs it first in
// its TearDown, while what the objects hold (the graphics device, the managed runtime, the
// persistent manager) is still there, so that at exit no engine object is left and a leak
// report names a real leak. Runs once per process; later calls do nothing.
inline void StopEngineForTests()
{
    static bool stopped = false;
    if (stopped)
        return;
    stopped = true;
    CleanupEngineOnQuit();
}
