// Six-degree-of-freedom joint with per-axis motions, soft limits, drives and targets
// (Bullet six-degree-of-freedom spring constraint).
#pragma once

#include "Platform/PhysicsKit/Joint.h"

// Declares the joint that keeps its whole setup in a description and mirrors it into a Bullet
// constraint. Loading binds anew, while the drive setters update the description and the existing
// constraint together.
class btGeneric6DofSpring2Constraint;

namespace PhysicsKit
{

class D6Joint : public Joint
{
public:
    D6Joint(Scene& scene) : Joint(scene, kJointD6) {}
    D6Joint* isD6Joint() override { return this; }

    bool loadFromDesc(const D6JointDesc& desc);
    void saveToDesc(D6JointDesc& desc) const { desc = m_Desc; }
    void setDrivePosition(const Vec3& position);
    void setDriveOrientation(const Quat& orientation);
    void setDriveLinearVelocity(const Vec3& velocity);
    void setDriveAngularVelocity(const Vec3& velocity);

protected:
    std::unique_ptr<btTypedConstraint> CreateConstraint() override;
    JointDesc& Desc() override { return m_Desc; }
    const JointDesc& Desc() const override { return m_Desc; }

private:
    void Configure(btGeneric6DofSpring2Constraint& constraint) const;
    btGeneric6DofSpring2Constraint* Spring6Dof() const;
    // Desc() hands this to the base class, which reads frames and break limits from it and clears
    // released actors in it.
    D6JointDesc m_Desc;
};

} // namespace PhysicsKit
