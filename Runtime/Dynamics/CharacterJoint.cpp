// The character joint's six-degree-of-freedom descriptor: locked linear motions, limited
// twist and swings, the rotation drive and its targets, and the joint frame of the swing axis.
#include "Runtime/Dynamics/CharacterJoint.h"

#include "Runtime/Dynamics/PhysicsConversions.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/MathUtility.h"
#include "Runtime/Math/Matrix3x3.h"

#include <utility>

namespace
{
// Translates the joint's limits, drive and targets into the kit's six-degree-of-freedom descriptor
// and keeps a running kit joint in step with later changes. Create fills a whole descriptor and
// commits it, while most setters store their value, mark the object dirty and pass a small edit to
// UpdateKitJoint. CalculateWorldFrame records m_FrameRotation, and ApplyTargetRotation reads it,
// so the frame has to be computed before a target rotation is converted.
void LimitAngularMotions(PhysicsKit::D6JointDesc& desc)
{
    desc.swing1Motion = desc.swing2Motion = desc.twistMotion = PhysicsKit::kD6MotionLimited;
}
} // namespace

// Only the angle changes unit: 40 degrees becomes about 0.698 radians, while bounciness, spring
// and damper pass through as they are.
PhysicsKit::JointLimitSoftDesc CharacterJoint::ConvertLimit(const SoftJointLimit& limit)
{
    return {Deg2Rad(limit.limit), limit.bounciness, limit.spring, limit.damper};
}

PhysicsKit::JointLimitSoftPairDesc CharacterJoint::ConvertTwistLimits(const SoftJointLimit& low,
                                                                      const SoftJointLimit& high)
{
    PhysicsKit::JointLimitSoftPairDesc pair{ConvertLimit(low), ConvertLimit(high)};
    // Whole records change places, so each angle keeps its own bounciness, spring and damper: low
    // 30 and high -10 reach the kit as -10 to 30 degrees. The component's fields keep the order
    // they were given.
    if (pair.low.value > pair.high.value)
        std::swap(pair.low, pair.high);
    return pair;
}

PhysicsKit::JointDriveDesc CharacterJoint::ConvertDrive(const JointDrive& drive, uint32_t driveType)
{
    return {driveType, drive.positionSpring, drive.positionDamper, drive.maximumForce};
}

void CharacterJoint::Reset()
{
    Joint::Reset();
    m_RotationDrive.positionSpring = 50.0f;
    m_RotationDrive.positionDamper = 5.0f;
    m_RotationDrive.maximumForce = 20.0f;
    // The default twist range runs from -20 to 70 degrees, 90 in all.
    m_LowTwistLimit = {-20.0f, 0.0f, 0.0f, 0.0f};
    m_HighTwistLimit = {70.0f, 0.0f, 0.0f, 0.0f};
    m_Swing1Limit = {40.0f, 0.0f, 0.0f, 0.0f};
    m_Swing2Limit = {0.0f, 0.0f, 0.0f, 0.0f};
}

// Twist limits are signed angles, swing limits are not: a twist of 200 becomes 180, a swing of -10
// becomes 0. The order of the two twist limits is left alone here, since ConvertTwistLimits sorts
// them.
void CharacterJoint::CheckConsistency()
{
    Joint::CheckConsistency();
    m_LowTwistLimit.limit = Clamp(m_LowTwistLimit.limit, -180.0f, 180.0f);
    m_HighTwistLimit.limit = Clamp(m_HighTwistLimit.limit, -180.0f, 180.0f);
    m_Swing1Limit.limit = Clamp(m_Swing1Limit.limit, 0.0f, 180.0f);
    m_Swing2Limit.limit = Clamp(m_Swing2Limit.limit, 0.0f, 180.0f);
}

void CharacterJoint::WriteDrives(PhysicsKit::D6JointDesc& desc) const
{
    desc.swingDrive = desc.twistDrive = desc.slerpDrive = ConvertDrive(m_RotationDrive, m_DriveType);
}

void CharacterJoint::Create()
{
    PhysicsKit::D6JointDesc desc;
    ReadSimulatingDesc(desc);
    desc.xMotion = desc.yMotion = desc.zMotion = PhysicsKit::kD6MotionLocked;
    LimitAngularMotions(desc);
    desc.twistLimit = ConvertTwistLimits(m_LowTwistLimit, m_HighTwistLimit);
    desc.swing1Limit = ConvertLimit(m_Swing1Limit);
    desc.swing2Limit = ConvertLimit(m_Swing2Limit);
    desc.flags = PhysicsKit::kD6SlerpDrive;
    WriteDrives(desc);
    desc.driveAngularVelocity = ToKit(m_TargetAngularVelocity);
    CommitDesc(desc, false);
    // This has to follow CommitDesc, because SetTargetRotation returns before storing anything
    // while no kit joint exists. A newly created joint thus takes the transform's current rotation
    // as its target.
    SetTargetRotation(GetTransform().GetRotation());
}

template <class Change> void CharacterJoint::UpdateKitJoint(Change change)
{
    PhysicsKit::D6Joint* kitJoint = GetKitJointAs<PhysicsKit::D6JointDesc>();
    if (kitJoint == nullptr)
        return;
    PhysicsKit::D6JointDesc desc;
    // Reading the running values first means that whatever the change does not touch is loaded
    // back as it was.
    kitJoint->saveToDesc(desc);
    LimitAngularMotions(desc);
    change(desc);
    kitJoint->loadFromDesc(desc);
}

void CharacterJoint::SetLowTwistLimit(const SoftJointLimit& limit)
{
    m_LowTwistLimit = limit;
    SetDirty();
    UpdateKitJoint([&](PhysicsKit::D6JointDesc& desc) {
        // Both limits are converted again, since one new value can reverse their order: a low
        // limit of 80 beside a high limit of 70 gives the kit 70 to 80.
        desc.twistLimit = ConvertTwistLimits(m_LowTwistLimit, m_HighTwistLimit);
    });
}

void CharacterJoint::SetHighTwistLimit(const SoftJointLimit& limit)
{
    m_HighTwistLimit = limit;
    SetDirty();
    UpdateKitJoint([&](PhysicsKit::D6JointDesc& desc) {
        desc.twistLimit = ConvertTwistLimits(m_LowTwistLimit, m_HighTwistLimit);
    });
}

void CharacterJoint::SetSwing1Limit(const SoftJointLimit& limit)
{
    m_Swing1Limit = limit;
    SetDirty();
    UpdateKitJoint([&](PhysicsKit::D6JointDesc& desc) { desc.swing1Limit = ConvertLimit(m_Swing1Limit); });
}

void CharacterJoint::SetSwing2Limit(const SoftJointLimit& limit)
{
    m_Swing2Limit = limit;
    SetDirty();
    UpdateKitJoint([&](PhysicsKit::D6JointDesc& desc) { desc.swing2Limit = ConvertLimit(m_Swing2Limit); });
}

void CharacterJoint::SetRotationDrive(const JointDrive& drive)
{
    m_RotationDrive = drive;
    SetDirty();
    UpdateKitJoint([&](PhysicsKit::D6JointDesc& desc) { WriteDrives(desc); });
}

// The kit joint has a direct setter for this value, so no descriptor is saved and reloaded.
void CharacterJoint::SetTargetAngularVelocity(const Vector3f& velocity)
{
    m_TargetAngularVelocity = velocity;
    SetDirty();
    if (PhysicsKit::D6Joint* kitJoint = GetKitJointAs<PhysicsKit::D6JointDesc>())
        kitJoint->setDriveAngularVelocity(ToKit(m_TargetAngularVelocity));
}

void CharacterJoint::SetTargetRotation(const Quaternionf& rotation)
{
    SetDirty();
    if (GetKitJoint() == nullptr)
        return;
    m_TargetRotation = NormalizeSafeQuaternion(rotation);
    ApplyTargetRotation();
}

void CharacterJoint::ApplyTargetRotation()
{
    PhysicsKit::D6Joint* kitJoint = GetKitJointAs<PhysicsKit::D6JointDesc>();
    if (kitJoint == nullptr)
        return;
    // The target is inverted and its axis is turned by the frame rotation, with the angle's size
    // kept: 30 degrees about an axis becomes -30 degrees about that axis turned by
    // m_FrameRotation.
    const Quaternionf orientation = m_FrameRotation * Conjugate(m_TargetRotation) * Conjugate(m_FrameRotation);
    kitJoint->setDriveOrientation(ToKit(orientation));
}

void CharacterJoint::SetAxis(const Vector3f& axis)
{
    m_Axis = axis;
    SetDirty();
    if (IsActive())
        UpdateKitJoint([&](PhysicsKit::D6JointDesc& desc) { FillAnchorsAndAxes(desc, kFrameAxes); });
}

void CharacterJoint::SetSwingAxis(const Vector3f& axis)
{
    m_SwingAxis = axis;
    SetDirty();
    if (IsActive())
        UpdateKitJoint([&](PhysicsKit::D6JointDesc& desc) { FillAnchorsAndAxes(desc, kFrameAxes); });
}

void CharacterJoint::SetAnchor(const Vector3f& anchor)
{
    m_Anchor = anchor;
    SetDirty();
    if (IsActive())
        UpdateKitJoint([&](PhysicsKit::D6JointDesc& desc) { FillAnchorsAndAxes(desc, kFrameAnchor); });
}

// The frame rotation is the joint frame (axis to +X, swing axis to +Y) relative to the body.
void CharacterJoint::CalculateWorldFrame(Vector3f& anchor, Vector3f& axis, Vector3f& normal)
{
    // The threshold is on the squared length, so an axis shorter than about 0.0032 counts as zero:
    // (0.003, 0, 0) gives 9e-6 and is replaced by +X.
    axis = SqrMagnitude(m_Axis) < 1e-5f ? Vector3f::xAxis : m_Axis;
    normal = m_SwingAxis;
    OrthoNormalizeVectors(axis, normal);
    Transform& transform = GetTransform();
    anchor = transform.TransformPoint(m_Anchor);
    axis = transform.TransformDirection(axis);
    normal = transform.TransformDirection(normal);
    Matrix3x3f frame;
    // With unit, perpendicular rows this matrix takes the world axis to +X and the normal to +Y;
    // the cross product supplies the third row.
    frame.SetRows(axis, normal, Cross(axis, normal));
    Quaternionf toFrame;
    MatrixToQuaternion(frame, toFrame);
    m_FrameRotation = toFrame * Conjugate(transform.GetRotation());
}

VORIX_IMPLEMENT_OBJECT_SERIALIZE(CharacterJoint)
