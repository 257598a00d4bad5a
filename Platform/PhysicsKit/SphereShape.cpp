// Sphere shape.
#include "Platform/PhysicsKit/SphereShape.h"

#include "Platform/PhysicsKit/Actor.h"
#include "Platform/PhysicsKit/Scene.h"
#include "Platform/PhysicsKit/UserOutputStream.h"

#include <btBulletCollisionCommon.h>

#include <cmath>

namespace PhysicsKit
{

// Keeps a sphere's radius valid and derives the mass properties and the Bullet shape from it; a
// refused radius is reported to the scene and the old one stays.
void SphereShape::setRadius(float radius)
{
    if (!std::isfinite(radius) || radius <= 0.0f)
    {
        getActor().getScene().reportError(kErrorInvalidParameter, "SphereShape::setRadius: invalid radius");
        return;
    }
    m_Radius = radius;
    DimensionsChanged();
}

bool SphereShape::GetVolumeProperties(float& volume, Vec3& inertiaPerMass) const
{
    volume = 4.0f / 3.0f * SIMD_PI * m_Radius * m_Radius * m_Radius;
    // Solid sphere, 2/5 r² per unit mass: radius 0.5 gives 0.1 on each axis.
    const float i = 0.4f * m_Radius * m_Radius;
    inertiaPerMass = {i, i, i};
    return true;
}

std::unique_ptr<btCollisionShape> SphereShape::CreateCollisionShape() const
{
    return std::make_unique<btSphereShape>(m_Radius);
}

} // namespace PhysicsKit
