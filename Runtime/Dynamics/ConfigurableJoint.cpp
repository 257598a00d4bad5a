// The configurable joint's six-degree-of-freedom descriptor, its re-application on every
// setting, and its frames in local or world space (world space puts the connected body, or
// the world, in the kit's first actor slot).
#include "Runtime/Dynamics/ConfigurableJoint.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Dynamics/CharacterJoint.h"
#include "Runtime/Dynamics/PhysicsConversions.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/MathUtility.h"
#include "Runtime/Utilities/LogAssert.h"

#include <utility>

namespace
{
// Turns the joint's stored settings into the kit's descriptor and keeps a live kit joint in step
// with them. Create fills a fresh descriptor and hands it to FinishCreate, which updates the
// present kit joint or makes a new one. Later changes take a shorter path: ApplySettings and
// ApplyFrames save the live joint's descriptor, overwrite their own part of it and load it back,
// while the drive targets go straight to the kit joint. Without a kit joint the members just hold
// the values until the next Create reads them.
PhysicsKit::D6JointMotion KitMotion(int motion)
{
    // The cast does no mapping, so the stored numbers 0, 1 and 2 must match the kit's enumeration
    // value for value.
    return static_cast<PhysicsKit::D6JointMotion>(motion);
}

PhysicsKit::JointDriveDesc KitDrive(const JointDrive& drive)
{
    return CharacterJoint::ConvertDrive(drive, static_cast<uint32_t>(drive.mode));
}

// Gives each actor slot the frame that was computed against that slot's actor.
void ExchangeFrames(PhysicsKit::JointDesc& desc, int parts)
{
    // The normal and the axis describe one frame together, so they move between the slots as a
    // pair; the anchor has its own bit and can stay where it is.
    if ((parts & Joint::kFrameAxes) != 0)
    {
        std::swap(desc.localNormal[0], desc.localNormal[1]);
        std::swap(desc.localAxis[0], desc.localAxis[1]);
    }
    if ((parts & Joint::kFrameAnchor) != 0)
        std::swap(desc.localAnchor[0], desc.localAnchor[1]);
}
} // namespace

// These values repeat the member initialisers in the header, so a changed default has to be
// changed in both places.
void ConfigurableJoint::Reset()
{
    Joint::Reset();
    m_XMotion = m_YMotion = m_ZMotion = 2;
    m_AngularXMotion = m_AngularYMotion = m_AngularZMotion = 2;
    m_LinearLimit = m_LowAngularXLimit = m_HighAngularXLimit = m_AngularYLimit = m_AngularZLimit = SoftJointLimit();
    m_XDrive = m_YDrive = m_ZDrive = m_AngularYZDrive = m_AngularXDrive = m_SlerpDrive = JointDrive();
    m_ProjectionMode = 0;
    m_ProjectionDistance = 0.1f;
    m_ProjectionAngle = 5.0f;
    m_RotationDriveMode = 0;
    m_ConfiguredInWorldSpace = false;
    m_TargetPosition = Vector3f::zero;
    m_TargetRotation = Quaternionf::identity();
    m_TargetVelocity = Vector3f::zero;
    m_TargetAngularVelocity = Vector3f::zero;
    m_SecondaryAxis = Vector3f::yAxis;
}

// Writes settings only and leaves the anchors, axes and normals in the descriptor alone.
// ApplySettings depends on that: it runs this over a descriptor saved from a live joint whose
// frames must survive.
void ConfigurableJoint::SetupD6Desc(PhysicsKit::D6JointDesc& desc) const
{
    desc.xMotion = KitMotion(m_XMotion);
    desc.yMotion = KitMotion(m_YMotion);
    desc.zMotion = KitMotion(m_ZMotion);
    desc.twistMotion = KitMotion(m_AngularXMotion);
    desc.swing1Motion = KitMotion(m_AngularYMotion);
    desc.swing2Motion = KitMotion(m_AngularZMotion);
    // The linear limit is a distance and passes unconverted.
    desc.linearLimit = {m_LinearLimit.limit, m_LinearLimit.bounciness, m_LinearLimit.spring, m_LinearLimit.damper};
    desc.swing1Limit = CharacterJoint::ConvertLimit(m_AngularYLimit);
    desc.swing2Limit = CharacterJoint::ConvertLimit(m_AngularZLimit);
    // The X rotation has separate low and high limits that become one twist range, while each
    // swing above takes a single limit.
    desc.twistLimit = CharacterJoint::ConvertTwistLimits(m_LowAngularXLimit, m_HighAngularXLimit);
    desc.xDrive = KitDrive(m_XDrive);
    desc.yDrive = KitDrive(m_YDrive);
    desc.zDrive = KitDrive(m_ZDrive);
    desc.swingDrive = KitDrive(m_AngularYZDrive);
    desc.twistDrive = KitDrive(m_AngularXDrive);
    desc.slerpDrive = KitDrive(m_SlerpDrive);
    desc.projectionMode = static_cast<uint32_t>(m_ProjectionMode);
    desc.projectionDistance = m_ProjectionDistance;
    // Stored in degrees, passed in radians: the default 5 becomes about 0.0873.
    desc.projectionAngle = Deg2Rad(m_ProjectionAngle);
    // This replaces the whole flags field, so a flag set in the descriptor before this call does
    // not survive it.
    desc.flags = m_RotationDriveMode != 0 ? PhysicsKit::kD6SlerpDrive : 0u;
    desc.drivePosition = ToKit(m_TargetPosition);
    desc.driveOrientation = ToKit(m_TargetRotation);
    desc.driveLinearVelocity = ToKit(m_TargetVelocity);
    desc.driveAngularVelocity = ToKit(m_TargetAngularVelocity);
}

// The settings are written after the read, so the stored members win over whatever the descriptor
// was read with.
void ConfigurableJoint::Create()
{
    PhysicsKit::D6JointDesc desc;
    ReadSimulatingDesc(desc);
    SetupD6Desc(desc);
    FinishCreate(desc);
}

// Frames kept from a running kit joint already belong to their slots, so only freshly
// computed ones are exchanged.
void ConfigurableJoint::FinishCreate(PhysicsKit::D6JointDesc& desc)
{
    bool framesFilled = false;
    if (!SetupJointDesc(desc, m_ConfiguredInWorldSpace, &framesFilled))
        return;
    PrintConsole("Create Joint %d %s\n", GetInstanceID(), GetGameObject().GetName());
    PrintConsole("axes: {%f,%f,%f},{%f,%f,%f},{%f,%f,%f},{%f,%f,%f}\n", desc.localAxis[0].x, desc.localAxis[0].y,
                 desc.localAxis[0].z, desc.localAxis[1].x, desc.localAxis[1].y, desc.localAxis[1].z,
                 desc.localNormal[0].x, desc.localNormal[0].y, desc.localNormal[0].z, desc.localNormal[1].x,
                 desc.localNormal[1].y, desc.localNormal[1].z);
    if (m_ConfiguredInWorldSpace && framesFilled)
        ExchangeFrames(desc, kFrameAnchorAndAxes);
    if (PhysicsKit::D6Joint* kitJoint = GetKitJointAs<PhysicsKit::D6JointDesc>())
    {
        // An existing kit joint is reloaded in place. Its state is tested only after the load, and
        // one that is still broken is released so that LoadOrCreate starts without it.
        kitJoint->loadFromDesc(desc);
        if (kitJoint->getState() != PhysicsKit::kJointBroken)
            return;
        ReleaseJoint();
    }
    LoadOrCreate(desc);
}

void ConfigurableJoint::ApplySettings()
{
    SetDirty();
    PhysicsKit::D6Joint* kitJoint = GetKitJointAs<PhysicsKit::D6JointDesc>();
    // The setting is already in its member and marked dirty here, so a later Create still picks it
    // up.
    if (kitJoint == nullptr || kitJoint->getState() == PhysicsKit::kJointBroken)
        return;
    PhysicsKit::D6JointDesc desc;
    kitJoint->saveToDesc(desc);
    SetupD6Desc(desc);
    kitJoint->loadFromDesc(desc);
}

// The member must change together with the kit joint: SetupD6Desc writes it into the descriptor on
// the next settings change, and a stale copy would undo the target.
void ConfigurableJoint::SetTargetPosition(const Vector3f& position)
{
    m_TargetPosition = position;
    if (PhysicsKit::D6Joint* kitJoint = GetKitJointAs<PhysicsKit::D6JointDesc>())
        kitJoint->setDrivePosition(ToKit(position));
}

void ConfigurableJoint::SetTargetRotation(const Quaternionf& rotation)
{
    m_TargetRotation = rotation;
    if (PhysicsKit::D6Joint* kitJoint = GetKitJointAs<PhysicsKit::D6JointDesc>())
        kitJoint->setDriveOrientation(ToKit(rotation));
}

void ConfigurableJoint::SetTargetVelocity(const Vector3f& velocity)
{
    m_TargetVelocity = velocity;
    if (PhysicsKit::D6Joint* kitJoint = GetKitJointAs<PhysicsKit::D6JointDesc>())
        kitJoint->setDriveLinearVelocity(ToKit(velocity));
}

void ConfigurableJoint::SetTargetAngularVelocity(const Vector3f& velocity)
{
    m_TargetAngularVelocity = velocity;
    if (PhysicsKit::D6Joint* kitJoint = GetKitJointAs<PhysicsKit::D6JointDesc>())
        kitJoint->setDriveAngularVelocity(ToKit(velocity));
}

// An inactive joint only stores the setting: creating its kit joint would pull the inactive
// body into the simulated scene. Activation builds the joint with the new frames.
void ConfigurableJoint::SetConfiguredInWorldSpace(bool worldSpace)
{
    m_ConfiguredInWorldSpace = worldSpace;
    SetDirty();
    // The release has to come before Create, which would otherwise find the live joint and could
    // keep frames laid out for the previous space.
    ReleaseJoint();
    if (IsActive())
        Create();
}

// Recomputes just the frame parts named by the mask; the rest stays as saved from the live joint.
// The exchange gets the same mask, because saved parts already sit in their slots: SetAnchor
// passes kFrameAnchor, so the axes are not swapped a second time.
void ConfigurableJoint::ApplyFrames(int parts)
{
    PhysicsKit::D6Joint* kitJoint = GetKitJointAs<PhysicsKit::D6JointDesc>();
    if (kitJoint == nullptr || !IsActive())
        return;
    PhysicsKit::D6JointDesc desc;
    kitJoint->saveToDesc(desc);
    FillAnchorsAndAxes(desc, parts);
    if (m_ConfiguredInWorldSpace)
        ExchangeFrames(desc, parts);
    kitJoint->loadFromDesc(desc);
}

void ConfigurableJoint::SetAxis(const Vector3f& axis)
{
    m_Axis = axis;
    SetDirty();
    ApplyFrames(kFrameAxes);
}

void ConfigurableJoint::SetAnchor(const Vector3f& anchor)
{
    m_Anchor = anchor;
    SetDirty();
    ApplyFrames(kFrameAnchor);
}

// Shares the axes mask with SetAxis, since CalculateWorldFrame orthonormalises both directions
// together and a change to one can alter the other.
void ConfigurableJoint::SetSecondaryAxis(const Vector3f& axis)
{
    m_SecondaryAxis = axis;
    SetDirty();
    ApplyFrames(kFrameAxes);
}

// In world space the axis and the secondary axis are world directions already.
void ConfigurableJoint::CalculateWorldFrame(Vector3f& anchor, Vector3f& axis, Vector3f& normal)
{
    // The threshold applies to the squared length, so axes shorter than about 0.0032 fall back to
    // the x axis: 0.003 squared is 0.000009 and is replaced, 0.004 squared is 0.000016 and is
    // kept.
    axis = SqrMagnitude(m_Axis) < 1e-5f ? Vector3f::xAxis : m_Axis;
    normal = m_SecondaryAxis;
    // Works on the output copies, so the stored axes keep the values they were set to.
    OrthoNormalizeVectors(axis, normal);
    Transform& transform = GetTransform();
    // The anchor is in the object's local space in both modes, so it is transformed before the
    // early return.
    anchor = transform.TransformPoint(m_Anchor);
    if (m_ConfiguredInWorldSpace)
        return;
    axis = transform.TransformDirection(axis);
    normal = transform.TransformDirection(normal);
}

VORIX_IMPLEMENT_OBJECT_SERIALIZE(ConfigurableJoint)
