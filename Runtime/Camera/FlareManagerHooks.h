// What lights ask of the flare manager, answered by the flare library once its classes are
// registered. Lights sit below the cameras that the flare manager draws with, so they reach it
// through these functions; without them a light's flare is not drawn.
#pragma once

#include "Runtime/BaseClasses/PPtr.h"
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
    // position is the light's world position, or its forward direction when directional. The
    // flare library reads the reference, since only it links the flare class; false when the
    // reference is not a loadable flare, and the light then drops its entry.
    Hook<bool(int32_t handle, PPtr<Flare> flare, const Vector3f& position, bool directional, float brightness,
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
