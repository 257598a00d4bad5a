// Intersection tests between boxes, spheres, planes and rays, used by culling, light and
// projector selection and the scripts' Bounds.
#pragma once

#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Plane.h"
#include "Runtime/Math/Ray.h"

#include <cstdint>

// Squared distance from the centre to the box below radius squared; touching does not count.
bool IntersectAABBSphere(const AABB& box, const Vector3f& center, float radius);

// False when the box lies entirely behind one of the planes whose bit is set in planeMask.
bool IntersectAABBFrustum(const AABB& box, const Plane* planes, uint32_t planeMask);
// The same test on the first planeCount planes.
bool IntersectAABBPlaneBounds(const AABB& box, const Plane* planes, int planeCount);
// The same test on planes 0 to 5 in order, stopping at the first that rejects the box.
bool IntersectAABBPlanes(const AABB& box, const Plane planes[6]);

// On every axis the centres are closer than the sum of the extents; touching does not count.
bool IntersectAABBAABB(const AABB& a, const AABB& b);

// Slab test. On success near and far are the ray parameters where the ray enters and leaves
// the box (near is negative when the origin is inside).
bool IntersectRayAABB(const Ray& ray, const AABB& box, float* outNear, float* outFar);
bool IntersectRayAABB(const Ray& ray, const AABB& box, float* outNear);
