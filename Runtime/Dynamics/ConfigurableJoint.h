// The configurable joint: the kit's six-degree-of-freedom joint almost field for field. Each
// linear and angular motion is locked, limited or free, with soft limits, per-axis drives, a
// swing-and-twist or slerp rotation drive, drive targets and projection; the frame is the
// primary and secondary axis in the object's local space or in world space.
#pragma once

#include "Runtime/Dynamics/Joint.h"
#include "Runtime/Dynamics/JointRecords.h"
#include "Runtime/Math/Quaternion.h"

// Holds the joint's settings as plain members and pushes each change to the kit joint when there
// is one. Most setters go through Store, which assigns the member and then re-applies all settings
// through ApplySettings. Three groups take other paths: the axis and anchor setters recompute
// frames, the drive targets reach the kit joint directly, and the world-space switch releases the
// joint and builds it again. The getters answer the stored members, not the state of the
// simulation.
class ConfigurableJoint : public Joint
{
    VORIX_OBJECT_CLASS(ConfigurableJoint, Joint)

public:
    ConfigurableJoint(BaseAllocator* allocator, ObjectCreationMode mode) : Joint(allocator, mode) {}

    void Reset() override;
    void SetAxis(const Vector3f& axis) override;
    void SetAnchor(const Vector3f& anchor) override;
    // Answers all three values in world space in both modes; the world-space flag only decides
    // whether the two axes still need the object's transform.
    void CalculateWorldFrame(Vector3f& anchor, Vector3f& axis, Vector3f& normal) override;
    // Can be called while a kit joint exists: that joint is then reloaded, and replaced only if it
    // is broken after the load.
    void Create() override;
    virtual void SetSecondaryAxis(const Vector3f& axis);

    // Re-applies every setting to a kit joint that simulates or waits for its actors.
    void ApplySettings();
    // Needs no kit joint and changes no member; it copies settings into the descriptor and leaves
    // the frames to the caller.
    void SetupD6Desc(PhysicsKit::D6JointDesc& desc) const;

    // Motions: 0 locked, 1 limited, 2 free.
    void SetXMotion(int motion) { Store(m_XMotion, motion); }
    int GetXMotion() const { return m_XMotion; }
    void SetYMotion(int motion) { Store(m_YMotion, motion); }
    int GetYMotion() const { return m_YMotion; }
    void SetZMotion(int motion) { Store(m_ZMotion, motion); }
    int GetZMotion() const { return m_ZMotion; }
    // The X rotation becomes the kit's twist, with its own pair of limits; Y and Z become the
    // first and second swing.
    void SetAngularXMotion(int motion) { Store(m_AngularXMotion, motion); }
    int GetAngularXMotion() const { return m_AngularXMotion; }
    void SetAngularYMotion(int motion) { Store(m_AngularYMotion, motion); }
    int GetAngularYMotion() const { return m_AngularYMotion; }
    void SetAngularZMotion(int motion) { Store(m_AngularZMotion, motion); }
    int GetAngularZMotion() const { return m_AngularZMotion; }

    // One limit serves the X, Y and Z linear motions together; there is no separate limit per
    // axis. It is a distance, unlike the angular limits below, which are converted for the kit.
    void SetLinearLimit(const SoftJointLimit& limit) { Store(m_LinearLimit, limit); }
    const SoftJointLimit& GetLinearLimit() const { return m_LinearLimit; }
    // Each call re-applies the low and high limits as a pair, so the order matters when a range
    // moves. Going from -10..10 to 20..40, setting the low limit first hands the kit conversion 20
    // and 10 until the high limit follows; setting the high limit first passes through -10..40
    // instead.
    void SetLowAngularXLimit(const SoftJointLimit& limit) { Store(m_LowAngularXLimit, limit); }
    const SoftJointLimit& GetLowAngularXLimit() const { return m_LowAngularXLimit; }
    void SetHighAngularXLimit(const SoftJointLimit& limit) { Store(m_HighAngularXLimit, limit); }
    const SoftJointLimit& GetHighAngularXLimit() const { return m_HighAngularXLimit; }
    void SetAngularYLimit(const SoftJointLimit& limit) { Store(m_AngularYLimit, limit); }
    const SoftJointLimit& GetAngularYLimit() const { return m_AngularYLimit; }
    void SetAngularZLimit(const SoftJointLimit& limit) { Store(m_AngularZLimit, limit); }
    const SoftJointLimit& GetAngularZLimit() const { return m_AngularZLimit; }

    void SetXDrive(const JointDrive& drive) { Store(m_XDrive, drive); }
    const JointDrive& GetXDrive() const { return m_XDrive; }
    void SetYDrive(const JointDrive& drive) { Store(m_YDrive, drive); }
    const JointDrive& GetYDrive() const { return m_YDrive; }
    void SetZDrive(const JointDrive& drive) { Store(m_ZDrive, drive); }
    const JointDrive& GetZDrive() const { return m_ZDrive; }
    // A single drive covers both swing axes, so Y and Z rotation cannot be driven with different
    // values.
    void SetAngularYZDrive(const JointDrive& drive) { Store(m_AngularYZDrive, drive); }
    const JointDrive& GetAngularYZDrive() const { return m_AngularYZDrive; }
    void SetAngularXDrive(const JointDrive& drive) { Store(m_AngularXDrive, drive); }
    const JointDrive& GetAngularXDrive() const { return m_AngularXDrive; }
    // The slerp drive is always sent along with the swing and twist drives; the rotation drive
    // mode sets the flag that tells the kit to use it, so it can be prepared before the mode is
    // switched.
    void SetSlerpDrive(const JointDrive& drive) { Store(m_SlerpDrive, drive); }
    const JointDrive& GetSlerpDrive() const { return m_SlerpDrive; }

    // 0 none, 1 point minimum distance, 2 linear minimum distance.
    void SetProjectionMode(int mode) { Store(m_ProjectionMode, mode); }
    int GetProjectionMode() const { return m_ProjectionMode; }
    void SetProjectionDistance(float distance) { Store(m_ProjectionDistance, distance); }
    float GetProjectionDistance() const { return m_ProjectionDistance; }
    // Degrees.
    void SetProjectionAngle(float angle) { Store(m_ProjectionAngle, angle); }
    float GetProjectionAngle() const { return m_ProjectionAngle; }
    // 0 swing and twist drives, otherwise the slerp drive.
    void SetRotationDriveMode(int mode) { Store(m_RotationDriveMode, mode); }
    int GetRotationDriveMode() const { return m_RotationDriveMode; }

    // The drive targets go to the kit unconverted and do not mark the object changed.
    void SetTargetPosition(const Vector3f& position);
    // This is the target last set, not where the body is now; the same holds for the other three
    // target getters.
    const Vector3f& GetTargetPosition() const { return m_TargetPosition; }
    void SetTargetRotation(const Quaternionf& rotation);
    const Quaternionf& GetTargetRotation() const { return m_TargetRotation; }
    void SetTargetVelocity(const Vector3f& velocity);
    const Vector3f& GetTargetVelocity() const { return m_TargetVelocity; }
    void SetTargetAngularVelocity(const Vector3f& velocity);
    const Vector3f& GetTargetAngularVelocity() const { return m_TargetAngularVelocity; }

    // Rebuilds the kit joint from scratch.
    void SetConfiguredInWorldSpace(bool worldSpace);
    bool GetConfiguredInWorldSpace() const { return m_ConfiguredInWorldSpace; }
    // Answers the axis as it was set, which need not be a unit vector or perpendicular to the
    // primary axis.
    const Vector3f& GetSecondaryAxis() const { return m_SecondaryAxis; }

    VORIX_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    // The member has to be assigned first, because ApplySettings reads the members back through
    // SetupD6Desc. Equal values are not filtered out: every call marks the object dirty and, with
    // a live kit joint, saves and reloads the whole descriptor, so setting the three linear
    // motions costs three reloads.
    template <class T> void Store(T& field, const T& value)
    {
        field = value;
        ApplySettings();
    }
    // Expects a descriptor that already carries the settings; it adds the frames and may return
    // without creating anything when the common joint setup fails.
    void FinishCreate(PhysicsKit::D6JointDesc& desc);
    // The anchor and axis setters of a running joint.
    void ApplyFrames(int parts);

    // The motions start out free, so a new joint restrains nothing until one of them is locked or
    // limited.
    int m_XMotion = 2;
    int m_YMotion = 2;
    int m_ZMotion = 2;
    int m_AngularXMotion = 2;
    int m_AngularYMotion = 2;
    int m_AngularZMotion = 2;
    SoftJointLimit m_LinearLimit;
    SoftJointLimit m_LowAngularXLimit;
    SoftJointLimit m_HighAngularXLimit;
    SoftJointLimit m_AngularYLimit;
    SoftJointLimit m_AngularZLimit;
    JointDrive m_XDrive;
    JointDrive m_YDrive;
    JointDrive m_ZDrive;
    JointDrive m_AngularYZDrive;
    JointDrive m_AngularXDrive;
    JointDrive m_SlerpDrive;
    int m_ProjectionMode = 0;
    float m_ProjectionDistance = 0.1f;
    // Kept in degrees and converted only when the descriptor is filled.
    float m_ProjectionAngle = 5.0f;
    int m_RotationDriveMode = 0;
    // Not set through Store, because changing the space invalidates the frames, which
    // ApplySettings does not touch.
    bool m_ConfiguredInWorldSpace = false;
    // The four targets are kept here as well as in the kit joint, so that a rebuilt or reloaded
    // joint gets them again.
    Vector3f m_TargetPosition = Vector3f::zero;
    Quaternionf m_TargetRotation = Quaternionf::identity();
    Vector3f m_TargetVelocity = Vector3f::zero;
    Vector3f m_TargetAngularVelocity = Vector3f::zero;
    Vector3f m_SecondaryAxis = Vector3f::yAxis;
};

// The stored order differs from the memory order.
template <class TransferFunction> inline void ConfigurableJoint::Transfer(TransferFunction& transfer)
{
    // The head comes before this class's fields and the tail after them. The sequence of calls in
    // between is the stored layout, so members can be reordered in the class, but not here without
    // changing that layout.
    TransferHead(transfer, true, true);
    transfer.Transfer(m_SecondaryAxis, "m_SecondaryAxis");
    transfer.Transfer(m_XMotion, "m_XMotion");
    transfer.Transfer(m_YMotion, "m_YMotion");
    transfer.Transfer(m_ZMotion, "m_ZMotion");
    transfer.Transfer(m_AngularXMotion, "m_AngularXMotion");
    transfer.Transfer(m_AngularYMotion, "m_AngularYMotion");
    transfer.Transfer(m_AngularZMotion, "m_AngularZMotion");
    transfer.Transfer(m_LinearLimit, "m_LinearLimit");
    transfer.Transfer(m_LowAngularXLimit, "m_LowAngularXLimit");
    transfer.Transfer(m_HighAngularXLimit, "m_HighAngularXLimit");
    transfer.Transfer(m_AngularYLimit, "m_AngularYLimit");
    transfer.Transfer(m_AngularZLimit, "m_AngularZLimit");
    // The position and velocity targets are stored before the linear drives and the two rotational
    // targets after them; they are not one block as in the class.
    transfer.Transfer(m_TargetPosition, "m_TargetPosition");
    transfer.Transfer(m_TargetVelocity, "m_TargetVelocity");
    transfer.Transfer(m_XDrive, "m_XDrive");
    transfer.Transfer(m_YDrive, "m_YDrive");
    transfer.Transfer(m_ZDrive, "m_ZDrive");
    transfer.Transfer(m_TargetRotation, "m_TargetRotation");
    transfer.Transfer(m_TargetAngularVelocity, "m_TargetAngularVelocity");
    transfer.Transfer(m_RotationDriveMode, "m_RotationDriveMode");
    transfer.Transfer(m_AngularXDrive, "m_AngularXDrive");
    transfer.Transfer(m_AngularYZDrive, "m_AngularYZDrive");
    transfer.Transfer(m_SlerpDrive, "m_SlerpDrive");
    transfer.Transfer(m_ProjectionMode, "m_ProjectionMode");
    transfer.Transfer(m_ProjectionDistance, "m_ProjectionDistance");
    transfer.Transfer(m_ProjectionAngle, "m_ProjectionAngle");
    transfer.Transfer(m_ConfiguredInWorldSpace, "m_ConfiguredInWorldSpace");
    // The field before this is a single bool, so the stream is aligned again before the tail
    // follows.
    transfer.Align();
    TransferTail(transfer);
}
