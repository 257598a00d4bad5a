// Validity checks of the joint descriptors.
#include "Platform/PhysicsKit/JointDesc.h"

#include "Platform/PhysicsKit/Actor.h"

#include <cmath>

namespace PhysicsKit
{

namespace
{

// Decides whether a joint description may be bound; the joints' loadFromDesc methods refuse those
// that fail. The base check covers actors, frames and break limits, and each derived check runs it
// first before testing its own limits, springs and drives. Small helpers test single values, with
// a tolerance of 0.001 on unit length.
bool IsUnit(const Vec3& v)
{
    return std::fabs(Magnitude(v) - 1.0f) < 1e-3f;
}

// The sign of value is left open here because twist limits may be negative; D6JointDesc::isValid
// tests the others itself.
bool IsValidLimit(const JointLimitSoftDesc& limit)
{
    return std::isfinite(limit.value) && std::isfinite(limit.restitution) && limit.restitution >= 0.0f &&
           limit.restitution <= 1.0f && std::isfinite(limit.spring) && limit.spring >= 0.0f &&
           std::isfinite(limit.damping) && limit.damping >= 0.0f;
}

bool IsValidDrive(const JointDriveDesc& drive)
{
    // Up to 3 admits only the two lowest bits of the drive mask. forceLimit may be infinite, but
    // NaN fails the comparison.
    return drive.driveType <= 3 && std::isfinite(drive.spring) && drive.spring >= 0.0f &&
           std::isfinite(drive.damping) && drive.damping >= 0.0f && drive.forceLimit >= 0.0f;
}

bool IsValidMotion(D6JointMotion motion)
{
    // Relies on locked being the lowest and free the highest enumerator; a new motion must lie
    // between them.
    return motion >= kD6MotionLocked && motion <= kD6MotionFree;
}

} // namespace

// Copies field by field, so a field added to the struct has to be added here too, or assignment
// leaves its old value. Actor pointers are copied without taking ownership.
JointDesc& JointDesc::operator=(const JointDesc& other)
{
    for (int i = 0; i < 2; ++i)
    {
        actor[i] = other.actor[i];
        localNormal[i] = other.localNormal[i];
        localAxis[i] = other.localAxis[i];
        localAnchor[i] = other.localAnchor[i];
    }
    maxForce = other.maxForce;
    maxTorque = other.maxTorque;
    userData = other.userData;
    return *this;
}

bool JointDesc::isValid() const
{
    // Also refuses two null actors, which would join the world to itself.
    if (actor[0] == actor[1])
        return false;
    const bool dynamic0 = actor[0] != nullptr && actor[0]->isDynamic();
    const bool dynamic1 = actor[1] != nullptr && actor[1]->isDynamic();
    // Without a dynamic actor there is nothing the constraint could move.
    if (!dynamic0 && !dynamic1)
        return false;
    for (int i = 0; i < 2; ++i)
    {
        if (!IsFinite(localAnchor[i]) || !IsUnit(localAxis[i]) || !IsUnit(localNormal[i]))
            return false;
        // For unit vectors this allows about 0.06 degrees away from a right angle, since the pair
        // becomes a rotation basis.
        if (std::fabs(Dot(localAxis[i], localNormal[i])) > 1e-3f)
            return false;
    }
    // Zero and negative limits are refused, while FLT_MAX and infinity pass as unbreakable.
    return !(maxForce <= 0.0f) && !(maxTorque <= 0.0f);
}

bool RevoluteJointDesc::isValid() const
{
    if (!JointDesc::isValid())
        return false;
    const JointLimitDesc* limits[] = {&limit.low, &limit.high};
    for (const JointLimitDesc* l : limits)
        if (!std::isfinite(l->value) || l->restitution < 0.0f || l->restitution > 1.0f || l->hardness < 0.0f ||
            l->hardness > 1.0f)
            return false;
    // The order matters only while the limit is enabled, though each value is checked either way.
    if ((flags & kRevoluteLimitEnabled) && limit.low.value > limit.high.value)
        return false;
    return std::isfinite(motor.velTarget) && motor.maxForce >= 0.0f && std::isfinite(spring.spring) &&
           spring.spring >= 0.0f && std::isfinite(spring.damper) && spring.damper >= 0.0f &&
           std::isfinite(spring.targetValue);
}

bool DistanceJointDesc::isValid() const
{
    if (!JointDesc::isValid())
        return false;
    if (!std::isfinite(minDistance) || !std::isfinite(maxDistance) || minDistance < 0.0f || maxDistance < 0.0f)
        return false;
    // Equal distances pass and give a fixed length. With one end disabled, a minimum of 3 and a
    // maximum of 1 are accepted.
    if ((flags & kDistanceMinEnabled) && (flags & kDistanceMaxEnabled) && minDistance > maxDistance)
        return false;
    return std::isfinite(spring.spring) && spring.spring >= 0.0f && std::isfinite(spring.damper) &&
           spring.damper >= 0.0f;
}

bool D6JointDesc::isValid() const
{
    if (!JointDesc::isValid())
        return false;
    const D6JointMotion motions[] = {xMotion, yMotion, zMotion, swing1Motion, swing2Motion, twistMotion};
    for (D6JointMotion motion : motions)
        if (!IsValidMotion(motion))
            return false;
    const JointLimitSoftDesc* limits[] = {&linearLimit, &swing1Limit, &swing2Limit, &twistLimit.low, &twistLimit.high};
    for (const JointLimitSoftDesc* limit : limits)
        if (!IsValidLimit(*limit))
            return false;
    // These are half-widths that Configure expands to -value..value. A value of -0.5 would give
    // 0.5..-0.5, which Bullet takes as a free axis.
    if (linearLimit.value < 0.0f || swing1Limit.value < 0.0f || swing2Limit.value < 0.0f)
        return false;
    // Twist has separate ends, so they may be negative but must be in order, again because
    // reversed bounds mean free.
    if (twistMotion == kD6MotionLimited && twistLimit.low.value > twistLimit.high.value)
        return false;
    const JointDriveDesc* drives[] = {&xDrive, &yDrive, &zDrive, &swingDrive, &twistDrive, &slerpDrive};
    for (const JointDriveDesc* drive : drives)
        if (!IsValidDrive(*drive))
            return false;
    // Configure passes these targets on to the solver, where a single NaN would spread into the
    // body's motion.
    return IsFinite(drivePosition) && IsFinite(driveLinearVelocity) && IsFinite(driveAngularVelocity) &&
           std::isfinite(driveOrientation.x) && std::isfinite(driveOrientation.y) &&
           std::isfinite(driveOrientation.z) && std::isfinite(driveOrientation.w);
}

} // namespace PhysicsKit
