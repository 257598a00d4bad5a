// Capsule shape.
#include "Platform/PhysicsKit/CapsuleShape.h"

#include "Platform/PhysicsKit/Actor.h"
#include "Platform/PhysicsKit/Scene.h"
#include "Platform/PhysicsKit/UserOutputStream.h"

#include <btBulletCollisionCommon.h>

#include <cmath>

namespace PhysicsKit
{

// Validates capsule sizes, derives volume and inertia from them and builds the Bullet capsule. A
// rejected size is reported and leaves the old one in place.
void CapsuleShape::setRadius(float radius)
{
    if (!std::isfinite(radius) || radius <= 0.0f)
    {
        getActor().getScene().reportError(kErrorInvalidParameter, "CapsuleShape::setRadius: invalid radius");
        return;
    }
    m_Radius = radius;
    DimensionsChanged();
}

void CapsuleShape::setHeight(float height)
{
    // Height may be 0, which leaves a plain sphere, while the radius must be above 0.
    if (!std::isfinite(height) || height < 0.0f)
    {
        getActor().getScene().reportError(kErrorInvalidParameter, "CapsuleShape::setHeight: invalid height");
        return;
    }
    m_Height = height;
    DimensionsChanged();
}

bool CapsuleShape::GetVolumeProperties(float& volume, Vec3& inertiaPerMass) const
{
    const float r = m_Radius;
    const float h = m_Height;
    const float cylinder = SIMD_PI * r * r * h;
    const float caps = 4.0f / 3.0f * SIMD_PI * r * r * r;
    volume = cylinder + caps;
    // Guards the divisions below; the negated test also catches NaN.
    if (!(volume > 0.0f))
        return false;
    // Cylinder plus two half spheres shifted to the ends, per unit of total mass.
    const float axial = (cylinder * r * r * 0.5f + caps * 0.4f * r * r) / volume;
    // Radius 1 and height 2 give about 1.21 here against 0.46 along the axis.
    const float across =
        (cylinder * (h * h / 12.0f + r * r * 0.25f) + caps * (0.4f * r * r + h * h * 0.25f + 0.375f * h * r)) / volume;
    inertiaPerMass = {across, axial, across};
    return true;
}

std::unique_ptr<btCollisionShape> CapsuleShape::CreateCollisionShape() const
{
    // Bullet also takes the height between the sphere centres, so radius 1 and height 2 span 4 in
    // total.
    return std::make_unique<btCapsuleShape>(m_Radius, m_Height);
}

} // namespace PhysicsKit
