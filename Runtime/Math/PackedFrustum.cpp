// The frustum test of many boxes against one set of planes, four planes at a time.
#include "Runtime/Math/PackedFrustum.h"

namespace
{
// The distance of a lane that always passes: no box lies behind it, whatever its numbers (a
// non-finite box makes the lane's sum NaN, which is not below zero either).
constexpr float kPassingDistance = 1.0f;

__m128 Lanes(float a, float b, float c, float d)
{
    return _mm_setr_ps(a, b, c, d);
}
} // namespace

PackedFrustum::PackedFrustum(const Plane planes[6])
{
    const Plane& p0 = planes[0];
    const Plane& p1 = planes[1];
    const Plane& p2 = planes[2];
    const Plane& p3 = planes[3];
    const Plane& p4 = planes[4];
    const Plane& p5 = planes[5];
    m_NormalX[0] = Lanes(p0.normal.x, p1.normal.x, p2.normal.x, p3.normal.x);
    m_NormalY[0] = Lanes(p0.normal.y, p1.normal.y, p2.normal.y, p3.normal.y);
    m_NormalZ[0] = Lanes(p0.normal.z, p1.normal.z, p2.normal.z, p3.normal.z);
    m_NormalX[1] = Lanes(p4.normal.x, p5.normal.x, 0.0f, 0.0f);
    m_NormalY[1] = Lanes(p4.normal.y, p5.normal.y, 0.0f, 0.0f);
    m_NormalZ[1] = Lanes(p4.normal.z, p5.normal.z, 0.0f, 0.0f);
    const __m128 signBits = _mm_set1_ps(-0.0f);
    for (int group = 0; group < 2; ++group)
    {
        m_AbsX[group] = _mm_andnot_ps(signBits, m_NormalX[group]);
        m_AbsY[group] = _mm_andnot_ps(signBits, m_NormalY[group]);
        m_AbsZ[group] = _mm_andnot_ps(signBits, m_NormalZ[group]);
    }
    m_Distance0 = Lanes(p0.d, p1.d, p2.d, p3.d);
    m_Distance4 = p4.d;
}

bool PackedFrustum::Intersects(const AABB& box, float farDistance) const
{
    const Vector3f& c = box.m_Center;
    const Vector3f& e = box.m_Extent;
    const __m128 cx = _mm_set1_ps(c.x), cy = _mm_set1_ps(c.y), cz = _mm_set1_ps(c.z);
    const __m128 ex = _mm_set1_ps(e.x), ey = _mm_set1_ps(e.y), ez = _mm_set1_ps(e.z);
    // The lanes whose plane has the box behind it: Dot(n, centre) + d, then
    // |n.x| e.x + |n.y| e.y + |n.z| e.z, summed left to right.
    const auto behind = [&](int group, __m128 d) {
        const __m128 dot = _mm_add_ps(_mm_add_ps(_mm_mul_ps(m_NormalX[group], cx), _mm_mul_ps(m_NormalY[group], cy)),
                                      _mm_mul_ps(m_NormalZ[group], cz));
        const __m128 radius = _mm_add_ps(_mm_add_ps(_mm_mul_ps(m_AbsX[group], ex), _mm_mul_ps(m_AbsY[group], ey)),
                                         _mm_mul_ps(m_AbsZ[group], ez));
        return _mm_movemask_ps(_mm_cmplt_ps(_mm_add_ps(_mm_add_ps(dot, d), radius), _mm_setzero_ps()));
    };
    // Most boxes a camera rejects lie beyond a side plane: the second group is not needed then.
    if (behind(0, m_Distance0) != 0)
        return false;
    return behind(1, Lanes(m_Distance4, farDistance, kPassingDistance, kPassingDistance)) == 0;
}
