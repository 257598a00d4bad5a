// The light module's engine classes with their class callbacks.
#include "Runtime/Camera/LightClassRegistration.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Camera/Light.h"

void RegisterLightClasses()
{
    RegisterClassCallbacksOf<Light>(&Light::InitializeClass);
}
