// The character joint: a ball-and-socket joint with twist and swing limits for ragdolls (the
// kit's six-degree-of-freedom joint with the linear motions locked and the angular ones
// limited), with a rotation drive, a target rotation and a target angular velocity.
#pragma once

#include "Runtime/Dynamics/Joint.h"
#include "Runtime/Dynamics/JointRecords.h"
#include "Runtime/Math/Quaternion.h"

class CharacterJoint : public Joint
{
    VORIX_OBJECT_CLASS(CharacterJoint, Joint)

public:
    CharacterJoint(BaseAllocator* allocator, ObjectCreationMode mode) : Joint(allocator, mode) {}

    void CheckConsistency() override;
    void Reset() override;
    void SetAxis(const Vector3f& axis) override;
    void SetAnchor(const Vector3f& anchor) override;
    void CalculateWorldFrame(Vector3f& anchor, Vector3f& axis, Vector3f& normal) override;
    void Create() override;
    virtual void SetSwingAxis(const Vector3f& axis);

    const Vector3f& GetSwingAxis() const { return m_SwingAxis; }
    void SetLowTwistLimit(const SoftJointLimit& limit);
    const SoftJointLimit& GetLowTwistLimit() const { return m_LowTwistLimit; }
    void SetHighTwistLimit(const SoftJointLimit& limit);
    const SoftJointLimit& GetHighTwistLimit() const { return m_HighTwistLimit; }
    void SetSwing1Limit(const SoftJointLimit& limit);
    const SoftJointLimit& GetSwing1Limit() const { return m_Swing1Limit; }
    void SetSwing2Limit(const SoftJointLimit& limit);
    const SoftJointLimit& GetSwing2Limit() const { return m_Swing2Limit; }
    // The drive's mode is kept for scripts; the kit's drives take the joint's own drive type.
    void SetRotationDrive(const JointDrive& drive);
    const JointDrive& GetRotationDrive() const { return m_RotationDrive; }
    void SetTargetAngularVelocity(const Vector3f& velocity);
    const Vector3f& GetTargetAngularVelocity() const { return m_TargetAngularVelocity; }
    // Stored only while a kit joint exists.
    void SetTargetRotation(const Quaternionf& rotation);
    const Quaternionf& GetTargetRotation() const { return m_TargetRotation; }
    void ApplyTargetRotation();

    // Degrees to the kit's radians; a pair whose low value exceeds its high value changes places.
    static PhysicsKit::JointLimitSoftDesc ConvertLimit(const SoftJointLimit& limit);
    static PhysicsKit::JointLimitSoftPairDesc ConvertTwistLimits(const SoftJointLimit& low, const SoftJointLimit& high);
    static PhysicsKit::JointDriveDesc ConvertDrive(const JointDrive& drive, uint32_t driveType);

    VORIX_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    // Saves the running kit joint's descriptor with the angular motions limited, lets change
    // edit it and loads it back; nothing without a kit joint.
    template <class Change> void UpdateKitJoint(Change change);
    void WriteDrives(PhysicsKit::D6JointDesc& desc) const;

    uint8_t m_DriveType = 0;
    Quaternionf m_TargetRotation = Quaternionf::identity();
    Vector3f m_TargetAngularVelocity = Vector3f::zero;
    Quaternionf m_FrameRotation = Quaternionf::identity();
    Vector3f m_SwingAxis = Vector3f::yAxis;
    // Zero until Reset gives it its defaults; loading leaves it alone.
    JointDrive m_RotationDrive{0, 0.0f, 0.0f, 0.0f};
    SoftJointLimit m_LowTwistLimit;
    SoftJointLimit m_HighTwistLimit;
    SoftJointLimit m_Swing1Limit;
    SoftJointLimit m_Swing2Limit;
};

template <class TransferFunction> inline void CharacterJoint::Transfer(TransferFunction& transfer)
{
    TransferHead(transfer, true, true);
    transfer.Transfer(m_SwingAxis, "m_SwingAxis");
    transfer.Transfer(m_LowTwistLimit, "m_LowTwistLimit");
    transfer.Transfer(m_HighTwistLimit, "m_HighTwistLimit");
    transfer.Transfer(m_Swing1Limit, "m_Swing1Limit");
    transfer.Transfer(m_Swing2Limit, "m_Swing2Limit");
    TransferTail(transfer);
}
