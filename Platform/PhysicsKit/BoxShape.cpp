// Box shape.
#include "Platform/PhysicsKit/BoxShape.h"

#include "Platform/PhysicsKit/Actor.h"
#include "Platform/PhysicsKit/BulletConversions.h"
#include "Platform/PhysicsKit/Scene.h"
#include "Platform/PhysicsKit/UserOutputStream.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>

namespace PhysicsKit
{

// Validates new half extents, derives the mass properties from them and builds the Bullet box; the
// new size is stored before DimensionsChanged, because CreateCollisionShape reads the member.
void BoxShape::setDimensions(const Vec3& halfExtents)
{
    if (!IsFinite(halfExtents) || halfExtents.x < 0.0f || halfExtents.y < 0.0f || halfExtents.z < 0.0f)
    {
        getActor().getScene().reportError(kErrorInvalidParameter, "BoxShape::setDimensions: invalid half extents");
        return;
    }
    m_Dimensions = halfExtents;
    DimensionsChanged();
}

bool BoxShape::GetVolumeProperties(float& volume, Vec3& inertiaPerMass) const
{
    const Vec3& h = m_Dimensions;
    volume = 8.0f * h.x * h.y * h.z;
    // Half extents make the divisor 3 where full edges would need 12: extents 1, 2, 3 give volume
    // 48 and x inertia (4 + 9) / 3 = 4.33.
    inertiaPerMass = {(h.y * h.y + h.z * h.z) / 3.0f, (h.x * h.x + h.z * h.z) / 3.0f, (h.x * h.x + h.y * h.y) / 3.0f};
    return true;
}

std::unique_ptr<btCollisionShape> BoxShape::CreateCollisionShape() const
{
    auto box = std::make_unique<btBoxShape>(ToBullet(m_Dimensions));
    // Bullet keeps the margin inside the box; thin boxes need a thinner margin.
    const float smallest = std::min({m_Dimensions.x, m_Dimensions.y, m_Dimensions.z});
    // A smallest half extent of 0.02 gives a margin of 0.01 rather than Bullet's 0.04.
    box->setMargin(std::min(CONVEX_DISTANCE_MARGIN, smallest * 0.5f));
    return box;
}

} // namespace PhysicsKit
