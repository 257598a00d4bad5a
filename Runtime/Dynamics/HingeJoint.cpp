// The hinge joint's revolute descriptor, its conversions from degrees to the kit's radians
// and the setters that reach a running kit joint.
#include "Runtime/Dynamics/HingeJoint.h"

#include "Runtime/Math/MathUtility.h"

#include <utility>

// Keeps the hinge's settings in degrees and converts them to radians on their way to the kit.
// Create writes all of them into one descriptor, while each setter stores its value, marks the
// object dirty and updates the kit joint if there is one. Without a kit joint the stored values
// wait for the next Create.
PhysicsKit::JointLimitPairDesc HingeJoint::ConvertLimits(const JointLimits& limits)
{
    PhysicsKit::JointLimitPairDesc kit;
    // A min of 30 and a max of -30 first become low 0.524 and high -0.524, then trade places
    // below, so the kit gets low <= high.
    kit.low = {Deg2Rad(limits.min), limits.minBounce, limits.minHardness};
    kit.high = {Deg2Rad(limits.max), limits.maxBounce, limits.maxHardness};
    // Each limit keeps its own bounce and hardness when the two change places.
    if (kit.low.value > kit.high.value)
        std::swap(kit.low, kit.high);
    return kit;
}

PhysicsKit::SpringDesc HingeJoint::ConvertSpring(const JointSpring& spring)
{
    // Only the target is an angle: 90 degrees becomes about 1.571, while spring and damper pass
    // through unchanged.
    return {spring.spring, spring.damper, Deg2Rad(spring.targetPosition)};
}

PhysicsKit::MotorDesc HingeJoint::ConvertMotor(const JointMotor& motor)
{
    // A target of 180 degrees per second becomes about 3.142 radians per second; any nonzero
    // freeSpin counts as true.
    return {Deg2Rad(motor.targetVelocity), motor.force, motor.freeSpin != 0};
}

// The switches are written afresh; the flags a running kit joint had are not kept.
void HingeJoint::Create()
{
    PhysicsKit::RevoluteJointDesc desc;
    // Must come before the settings are written, or a simulating joint's old motor, limits and
    // spring would overwrite the new ones. The actors it brings along let SetupJointDesc see
    // whether the joint can be kept.
    ReadSimulatingDesc(desc);
    desc.motor = ConvertMotor(m_Motor);
    desc.limit = ConvertLimits(m_Limits);
    desc.spring = ConvertSpring(m_Spring);
    desc.flags = (m_UseLimits ? PhysicsKit::kRevoluteLimitEnabled : 0u) |
                 (m_UseMotor ? PhysicsKit::kRevoluteMotorEnabled : 0u) |
                 (m_UseSpring ? PhysicsKit::kRevoluteSpringEnabled : 0u);
    // With false the hinge's own body takes actor slot 0 and the connected body, or null for the
    // world, slot 1.
    CommitDesc(desc, false);
}

void HingeJoint::SetAxis(const Vector3f& axis)
{
    SetDirty();
    m_Axis = axis;
    // Rewrites the axes and normals of both sides and leaves the anchors as the kit joint has
    // them.
    ApplyFrames<PhysicsKit::RevoluteJointDesc>(kFrameAxes);
}

void HingeJoint::SetAnchor(const Vector3f& anchor)
{
    SetDirty();
    m_Anchor = anchor;
    ApplyFrames<PhysicsKit::RevoluteJointDesc>(kFrameAnchor);
}

// Only the one bit changes; the others stay as the kit joint has them.
void HingeJoint::SetKitFlag(uint32_t flag, bool on)
{
    PhysicsKit::RevoluteJoint* kitJoint = GetKitJointAs<PhysicsKit::RevoluteJointDesc>();
    // Nothing is lost without a kit joint: the callers have already stored the switch, and Create
    // builds the flags from the stored switches.
    if (kitJoint == nullptr)
        return;
    const uint32_t flags = kitJoint->getFlags();
    kitJoint->setFlags(on ? flags | flag : flags & ~flag);
}

void HingeJoint::SetUseLimits(bool use)
{
    m_UseLimits = use;
    SetDirty();
    SetKitFlag(PhysicsKit::kRevoluteLimitEnabled, use);
}

void HingeJoint::SetUseMotor(bool use)
{
    m_UseMotor = use;
    SetDirty();
    SetKitFlag(PhysicsKit::kRevoluteMotorEnabled, use);
}

void HingeJoint::SetUseSpring(bool use)
{
    m_UseSpring = use;
    SetDirty();
    SetKitFlag(PhysicsKit::kRevoluteSpringEnabled, use);
}

void HingeJoint::SetSpring(const JointSpring& spring)
{
    // Storing a spring does not switch it on; that is up to SetUseSpring.
    m_Spring = spring;
    SetDirty();
    if (PhysicsKit::RevoluteJoint* kitJoint = GetKitJointAs<PhysicsKit::RevoluteJointDesc>())
        kitJoint->setSpring(ConvertSpring(m_Spring));
}

void HingeJoint::SetMotor(const JointMotor& motor)
{
    m_Motor = motor;
    SetDirty();
    if (PhysicsKit::RevoluteJoint* kitJoint = GetKitJointAs<PhysicsKit::RevoluteJointDesc>())
        kitJoint->setMotor(ConvertMotor(m_Motor));
}

void HingeJoint::SetLimits(const JointLimits& limits)
{
    m_Limits = limits;
    SetDirty();
    if (PhysicsKit::RevoluteJoint* kitJoint = GetKitJointAs<PhysicsKit::RevoluteJointDesc>())
    {
        kitJoint->setLimits(ConvertLimits(m_Limits));
        kitJoint->setMotor(ConvertMotor(m_Motor));
    }
}

float HingeJoint::GetAngle() const
{
    const PhysicsKit::RevoluteJoint* kitJoint = GetKitJointAs<PhysicsKit::RevoluteJointDesc>();
    // Radians to degrees by way of turns: an angle of pi/2 is 0.25 of a turn, which gives 90.
    return kitJoint != nullptr ? kitJoint->getAngle() * 0.5f / kPI * 360.0f : 0.0f;
}

float HingeJoint::GetVelocity() const
{
    const PhysicsKit::RevoluteJoint* kitJoint = GetKitJointAs<PhysicsKit::RevoluteJointDesc>();
    return kitJoint != nullptr ? kitJoint->getVelocity() * 0.5f / kPI * 360.0f : 0.0f;
}

VORIX_IMPLEMENT_OBJECT_SERIALIZE(HingeJoint)
