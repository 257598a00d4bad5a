// What lights ask of the flare manager, answered by the flare library once its classes are
// registered. Lights sit below the cameras that the flare manager draws with, so they reach it
// through these functions; without them a light's flare is not drawn.
#pragma once

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>

#include "Runtime/Utilities/HookTable.h"

class Flare;

struct FlareManagerHooks : HookTable
{
    FlareManagerHooks() : HookTable("FlareManagerHooks") {}

    // The new entry's handle.
    Hook<int32_t()> addFlare{*this, "addFlare"};
    // position is the light's world position, or its forward direction when directional.
    Hook<void(int32_t handle, Flare* flare, const Vector3f& position, bool directional, float brightness,
              const ColorRGBAf& color, int32_t layerBit, int32_t ignoreLayers)>
        updateFlare{*this, "updateFlare"};
    Hook<void(int32_t handle)> removeFlare{*this, "removeFlare"};
};

// The process-wide hooks; RegisterFlareClasses fills them.
inline FlareManagerHooks& GetFlareManagerHooks()
{
    static FlareManagerHooks hooks;
    return hooks;
}
