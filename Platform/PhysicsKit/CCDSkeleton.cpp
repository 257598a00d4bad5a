// CCD skeleton: keeps its points and the radius of the sphere swept for it.
#include "Platform/PhysicsKit/CCDSkeleton.h"

#include <algorithm>
#include <cfloat>

namespace PhysicsKit
{

CCDSkeleton::CCDSkeleton(std::vector<Vec3> points, uint32_t triangleCount)
    : m_Points(std::move(points)), m_TriangleCount(triangleCount)
{
    Vec3 center;
    for (const Vec3& p : m_Points)
        center = center + p;
    center = center * (1.0f / static_cast<float>(std::max<size_t>(m_Points.size(), 1)));
    float radius = FLT_MAX;
    for (const Vec3& p : m_Points)
        radius = std::min(radius, Magnitude(p - center));
    m_SweptRadius = m_Points.empty() ? 0.0f : radius;
}

} // namespace PhysicsKit
