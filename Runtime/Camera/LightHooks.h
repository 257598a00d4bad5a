// What the render settings ask of their lights, answered by the light module once its classes
// are registered. The render settings live in the engine core, below the light module, so they
// reach the lights through this function; lights exist only once the module is registered.
#pragma once

#include "Runtime/Utilities/HookTable.h"

class Light;

struct LightHooks : HookTable
{
    LightHooks() : HookTable("LightHooks") {}

    // The light recomputes its halo and flare from the render settings' strengths.
    Hook<void(Light& light)> refreshHaloAndFlare{*this, "refreshHaloAndFlare"};
};

// The process-wide hooks; RegisterLightClasses fills them.
inline LightHooks& GetLightHooks()
{
    static LightHooks hooks;
    return hooks;
}
