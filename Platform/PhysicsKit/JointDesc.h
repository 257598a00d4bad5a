// Joint descriptors: revolute, distance and six-degree-of-freedom joints between two actors
// (or an actor and the world). Frames are given per actor in the actor's own frame.
#pragma once

#include "Platform/PhysicsKit/KitRecords.h"
#include "Platform/PhysicsKit/PhysicsTypes.h"

#include <cfloat>
#include <cstdint>

namespace PhysicsKit
{

class Actor;

enum JointType : int
{
    kJointRevolute = 0,
    kJointDistance = 1,
    kJointD6 = 2,
};

enum JointState : int
{
    // One of the actors is gone; the joint waits for new actors through loadFromDesc.
    kJointUnbound = 0,
    kJointSimulating = 1,
    kJointBroken = 2,
};

struct JointDesc
{
    virtual ~JointDesc() = default;
    virtual bool isValid() const;

    const JointType type;
    // actor[1] (or actor[0]) may be null for the world; at least one must be a dynamic actor.
    Actor* actor[2] = {nullptr, nullptr};
    Vec3 localNormal[2] = {{0.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 0.0f}};
    Vec3 localAxis[2] = {{1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}};
    Vec3 localAnchor[2];
    // Constraint force and torque above which the joint breaks.
    float maxForce = FLT_MAX;
    float maxTorque = FLT_MAX;
    void* userData = nullptr;

protected:
    explicit JointDesc(JointType jointType) : type(jointType) {}
    JointDesc(const JointDesc&) = default;
    JointDesc& operator=(const JointDesc& other);
};

enum RevoluteJointFlag : uint32_t
{
    kRevoluteLimitEnabled = 1,
    kRevoluteMotorEnabled = 2,
    kRevoluteSpringEnabled = 4,
};

// Rotation about localAxis; angles are measured about it from localNormal.
struct RevoluteJointDesc : JointDesc
{
    RevoluteJointDesc() : JointDesc(kJointRevolute) {}
    RevoluteJointDesc(const RevoluteJointDesc&) = default;
    RevoluteJointDesc& operator=(const RevoluteJointDesc&) = default;
    bool isValid() const override;

    JointLimitPairDesc limit;
    MotorDesc motor;
    SpringDesc spring;
    uint32_t flags = 0;
};

enum DistanceJointFlag : uint32_t
{
    kDistanceMaxEnabled = 1,
    kDistanceMinEnabled = 2,
    // The distance limits become soft: the spring pulls the anchors back into range.
    kDistanceSpringEnabled = 4,
};

struct DistanceJointDesc : JointDesc
{
    DistanceJointDesc() : JointDesc(kJointDistance) {}
    DistanceJointDesc(const DistanceJointDesc&) = default;
    DistanceJointDesc& operator=(const DistanceJointDesc&) = default;
    bool isValid() const override;

    float maxDistance = 0.0f;
    float minDistance = 0.0f;
    SpringDesc spring;
    uint32_t flags = 0;
};

enum D6JointMotion : int
{
    kD6MotionLocked = 0,
    kD6MotionLimited = 1,
    kD6MotionFree = 2,
};

enum D6JointFlag : uint32_t
{
    kD6SlerpDrive = 1,
};

// Six degrees of freedom in the joint frame (X = localAxis, Y = localNormal): x, y, z
// translation, twist about X, swing1 about Y, swing2 about Z.
struct D6JointDesc : JointDesc
{
    D6JointDesc() : JointDesc(kJointD6) {}
    D6JointDesc(const D6JointDesc&) = default;
    D6JointDesc& operator=(const D6JointDesc&) = default;
    bool isValid() const override;

    D6JointMotion xMotion = kD6MotionFree;
    D6JointMotion yMotion = kD6MotionFree;
    D6JointMotion zMotion = kD6MotionFree;
    D6JointMotion swing1Motion = kD6MotionFree;
    D6JointMotion swing2Motion = kD6MotionFree;
    D6JointMotion twistMotion = kD6MotionFree;
    JointLimitSoftDesc linearLimit;
    JointLimitSoftDesc swing1Limit;
    JointLimitSoftDesc swing2Limit;
    JointLimitSoftPairDesc twistLimit;
    JointDriveDesc xDrive, yDrive, zDrive;
    JointDriveDesc swingDrive, twistDrive, slerpDrive;
    Vec3 drivePosition;
    Quat driveOrientation;
    Vec3 driveLinearVelocity;
    Vec3 driveAngularVelocity;
    uint32_t projectionMode = 0;
    float projectionDistance = 0.1f;
    float projectionAngle = 0.0872f;
    uint32_t flags = 0;
};

} // namespace PhysicsKit
