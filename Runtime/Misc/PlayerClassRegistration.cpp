// The player's engine classes: the player settings.
#include "Runtime/Misc/PlayerClassRegistration.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Misc/PlayerSettings.h"

void RegisterPlayerClasses()
{
    RegisterClassCallbacksOf<PlayerSettings>();
}
