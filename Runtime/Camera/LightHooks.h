// What the render settings ask of their lights, answered by the light module once its classes
// are registered. The render settings live in the engine core, below the light module, so they
// reach the lights through this function; lights exist only once the module is registered.
#pragma once

class Light;

struct LightHooks
{
    // The light recomputes its halo and flare from the render settings' strengths.
    void (*refreshHaloAndFlare)(Light& light) = nullptr;
};

// The process-wide hooks; RegisterLightClasses fills them.
inline LightHooks& GetLightHooks()
{
    static LightHooks hooks;
    return hooks;
}
