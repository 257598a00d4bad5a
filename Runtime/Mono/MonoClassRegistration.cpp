// The script bridge's engine classes, entered after the engine core's.
#include "Runtime/Mono/MonoClassRegistration.h"

#include "Runtime/BaseClasses/ClassRegistry.h"

#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Scripting/TextAsset.h"

void RegisterMonoClasses()
{
    RegisterClassCallbacksOf<TextAsset>();
    RegisterClassCallbacksOf<MonoScript>();
    RegisterClassCallbacksOf<MonoManager>();
    RegisterClassCallbacksOf<MonoBehaviour>(&MonoBehaviour::InitializeClass);
}
