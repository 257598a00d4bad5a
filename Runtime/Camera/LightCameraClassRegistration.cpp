// The halo, tree and wind-zone engine classes with their class callbacks.
#include "Runtime/Camera/LightCameraClassRegistration.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Camera/Halo.h"
#include "Runtime/Camera/HaloLayer.h"
#include "Runtime/Camera/HaloManager.h"
#include "Runtime/Camera/WindZone.h"
#include "Runtime/Filters/Misc/Tree.h"

void RegisterLightCameraClasses()
{
    RegisterClassCallbacksOf<HaloManager>();
    RegisterClassCallbacksOf<Halo>(&Halo::InitializeClass);
    RegisterClassCallbacksOf<HaloLayer>();
    RegisterClassCallbacksOf<Tree>(&Tree::InitializeClass);
    RegisterClassCallbacksOf<WindZone>();
}
