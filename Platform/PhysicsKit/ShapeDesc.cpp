// Validity checks of the shape descriptors.
#include "Platform/PhysicsKit/ShapeDesc.h"

#include "Platform/PhysicsKit/BulletConversions.h"

namespace PhysicsKit
{

namespace
{
// Decides whether a descriptor's numbers can build a shape. Every derived check runs the base
// check of pose and group first, then tests its own fields. The two helpers differ in one point:
// whether the minimum itself passes.
bool IsFiniteAbove(float value, float minimum)
{
    return std::isfinite(value) && value > minimum;
}
bool IsFiniteNotBelow(float value, float minimum)
{
    // The finite test matters for +infinity, which would pass the comparison; NaN fails either
    // way.
    return std::isfinite(value) && value >= minimum;
}
} // namespace

bool ShapeDesc::isValid() const
{
    // Groups 0 to 31 pass; 32 would have no row in the collision matrix.
    return IsFinite(localPose) && group < kCollisionGroupCount;
}

bool BoxShapeDesc::isValid() const
{
    return ShapeDesc::isValid() && IsFiniteNotBelow(dimensions.x, 0.0f) && IsFiniteNotBelow(dimensions.y, 0.0f) &&
           IsFiniteNotBelow(dimensions.z, 0.0f);
}

bool SphereShapeDesc::isValid() const
{
    return ShapeDesc::isValid() && IsFiniteAbove(radius, 0.0f);
}

bool CapsuleShapeDesc::isValid() const
{
    // Height 0 passes and leaves just the two half spheres.
    return ShapeDesc::isValid() && IsFiniteAbove(radius, 0.0f) && IsFiniteNotBelow(height, 0.0f);
}

bool ConvexShapeDesc::isValid() const
{
    return ShapeDesc::isValid() && meshData != nullptr;
}

bool TriangleMeshShapeDesc::isValid() const
{
    return ShapeDesc::isValid() && meshData != nullptr;
}

bool WheelShapeDesc::isValid() const
{
    // Motor torque and steer angle may be negative, so they need only be finite.
    return ShapeDesc::isValid() && IsFiniteAbove(radius, 0.0f) && IsFiniteNotBelow(suspensionTravel, 0.0f) &&
           IsFiniteAbove(inverseWheelMass, 0.0f) && std::isfinite(motorTorque) && IsFiniteNotBelow(brakeTorque, 0.0f) &&
           std::isfinite(steerAngle) && IsFiniteNotBelow(suspension.spring, 0.0f) &&
           IsFiniteNotBelow(suspension.damper, 0.0f) && std::isfinite(suspension.targetValue) &&
           longitudalTireForceFunction.isValid() && lateralTireForceFunction.isValid();
}

} // namespace PhysicsKit
