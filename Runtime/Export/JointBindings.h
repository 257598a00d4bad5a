// The managed mirror of the joint motor that scripts pass: two floats and the free-spin byte,
// followed by padding that native code leaves alone.
#pragma once

#include <cstdint>

// VorixEngine.JointMotor: 12 bytes. Offsets 8 and 9 travel as one 16-bit value that holds
// the free-spin flag; offsets 10 and 11 are never read nor written.
struct ManagedJointMotor
{
    float targetVelocity;
    float force;
    int16_t freeSpin;
    uint8_t padding[2];
};
static_assert(sizeof(ManagedJointMotor) == 12, "VorixEngine.JointMotor is 12 bytes");
