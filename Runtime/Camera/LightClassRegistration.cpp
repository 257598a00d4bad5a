// The light module's engine classes with their class callbacks, and the light hooks of the
// render settings.
#include "Runtime/Camera/LightClassRegistration.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightHooks.h"

namespace
{
void RefreshHaloAndFlare(Light& light)
{
    light.RefreshHaloAndFlare();
}
} // namespace

void RegisterLightClasses()
{
    RegisterClassCallbacksOf<Light>(&Light::InitializeClass);
    GetLightHooks().refreshHaloAndFlare = &RefreshHaloAndFlare;
}
