// Distance joint: keeps two anchors between a minimum and a maximum distance, rigidly or
// through a damped spring (a constraint row of the kit's own along the anchor line).
#pragma once

#include "Platform/PhysicsKit/Joint.h"

namespace PhysicsKit
{

class DistanceJoint : public Joint
{
public:
    DistanceJoint(Scene& scene) : Joint(scene, kJointDistance) {}
    DistanceJoint* isDistanceJoint() override { return this; }

    bool loadFromDesc(const DistanceJointDesc& desc);
    void saveToDesc(DistanceJointDesc& desc) const { desc = m_Desc; }

    void BeforeSubstep(float dt) override;

protected:
    std::unique_ptr<btTypedConstraint> CreateConstraint() override;
    JointDesc& Desc() override { return m_Desc; }
    const JointDesc& Desc() const override { return m_Desc; }

private:
    DistanceJointDesc m_Desc;
};

} // namespace PhysicsKit
