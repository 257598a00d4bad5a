// Revolute joint on Bullet's hinge constraint. The hinge turns about its frames' Z axis, so
// the kit frame (X axis, Y normal) is re-ordered to (normal, axis x normal, axis).
#include "Platform/PhysicsKit/RevoluteJoint.h"

#include "Platform/PhysicsKit/Scene.h"
#include "Platform/PhysicsKit/UserOutputStream.h"

#include <btBulletDynamicsCommon.h>

namespace PhysicsKit
{

namespace
{

// The three columns are permuted cyclically, so the result stays a right-handed rotation and the
// kit's axis lands in column 2. getVelocity and BeforeSubstep read the axis back from that column.
// The origin is unchanged.
btTransform HingeFrame(const btTransform& frame)
{
    const btMatrix3x3& b = frame.getBasis();
    const btVector3 axis = b.getColumn(0), normal = b.getColumn(1), binormal = b.getColumn(2);
    // The constructor takes its elements row by row, so each new column is spread over three rows.
    // An identity frame gives the rows (0, 0, 1), (1, 0, 0), (0, 1, 0).
    const btMatrix3x3 hinge(normal.x(), binormal.x(), axis.x(), normal.y(), binormal.y(), axis.y(), normal.z(),
                            binormal.z(), axis.z());
    return btTransform(hinge, frame.getOrigin());
}

} // namespace

bool RevoluteJoint::loadFromDesc(const RevoluteJointDesc& desc)
{
    if (!desc.isValid())
    {
        getScene().reportError(kErrorInvalidParameter, "RevoluteJoint::loadFromDesc: the joint description is invalid");
        return false;
    }
    // Stored only once it is valid, so a rejected description leaves the joint's own one as it
    // was. CreateConstraint and Configure read this copy, so it must be set before Bind.
    m_Desc = desc;
    return Bind(m_Desc);
}

std::unique_ptr<btTypedConstraint> RevoluteJoint::CreateConstraint()
{
    btTransform a, b;
    GetBulletFrames(a, b);
    auto constraint =
        std::make_unique<btHingeConstraint>(GetBulletBodyA(), GetBulletBodyB(), HingeFrame(a), HingeFrame(b));
    // Brings in the limits and the motor switch. The motor's speed and strength follow in
    // BeforeSubstep, as they depend on the substep.
    Configure(*constraint);
    return constraint;
}

btHingeConstraint* RevoluteJoint::Hinge() const
{
    // The cast relies on CreateConstraint making nothing but hinges. The result is null while no
    // constraint exists; setters then only store their value.
    return static_cast<btHingeConstraint*>(GetConstraint());
}

void RevoluteJoint::Configure(btHingeConstraint& c) const
{
    const float sign = AngleSign();
    if (m_Desc.flags & kRevoluteLimitEnabled)
    {
        // Where Bullet's angle runs the other way, the limits are negated and swapped so that low
        // stays below high: -0.5 to 1.0 becomes -1.0 to 0.5.
        const float low = sign > 0.0f ? m_Desc.limit.low.value : -m_Desc.limit.high.value;
        const float high = sign > 0.0f ? m_Desc.limit.high.value : -m_Desc.limit.low.value;
        // Bullet's relaxation of 1 keeps the hinge from bouncing; lower values give some bounce back.
        const float restitution = 0.5f * (m_Desc.limit.low.restitution + m_Desc.limit.high.restitution);
        // Restitutions of 0.2 and 0.6 average 0.4 and give a relaxation of 0.8; an average of 1
        // gives 0.5.
        c.setLimit(low, high, 0.9f, 0.3f, 1.0f - 0.5f * restitution);
    }
    else
    {
        // A lower limit above the upper one leaves the hinge free.
        c.setLimit(1.0f, -1.0f);
    }
    c.enableMotor((m_Desc.flags & kRevoluteMotorEnabled) != 0);
}

void RevoluteJoint::setLimits(const JointLimitPairDesc& limits)
{
    m_Desc.limit = limits;
    if (btHingeConstraint* c = Hinge())
        Configure(*c);
}

bool RevoluteJoint::getMotor(MotorDesc& motor) const
{
    // The stored motor is copied out even while it is switched off; the return value tells whether
    // it is enabled.
    motor = m_Desc.motor;
    return (m_Desc.flags & kRevoluteMotorEnabled) != 0;
}

void RevoluteJoint::setMotor(const MotorDesc& motor)
{
    m_Desc.motor = motor;
    if (btHingeConstraint* c = Hinge())
        Configure(*c);
}

bool RevoluteJoint::getSpring(SpringDesc& spring) const
{
    spring = m_Desc.spring;
    return (m_Desc.flags & kRevoluteSpringEnabled) != 0;
}

void RevoluteJoint::setSpring(const SpringDesc& spring)
{
    // Nothing is passed to Bullet, since BeforeSubstep reads the spring afresh each time.
    m_Desc.spring = spring;
}

void RevoluteJoint::setFlags(uint32_t flags)
{
    m_Desc.flags = flags;
    if (btHingeConstraint* c = Hinge())
        Configure(*c);
}

float RevoluteJoint::getAngle() const
{
    btHingeConstraint* c = Hinge();
    return c != nullptr ? AngleSign() * c->getHingeAngle() : 0.0f;
}

float RevoluteJoint::getVelocity() const
{
    btHingeConstraint* c = Hinge();
    if (c == nullptr)
        return 0.0f;
    // The axis is fixed in body A, so it is turned into world space with A's current rotation.
    const btVector3 axis =
        c->getRigidBodyA().getCenterOfMassTransform().getBasis() * c->getAFrame().getBasis().getColumn(2);
    const btVector3 relative = c->getRigidBodyA().getAngularVelocity() - c->getRigidBodyB().getAngularVelocity();
    return AngleSign() * relative.dot(axis);
}

void RevoluteJoint::BeforeSubstep(float dt)
{
    btHingeConstraint* c = Hinge();
    if (c == nullptr || getState() != kJointSimulating || dt <= 0.0f)
        return;
    const float sign = AngleSign();
    if (m_Desc.flags & kRevoluteMotorEnabled)
    {
        // A free-spinning motor lets go while the joint turns faster than the target.
        const float velocity = getVelocity();
        const float target = m_Desc.motor.velTarget;
        // The comparison follows the target's direction: with a target of -2, a velocity of -3
        // counts as faster.
        const bool faster = target >= 0.0f ? velocity > target : velocity < target;
        // Bullet wants the largest impulse of a step, not a force: a maxForce of 100 over 0.02 s
        // allows 2.
        c->enableAngularMotor(!(m_Desc.motor.freeSpin && faster), sign * target, m_Desc.motor.maxForce * dt);
    }
    if ((m_Desc.flags & kRevoluteSpringEnabled) && (m_Desc.spring.spring > 0.0f || m_Desc.spring.damper > 0.0f))
    {
        btRigidBody& a = c->getRigidBodyA();
        btRigidBody& b = c->getRigidBodyB();
        const btVector3 axis = a.getCenterOfMassTransform().getBasis() * c->getAFrame().getBasis().getColumn(2);
        // Angle and velocity are in the kit's sense here, and the sign below turns the torque back
        // to Bullet's axis. A spring of 10 at 0.5 rad past its target, without damper, gives -5.
        const float torque =
            -m_Desc.spring.spring * (getAngle() - m_Desc.spring.targetValue) - m_Desc.spring.damper * getVelocity();
        const btVector3 impulse = axis * (sign * torque * dt);
        a.applyTorqueImpulse(impulse);
        b.applyTorqueImpulse(-impulse);
        if (!a.isActive())
            a.activate();
    }
}

} // namespace PhysicsKit
