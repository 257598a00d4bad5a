// Kit messages logged with the kit's own file and line.
#include "Runtime/Dynamics/ErrorStream.h"

#include "Runtime/Utilities/LogAssert.h"

// Forwards the kit's output to LogMessage, with a separate log type for errors, assertions and
// prints.
void ErrorStream::reportError(PhysicsKit::ErrorCode code, const char* message, const char* file, int line)
{
    if (code == PhysicsKit::kErrorDebugWarning)
        return;
    LogMessage(message, 0, file, line, kLogEngineError, 0, 0);
}

PhysicsKit::AssertResponse ErrorStream::reportAssertViolation(const char* message, const char* file, int line)
{
    LogMessage(message, 0, file, line, kLogEngineAssert, 0, 0);
    // The assertion is only logged; the kit is told to carry on.
    return PhysicsKit::kAssertContinue;
}

void ErrorStream::print(const char* message)
{
    // A print comes without a source position, so a fixed one is given.
    LogMessage(message, 0, "Runtime/Dynamics/PhysicsManager", 131, kLogEngineInfo, 0, 0);
}
