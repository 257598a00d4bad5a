// Box tests against spheres, planes, boxes and rays.
#include "Runtime/Math/Intersection.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Whether the box lies entirely behind the plane (its nearest corner still behind it).
bool IsBehindPlane(const AABB& box, const Plane& plane)
{
    const Vector3f& n = plane.normal;
    const float distance = Dot(n, box.m_Center) + plane.d;
    const float radius =
        std::fabs(n.x) * box.m_Extent.x + std::fabs(n.y) * box.m_Extent.y + std::fabs(n.z) * box.m_Extent.z;
    return distance + radius < 0.0f;
}
} // namespace

bool IntersectAABBSphere(const AABB& box, const Vector3f& center, float radius)
{
    return CalculateSqrDistance(center, box) < radius * radius;
}

bool IntersectAABBFrustum(const AABB& box, const Plane* planes, uint32_t planeMask)
{
    for (int i = 0; planeMask != 0; ++i, planeMask >>= 1)
    {
        if ((planeMask & 1u) && IsBehindPlane(box, planes[i]))
            return false;
    }
    return true;
}

bool IntersectAABBPlaneBounds(const AABB& box, const Plane* planes, int planeCount)
{
    const uint32_t mask = planeCount >= 32 ? 0xFFFFFFFFu : (planeCount <= 0 ? 0u : (1u << planeCount) - 1u);
    return IntersectAABBFrustum(box, planes, mask);
}

bool IntersectAABBPlanes(const AABB& box, const Plane planes[6])
{
    for (int i = 0; i < 6; ++i)
    {
        if (IsBehindPlane(box, planes[i]))
            return false;
    }
    return true;
}

bool IntersectAABBAABB(const AABB& a, const AABB& b)
{
    for (int i = 0; i < 3; ++i)
    {
        if (!(std::fabs(a.m_Center[i] - b.m_Center[i]) < a.m_Extent[i] + b.m_Extent[i]))
            return false;
    }
    return true;
}

bool IntersectRayAABB(const Ray& ray, const AABB& box, float* outNear, float* outFar)
{
    float tNear = -std::numeric_limits<float>::infinity();
    float tFar = std::numeric_limits<float>::infinity();
    for (int i = 0; i < 3; ++i)
    {
        const float direction = ray.direction[i];
        const float origin = ray.origin[i];
        const float e = box.m_Extent[i];
        if (direction == 0.0f)
        {
            // Parallel to this slab: 1 / 0 would give 0 x infinity = NaN for an origin on a
            // face, so decide directly. Outside the slab the ray never enters it; inside (or
            // on a face) the slab does not limit the ray.
            if (origin < box.m_Center[i] - e || origin > box.m_Center[i] + e)
                return false;
            continue;
        }
        const float d = box.m_Center[i] - origin;
        const float inverse = 1.0f / direction;
        const float t1 = (d + e) * inverse;
        const float t2 = (d - e) * inverse;
        tNear = std::max(tNear, std::min(t1, t2));
        tFar = std::min(tFar, std::max(t1, t2));
        if (tNear > tFar || tFar < 0.0f)
            return false;
    }
    *outNear = tNear;
    *outFar = tFar;
    return true;
}

bool IntersectRayAABB(const Ray& ray, const AABB& box, float* outNear)
{
    float tFar;
    return IntersectRayAABB(ray, box, outNear, &tFar);
}
