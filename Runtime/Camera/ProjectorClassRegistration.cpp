// The projector library's engine class.
#include "Runtime/Camera/ProjectorClassRegistration.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Camera/Projector.h"

void RegisterProjectorClasses()
{
    RegisterClassCallbacksOf<Projector>();
}
