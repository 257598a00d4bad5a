// Internal calls of VorixEngine.Profiler and VorixEngineInternal.Reproduction: the player has no
// profiler and no reproduction capture, so they answer with fixed results.
#include "Runtime/Export/Generated/KeptInternalCallDeclarations.h"
#include "Runtime/Mono/ManagedExceptions.h"
#include "Runtime/Utilities/LogAssert.h"

MonoBoolean Profiler_get_supported()
{
    return false;
}

MonoBoolean Profiler_get_enabled()
{
    return false;
}

void Profiler_set_enabled(MonoBoolean)
{
    ErrorString("Profiler is not supported in this build");
}

MonoString* Profiler_get_logFile()
{
    return nullptr;
}

void Profiler_set_logFile(MonoString*)
{
    ErrorString("Profiler is not supported in this build");
}

void Profiler_BeginSample(MonoString*)
{
}

void Profiler_EndSample()
{
}

void Reproduction_CaptureScreenshot()
{
    RaiseVorixException("This method only works with internal development builds.");
}
