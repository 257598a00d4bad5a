// Convex shape over a cooked convex mesh.
#include "Platform/PhysicsKit/ConvexShape.h"

#include "Platform/PhysicsKit/ConvexMesh.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>

namespace PhysicsKit
{

namespace
{
// Bullet rounds a hull by its margin; the kit keeps it at a skin's width.
constexpr float kHullMargin = 0.01f;
} // namespace

ConvexShape::ConvexShape(Actor& actor, uint32_t id, const ConvexShapeDesc& desc)
    : Shape(actor, id, desc), m_Mesh(*desc.meshData), m_MeshFlags(desc.meshFlags)
{
    m_Mesh.AddReference();
}

ConvexShape::~ConvexShape()
{
    m_Mesh.RemoveReference();
}

bool ConvexShape::GetVolumeProperties(float& volume, Vec3& inertiaPerMass) const
{
    // The hull's mass properties are taken from its bounding box.
    Vec3 low = m_Mesh.GetVertices()[0];
    Vec3 high = low;
    for (const Vec3& p : m_Mesh.GetVertices())
    {
        low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
    }
    const Vec3 h = (high - low) * 0.5f;
    volume = 8.0f * h.x * h.y * h.z;
    inertiaPerMass = {(h.y * h.y + h.z * h.z) / 3.0f, (h.x * h.x + h.z * h.z) / 3.0f, (h.x * h.x + h.y * h.y) / 3.0f};
    return volume > 0.0f;
}

std::unique_ptr<btCollisionShape> ConvexShape::CreateCollisionShape() const
{
    const std::vector<Vec3>& points = m_Mesh.GetVertices();
    auto hull = std::make_unique<btConvexHullShape>(&points[0].x, static_cast<int>(points.size()), sizeof(Vec3));
    hull->setMargin(kHullMargin);
    return hull;
}

} // namespace PhysicsKit
