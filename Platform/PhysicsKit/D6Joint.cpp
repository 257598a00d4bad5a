// Six-degree-of-freedom joint on Bullet's six-degree-of-freedom spring constraint: axes 0-2
// are x, y, z, axis 3 the twist, 4 swing1 and 5 swing2 of the joint frame.
#include "Platform/PhysicsKit/D6Joint.h"

#include "Platform/PhysicsKit/BulletConversions.h"
#include "Platform/PhysicsKit/Scene.h"
#include "Platform/PhysicsKit/UserOutputStream.h"

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>

namespace PhysicsKit
{

namespace
{

// Maps a joint description onto one Bullet spring constraint, axis by axis. loadFromDesc stores
// the description and binds; the base class then calls CreateConstraint, which builds the
// constraint and hands it to Configure. Configure writes limits, bounce and drives from m_Desc
// through SetMotion and SetDrive. The drive setters change m_Desc first and rerun Configure on the
// existing constraint, so they need no rebuild.
void SetMotion(btGeneric6DofSpring2Constraint& c, int axis, D6JointMotion motion, float low, float high)
{
    // Bullet reads equal bounds as locked and a low bound above the high one as free, hence the 1
    // and -1 in the last branch.
    if (motion == kD6MotionLocked)
        c.setLimit(axis, 0.0f, 0.0f);
    else if (motion == kD6MotionLimited)
        c.setLimit(axis, low, high);
    else
        c.setLimit(axis, 1.0f, -1.0f);
}

void SetDrive(btGeneric6DofSpring2Constraint& c, int axis, const JointDriveDesc& drive, float position, float velocity)
{
    const bool positionDrive = (drive.driveType & kD6DrivePosition) != 0;
    c.enableSpring(axis, positionDrive);
    c.setStiffness(axis, drive.spring);
    c.setDamping(axis, drive.damping);
    c.setEquilibriumPoint(axis, position);
    const bool velocityDrive = (drive.driveType & kD6DriveVelocity) != 0;
    c.enableMotor(axis, velocityDrive);
    c.setTargetVelocity(axis, velocity);
    // An infinite forceLimit passes validation, so it is cut to a finite 1e30 here.
    c.setMaxMotorForce(axis, std::min(drive.forceLimit, 1e30f));
}

// Angles (a, b, c) of R = Rx(a) Ry(b) Rz(c), the order of the constraint's axes.
btVector3 EulerXYZ(const btQuaternion& q)
{
    // A quarter turn about x gives m[1][2] = -1 and m[2][2] = 0, so a = atan2(1, 0) = pi/2 while b
    // and c are 0.
    const btMatrix3x3 m(q);
    // Rounding can push the element just past 1, where asin would return NaN.
    const float b = std::asin(std::clamp(m[0][2], -1.0f, 1.0f));
    return btVector3(std::atan2(-m[1][2], m[2][2]), b, std::atan2(-m[0][1], m[0][0]));
}

} // namespace

bool D6Joint::loadFromDesc(const D6JointDesc& desc)
{
    if (!desc.isValid())
    {
        getScene().reportError(kErrorInvalidParameter, "D6Joint::loadFromDesc: the joint description is invalid");
        return false;
    }
    // Stored before binding because CreateConstraint and Configure read m_Desc, not the argument.
    // A refused description leaves the old one and its constraint in place.
    m_Desc = desc;
    return Bind(m_Desc);
}

std::unique_ptr<btTypedConstraint> D6Joint::CreateConstraint()
{
    btTransform frameA, frameB;
    GetBulletFrames(frameA, frameB);
    // RO_XYZ has to agree with EulerXYZ, or the drive angles would land on the wrong axes.
    auto constraint =
        std::make_unique<btGeneric6DofSpring2Constraint>(GetBulletBodyA(), GetBulletBodyB(), frameA, frameB, RO_XYZ);
    Configure(*constraint);
    return constraint;
}

btGeneric6DofSpring2Constraint* D6Joint::Spring6Dof() const
{
    // The cast holds because CreateConstraint makes no other type. The result is null while
    // unbound, but a broken joint still has its constraint.
    return static_cast<btGeneric6DofSpring2Constraint*>(GetConstraint());
}

void D6Joint::Configure(btGeneric6DofSpring2Constraint& c) const
{
    const D6JointDesc& d = m_Desc;
    const float sign = AngleSign();
    const float linear = d.linearLimit.value;
    SetMotion(c, 0, d.xMotion, -linear, linear);
    SetMotion(c, 1, d.yMotion, -linear, linear);
    SetMotion(c, 2, d.zMotion, -linear, linear);
    // With the bodies exchanged the angle changes sign, so the range is mirrored and its ends
    // trade places: low -0.2 and high 0.5 become -0.5 and 0.2.
    const float twistLow = sign > 0.0f ? d.twistLimit.low.value : -d.twistLimit.high.value;
    const float twistHigh = sign > 0.0f ? d.twistLimit.high.value : -d.twistLimit.low.value;
    SetMotion(c, 3, d.twistMotion, twistLow, twistHigh);
    // The middle Euler axis of the constraint cannot turn past a quarter turn.
    const float swing1 = std::min(d.swing1Limit.value, SIMD_HALF_PI - 0.01f);
    SetMotion(c, 4, d.swing1Motion, -swing1, swing1);
    SetMotion(c, 5, d.swing2Motion, -d.swing2Limit.value, d.swing2Limit.value);
    for (int axis = 0; axis < 3; ++axis)
        c.setBounce(axis, d.linearLimit.restitution);
    // An axis has one bounce value for both ends, so the two are averaged: 0.2 and 0.6 give 0.4.
    c.setBounce(3, 0.5f * (d.twistLimit.low.restitution + d.twistLimit.high.restitution));
    c.setBounce(4, d.swing1Limit.restitution);
    c.setBounce(5, d.swing2Limit.restitution);

    const btVector3 position = ToBullet(d.drivePosition) * sign;
    const btVector3 velocity = ToBullet(d.driveLinearVelocity) * sign;
    SetDrive(c, 0, d.xDrive, position.x(), velocity.x());
    SetDrive(c, 1, d.yDrive, position.y(), velocity.y());
    SetDrive(c, 2, d.zDrive, position.z(), velocity.z());
    const btVector3 angles = EulerXYZ(ToBullet(d.driveOrientation)) * sign;
    const btVector3 angularVelocity = ToBullet(d.driveAngularVelocity) * sign;
    // The slerp flag puts one drive on all three angular axes in place of the separate twist and
    // swing drives.
    const bool slerp = (d.flags & kD6SlerpDrive) != 0;
    SetDrive(c, 3, slerp ? d.slerpDrive : d.twistDrive, angles.x(), angularVelocity.x());
    SetDrive(c, 4, slerp ? d.slerpDrive : d.swingDrive, angles.y(), angularVelocity.y());
    SetDrive(c, 5, slerp ? d.slerpDrive : d.swingDrive, angles.z(), angularVelocity.z());
}

void D6Joint::setDrivePosition(const Vec3& position)
{
    m_Desc.drivePosition = position;
    if (btGeneric6DofSpring2Constraint* c = Spring6Dof())
        Configure(*c);
}

void D6Joint::setDriveOrientation(const Quat& orientation)
{
    m_Desc.driveOrientation = orientation;
    if (btGeneric6DofSpring2Constraint* c = Spring6Dof())
        Configure(*c);
}

void D6Joint::setDriveLinearVelocity(const Vec3& velocity)
{
    m_Desc.driveLinearVelocity = velocity;
    if (btGeneric6DofSpring2Constraint* c = Spring6Dof())
        Configure(*c);
}

void D6Joint::setDriveAngularVelocity(const Vec3& velocity)
{
    m_Desc.driveAngularVelocity = velocity;
    if (btGeneric6DofSpring2Constraint* c = Spring6Dof())
        Configure(*c);
}

} // namespace PhysicsKit
