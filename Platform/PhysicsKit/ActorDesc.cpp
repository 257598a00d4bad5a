// Validity checks of the actor and body descriptors.
#include "Platform/PhysicsKit/ActorDesc.h"

#include "Platform/PhysicsKit/BulletConversions.h"
#include "Platform/PhysicsKit/ShapeDesc.h"

namespace PhysicsKit
{

// Checks descriptors for non-finite and out-of-range values. The actor check descends into its
// shapes and its body, so one bad member fails the whole description.
bool BodyDesc::isValid() const
{
    const bool kinematic = (flags & kBodyKinematic) != 0;
    if (!IsFinite(massLocalPose) || !IsFinite(massSpaceInertia) || !IsFinite(linearVelocity) ||
        !IsFinite(angularVelocity))
        return false;
    // Zero mass passes only for a kinematic body; a negative mass fails for both kinds.
    if (!std::isfinite(mass) || mass < 0.0f || (mass == 0.0f && !kinematic))
        return false;
    if (massSpaceInertia.x < 0.0f || massSpaceInertia.y < 0.0f || massSpaceInertia.z < 0.0f)
        return false;
    return std::isfinite(linearDamping) && linearDamping >= 0.0f && std::isfinite(angularDamping) &&
           angularDamping >= 0.0f && std::isfinite(wakeUpCounter) && wakeUpCounter >= 0.0f &&
           solverIterationCount >= 1 && solverIterationCount <= 255;
}

bool ActorDesc::isValid() const
{
    if (!IsFinite(globalPose) || group >= 32 || !std::isfinite(density) || density < 0.0f)
        return false;
    for (const ShapeDesc* shape : shapes)
        if (shape == nullptr || !shape->isValid())
            return false;
    if (body == nullptr)
        return true;
    // Zero mass with a density means the shapes supply the mass. A copy with mass 1 is checked
    // instead, so the zero does not fail while the remaining fields are still tested.
    if (body->mass == 0.0f && density > 0.0f && !shapes.empty())
    {
        BodyDesc withMass = *body;
        withMass.mass = 1.0f;
        return withMass.isValid();
    }
    return body->isValid();
}

} // namespace PhysicsKit
