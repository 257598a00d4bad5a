// Small value records shared by shape and joint descriptors: springs, motors, limits,
// drives and tyre-force functions. Angles are radians.
#pragma once

#include <cfloat>
#include <cstdint>

namespace PhysicsKit
{

// Spring towards targetValue (an angle for joints, a fraction of the travel for wheels).
struct SpringDesc
{
    float spring = 0.0f;
    float damper = 0.0f;
    float targetValue = 0.0f;
};

struct MotorDesc
{
    float velTarget = 0.0f;
    float maxForce = 0.0f;
    // When set, the motor only drives and never brakes a joint that turns faster than the target.
    bool freeSpin = false;
};

struct JointLimitDesc
{
    float value = 0.0f;
    float restitution = 0.0f;
    float hardness = 1.0f;
};

struct JointLimitPairDesc
{
    JointLimitDesc low;
    JointLimitDesc high;
};

// Limit of a six-degree-of-freedom joint; with spring > 0 the limit is soft.
struct JointLimitSoftDesc
{
    float value = 0.0f;
    float restitution = 0.0f;
    float spring = 0.0f;
    float damping = 0.0f;
};

struct JointLimitSoftPairDesc
{
    JointLimitSoftDesc low;
    JointLimitSoftDesc high;
};

enum D6JointDriveType : uint32_t
{
    kD6DrivePosition = 1,
    kD6DriveVelocity = 2,
};

struct JointDriveDesc
{
    uint32_t driveType = 0;
    float spring = 0.0f;
    float damping = 0.0f;
    float forceLimit = FLT_MAX;
};

// Tyre force as a function of slip: rises to (extremumSlip, extremumValue), falls to
// (asymptoteSlip, asymptoteValue) and stays there; the result is scaled by stiffnessFactor.
struct TireFunctionDesc
{
    float extremumSlip = 1.0f;
    float extremumValue = 0.02f;
    float asymptoteSlip = 2.0f;
    float asymptoteValue = 0.01f;
    float stiffnessFactor = 1000000.0f;

    bool isValid() const;
    // The force for a slip value (sign kept).
    float evaluate(float slip) const;
};

} // namespace PhysicsKit
