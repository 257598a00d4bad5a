// The six planes of a frustum laid out for testing many boxes against them: the culler tests
// every renderer of a camera against the same planes, so their normals, absolute normals and
// distances are spread into lanes once per cull instead of once per box.
#pragma once

#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Plane.h"

#include <xmmintrin.h>

class PackedFrustum
{
public:
    // Planes 0 to 3 fill the first group of lanes, planes 4 and 5 the second, whose last two
    // lanes always pass. The sixth plane's distance is given with each box.
    explicit PackedFrustum(const Plane planes[6]);

    // IntersectAABBPlanes against the planes with the sixth plane's distance replaced by
    // farDistance: each lane makes the products and sums of one plane in the order the scalar
    // test does, so the answer is the same for every box, non-finite ones included.
    bool Intersects(const AABB& box, float farDistance) const;

private:
    __m128 m_NormalX[2], m_NormalY[2], m_NormalZ[2];
    __m128 m_AbsX[2], m_AbsY[2], m_AbsZ[2];
    __m128 m_Distance0;
    float m_Distance4;
};
