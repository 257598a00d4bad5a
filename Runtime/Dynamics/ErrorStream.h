// The output stream handed to the physics kit: its errors, assertions and prints reach the
// engine's log.
#pragma once

#include "Platform/PhysicsKit/UserOutputStream.h"

class ErrorStream : public PhysicsKit::UserOutputStream
{
public:
    // The kit's debug warnings are dropped; every other code is logged as an error.
    void reportError(PhysicsKit::ErrorCode code, const char* message, const char* file, int line) override;
    PhysicsKit::AssertResponse reportAssertViolation(const char* message, const char* file, int line) override;
    void print(const char* message) override;
};
