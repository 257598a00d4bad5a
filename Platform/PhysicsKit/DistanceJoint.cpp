// Distance joint on the kit's distance constraint.
#include "Platform/PhysicsKit/DistanceJoint.h"

#include "Platform/PhysicsKit/DistanceConstraint.h"
#include "Platform/PhysicsKit/Scene.h"
#include "Platform/PhysicsKit/UserOutputStream.h"

namespace PhysicsKit
{

// Turns a checked distance description into a DistanceConstraint and drives its soft mode. The
// description is stored before Bind, because CreateConstraint, called from there, reads m_Desc.
// Limits and spring are set once at creation, and BeforeSubstep then applies the spring.
bool DistanceJoint::loadFromDesc(const DistanceJointDesc& desc)
{
    if (!desc.isValid())
    {
        getScene().reportError(kErrorInvalidParameter, "DistanceJoint::loadFromDesc: the joint description is invalid");
        return false;
    }
    m_Desc = desc;
    return Bind(m_Desc);
}

std::unique_ptr<btTypedConstraint> DistanceJoint::CreateConstraint()
{
    btTransform frameA, frameB;
    GetBulletFrames(frameA, frameB);
    // Only the frame origins are passed on, as a distance does not depend on the joint axes.
    auto constraint = std::make_unique<DistanceConstraint>(GetBulletBodyA(), GetBulletBodyB(), frameA.getOrigin(),
                                                           frameB.getOrigin());
    constraint->SetLimits((m_Desc.flags & kDistanceMinEnabled) != 0, m_Desc.minDistance,
                          (m_Desc.flags & kDistanceMaxEnabled) != 0, m_Desc.maxDistance);
    constraint->SetSpring((m_Desc.flags & kDistanceSpringEnabled) != 0, m_Desc.spring.spring, m_Desc.spring.damper);
    return constraint;
}

void DistanceJoint::BeforeSubstep(float dt)
{
    auto* constraint = static_cast<DistanceConstraint*>(GetConstraint());
    // The state test matters because a broken joint keeps its constraint object, which must no
    // longer pull.
    if (constraint != nullptr && getState() == kJointSimulating && dt > 0.0f && constraint->IsSoft())
        constraint->ApplySpring(dt);
}

} // namespace PhysicsKit
