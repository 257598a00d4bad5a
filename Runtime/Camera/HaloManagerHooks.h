// What lights ask of the level's halo manager, answered by the halo library once its classes are
// registered. Lights sit below the cameras that the halo manager draws with, so they reach it
// through these functions; without them a light's halo is not drawn.
#pragma once

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>

#include "Runtime/Utilities/HookTable.h"

struct HaloManagerHooks : HookTable
{
    HaloManagerHooks() : HookTable("HaloManagerHooks") {}

    // Each works on the halo manager of the manager context, which must exist.
    // The new entry's handle.
    Hook<int32_t()> addHalo{*this, "addHalo"};
    // Unknown handles change nothing.
    Hook<void(int32_t handle, const Vector3f& position, ColorRGBA32 color, float size, int32_t layerMask)> updateHalo{
        *this, "updateHalo"};
    Hook<void(int32_t handle)> deleteHalo{*this, "deleteHalo"};
};

// The process-wide hooks; RegisterLightCameraClasses fills them.
inline HaloManagerHooks& GetHaloManagerHooks()
{
    static HaloManagerHooks hooks;
    return hooks;
}

// Whether the level has a halo manager whose hooks are installed.
inline bool HaloManagerHooksAvailable()
{
    return GetHaloManagerHooks().addHalo != nullptr &&
           LookupManagerFromContext(ManagerContext::kHaloManager) != nullptr;
}
