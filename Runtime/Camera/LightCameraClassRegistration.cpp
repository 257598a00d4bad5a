// The halo, tree and wind-zone engine classes with their class callbacks, and the halo manager
// hooks of the lights.
#include "Runtime/Camera/LightCameraClassRegistration.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Camera/Halo.h"
#include "Runtime/Camera/HaloLayer.h"
#include "Runtime/Camera/HaloManager.h"
#include "Runtime/Camera/HaloManagerHooks.h"
#include "Runtime/Camera/WindZone.h"
#include "Runtime/Filters/Misc/Tree.h"

namespace
{
// Connects the lights to the halo manager through a table of functions. Light calls these hooks,
// and each looks up the manager anew on every call, so no pointer to it is kept here. A halo
// manager must exist at that moment; Light asks HaloManagerHooksAvailable first.
int32_t AddHalo()
{
    return GetHaloManagerIfExists()->AddHalo();
}

void UpdateHalo(int32_t handle, const Vector3f& position, ColorRGBA32 color, float size, int32_t layerMask)
{
    GetHaloManagerIfExists()->UpdateHalo(handle, position, color, size, layerMask);
}

void DeleteHalo(int32_t handle)
{
    GetHaloManagerIfExists()->DeleteHalo(handle);
}
} // namespace

void RegisterLightCameraClasses()
{
    RegisterClassCallbacksOf<HaloManager>();
    RegisterClassCallbacksOf<Halo>(&Halo::InitializeClass);
    RegisterClassCallbacksOf<HaloLayer>();
    RegisterClassCallbacksOf<Tree>(&Tree::InitializeClass);
    RegisterClassCallbacksOf<WindZone>();
    HaloManagerHooks& hooks = GetHaloManagerHooks();
    // The three belong together: a light passes the handle it gets from addHalo to the other two.
    hooks.addHalo = &AddHalo;
    hooks.updateHalo = &UpdateHalo;
    hooks.deleteHalo = &DeleteHalo;
}
