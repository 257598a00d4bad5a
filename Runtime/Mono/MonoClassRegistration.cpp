// The script bridge's engine classes, entered after the engine core's.
#include "Runtime/Mono/MonoClassRegistration.h"

#include "Runtime/BaseClasses/ClassRegistry.h"

#if VORIX_SCRIPT_ASSETS
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Scripting/TextAsset.h"
#endif

void RegisterMonoClasses()
{
#if VORIX_SCRIPT_ASSETS
    RegisterClassCallbacksOf<TextAsset>();
    RegisterClassCallbacksOf<MonoScript>();
    RegisterClassCallbacksOf<MonoManager>();
#endif
}
