// Internal calls of VorixEngine.Debug: script messages into the engine's log, and the
// debugging calls that have nothing to do on the device.
#include "Runtime/Export/Generated/KeptInternalCallDeclarations.h"
#include "Runtime/Export/ScriptObjectConversion.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// The log modes of the three script levels: log, warning, error.
uint32_t ScriptLogMode(int32_t level)
{
    if (level == 0)
        return 0x4400;
    if (level == 1)
        return 0x4200;
    return 0x4100;
}
} // namespace

void Debug_Internal_Log(int32_t level, MonoString* message, MonoObject* context)
{
    // The context is named by its instance ID; it is not loaded for the message.
    LogMessageString(ManagedStringToString(message), 0, "Runtime/Export/Generated/BaseClass", 0, ScriptLogMode(level),
                     ScriptObjectToInstanceID(context), 0);
}

MonoBoolean Debug_get_isDebugBuild()
{
    const BuildSettings* settings = GetBuildSettingsIfExists();
    return settings != nullptr && settings->IsDebugBuild();
}

void Debug_Break()
{
}

void Debug_DebugBreak()
{
}

void Debug_INTERNAL_CALL_DrawLine(const Vector3f*, const Vector3f*, const ColorRGBAf*)
{
}
