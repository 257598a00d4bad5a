// Error-report interface that the engine supplies to the kit: every kit failure is reported
// through it (the kit never prints).
#pragma once

namespace PhysicsKit
{

enum ErrorCode : int
{
    kErrorNone = 0,
    kErrorInvalidParameter = 1,
    kErrorInvalidOperation = 2,
    kErrorOutOfMemory = 3,
    kErrorInternal = 4,
    // Informational warning of the kit; callers usually drop it.
    kErrorDebugWarning = 206,
};

enum AssertResponse : int
{
    kAssertContinue = 0,
    kAssertIgnore = 1,
    kAssertBreakpoint = 2,
};

class UserOutputStream
{
public:
    virtual ~UserOutputStream() = default;
    virtual void reportError(ErrorCode code, const char* message, const char* file, int line) = 0;
    virtual AssertResponse reportAssertViolation(const char* message, const char* file, int line) = 0;
    virtual void print(const char* message) = 0;
};

} // namespace PhysicsKit
