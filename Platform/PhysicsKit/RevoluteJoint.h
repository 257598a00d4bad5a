// Revolute joint: rotation about one axis with optional limits, motor and spring (Bullet
// hinge constraint; the spring is a torque the kit applies every substep).
#pragma once

#include "Platform/PhysicsKit/Joint.h"

class btHingeConstraint;

namespace PhysicsKit
{

class RevoluteJoint : public Joint
{
public:
    RevoluteJoint(Scene& scene) : Joint(scene, kJointRevolute) {}
    RevoluteJoint* isRevoluteJoint() override { return this; }

    bool loadFromDesc(const RevoluteJointDesc& desc);
    void saveToDesc(RevoluteJointDesc& desc) const { desc = m_Desc; }
    void setLimits(const JointLimitPairDesc& limits);
    void getLimits(JointLimitPairDesc& limits) const { limits = m_Desc.limit; }
    void setMotor(const MotorDesc& motor);
    bool getMotor(MotorDesc& motor) const;
    void setSpring(const SpringDesc& spring);
    bool getSpring(SpringDesc& spring) const;
    void setFlags(uint32_t flags);
    uint32_t getFlags() const { return m_Desc.flags; }
    // Radians about the axis, and radians per second.
    float getAngle() const;
    float getVelocity() const;

    void BeforeSubstep(float dt) override;

protected:
    std::unique_ptr<btTypedConstraint> CreateConstraint() override;
    JointDesc& Desc() override { return m_Desc; }
    const JointDesc& Desc() const override { return m_Desc; }

private:
    void Configure(btHingeConstraint& constraint) const;
    btHingeConstraint* Hinge() const;
    RevoluteJointDesc m_Desc;
};

} // namespace PhysicsKit
