// The player's input manager and quality settings in the class registry.
#include "Runtime/Input/InputClassRegistration.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Misc/QualitySettings.h"

void RegisterInputClasses()
{
    RegisterClassCallbacksOf<InputManager>();
    RegisterClassCallbacksOf<QualitySettings>();
}
