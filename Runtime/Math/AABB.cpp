// Box operations: corners, distances from points and transforms of boxes.
#include "Runtime/Math/AABB.h"

#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/MatrixColumns.h"
#include "Runtime/Math/Quaternion.h"

#include <cmath>
#include <limits>

#include <emmintrin.h>

namespace
{
// Transform-type flags of a transform whose matrix carries a scale.
constexpr uint32_t kTransformScaleUniform = 2;
constexpr uint32_t kTransformScaleNonUniform = 4;

// |m| x extent: the half size of the rotated box's axis-aligned bounds.
Vector3f AbsTransformExtent(const Matrix3x3f& m, const Vector3f& extent)
{
    Vector3f result;
    for (int r = 0; r < 3; ++r)
    {
        result[r] =
            std::fabs(m.Get(r, 0)) * extent.x + std::fabs(m.Get(r, 1)) * extent.y + std::fabs(m.Get(r, 2)) * extent.z;
    }
    return result;
}

__m128 LoadLanes(const Vector3f& v)
{
    return _mm_setr_ps(v.x, v.y, v.z, 0.0f);
}

// Lanes 0 to 2; result may be the box the lanes were loaded from.
void StoreLanes(__m128 lanes, Vector3f& v)
{
    alignas(16) float values[4];
    _mm_store_ps(values, lanes);
    v = Vector3f(values[0], values[1], values[2]);
}

template <int Lane> __m128 Splat(__m128 lanes)
{
    return _mm_shuffle_ps(lanes, lanes, _MM_SHUFFLE(Lane, Lane, Lane, Lane));
}
} // namespace

void AABB::GetCorners(Vector3f corners[8]) const
{
    for (int i = 0; i < 8; ++i)
    {
        corners[i] = Vector3f((i & 1) ? m_Center.x + m_Extent.x : m_Center.x - m_Extent.x,
                              (i & 2) ? m_Center.y + m_Extent.y : m_Center.y - m_Extent.y,
                              (i & 4) ? m_Center.z + m_Extent.z : m_Center.z - m_Extent.z);
    }
}

float CalculateSqrDistance(const Vector3f& p, const AABB& box)
{
    const Vector3f v = p - box.m_Center;
    float sqrDistance = 0.0f;
    for (int i = 0; i < 3; ++i)
    {
        const float e = box.m_Extent[i];
        if (v[i] < -e)
            sqrDistance += Sqr(v[i] + e);
        else if (v[i] > e)
            sqrDistance += Sqr(v[i] - e);
    }
    return sqrDistance;
}

void CalculateClosestPoint(const Vector3f& p, const AABB& box, Vector3f& outPoint, float& outSqrDistance)
{
    outSqrDistance = CalculateSqrDistance(p, box);
    if (outSqrDistance == 0.0f)
    {
        outPoint = p;
        return;
    }
    outPoint = Min(Max(p, box.GetMin()), box.GetMax());
}

void TransformAABBByMatrix3x3(const AABB& box, const Matrix3x3f& m, AABB& result)
{
    result = AABB(m.MultiplyVector3(box.m_Center), AbsTransformExtent(m, box.m_Extent));
}

void TransformAABBByRotationTranslation(const AABB& box, const Quaternionf& rotation, const Vector3f& position,
                                        AABB& result)
{
    Matrix3x3f m;
    QuaternionToMatrix(rotation, m);
    result = AABB(m.MultiplyVector3(box.m_Center) + position, AbsTransformExtent(m, box.m_Extent));
}

void InverseTransformAABBByRotationTranslation(const AABB& box, const Quaternionf& rotation, const Vector3f& position,
                                               AABB& result)
{
    Matrix3x3f m;
    QuaternionToMatrix(Conjugate(rotation), m);
    result = AABB(m.MultiplyVector3(box.m_Center - position), AbsTransformExtent(m, box.m_Extent));
}

void TransformAABBByMatrix4x4(const AABB& box, const Matrix4x4f& m, uint32_t transformType, AABB& result)
{
    // Lanes hold x, y, z (and an unused fourth); every lane makes the products and sums of
    // MultiplyPoint3 and AbsTransformExtent in their order, so the results are the scalar ones.
    const MatrixColumns columns = LoadColumns(m.GetPtr());
    const __m128 column0 = columns.column[0];
    const __m128 column1 = columns.column[1];
    const __m128 column2 = columns.column[2];
    const __m128 column3 = columns.column[3];
    const __m128 center = LoadLanes(box.m_Center);
    const __m128 extent = LoadLanes(box.m_Extent);
    const __m128 half = _mm_set1_ps(0.5f);
    if (transformType & (kTransformScaleUniform | kTransformScaleNonUniform))
    {
        // The eight corners, in GetCorners order, each grown into a MinMaxBox. Corner i takes
        // the high side on x for bit 0, y for bit 1 and z for bit 2.
        const __m128 low = _mm_sub_ps(center, extent);
        const __m128 high = _mm_add_ps(center, extent);
        const __m128 xTerms[2] = {_mm_mul_ps(column0, Splat<0>(low)), _mm_mul_ps(column0, Splat<0>(high))};
        const __m128 yTerms[2] = {_mm_mul_ps(column1, Splat<1>(low)), _mm_mul_ps(column1, Splat<1>(high))};
        const __m128 zTerms[2] = {_mm_mul_ps(column2, Splat<2>(low)), _mm_mul_ps(column2, Splat<2>(high))};
        const __m128 infinity = _mm_set1_ps(std::numeric_limits<float>::infinity());
        const __m128 minusInfinity = _mm_set1_ps(-std::numeric_limits<float>::infinity());
        __m128 minimum = infinity;
        __m128 maximum = minusInfinity;
        for (int i = 0; i < 8; ++i)
        {
            const __m128 point =
                _mm_add_ps(_mm_add_ps(_mm_add_ps(xTerms[i & 1], yTerms[(i >> 1) & 1]), zTerms[(i >> 2) & 1]), column3);
            // The box grows as fminf and fmaxf grow it: a NaN point leaves it as it is (the
            // inner min and max turn a NaN into the infinity the outer one ignores). Of two
            // zeros of opposite sign, which one fmin and fmax give is left open; the point's is.
            minimum = _mm_min_ps(minimum, _mm_min_ps(point, infinity));
            maximum = _mm_max_ps(maximum, _mm_max_ps(point, minusInfinity));
        }
        StoreLanes(_mm_mul_ps(_mm_add_ps(minimum, maximum), half), result.m_Center);
        StoreLanes(_mm_mul_ps(_mm_sub_ps(maximum, minimum), half), result.m_Extent);
        return;
    }
    const __m128 movedCenter =
        _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(column0, Splat<0>(center)), _mm_mul_ps(column1, Splat<1>(center))),
                              _mm_mul_ps(column2, Splat<2>(center))),
                   column3);
    const __m128 signBits = _mm_set1_ps(-0.0f);
    const __m128 movedExtent = _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_andnot_ps(signBits, column0), Splat<0>(extent)),
                                                     _mm_mul_ps(_mm_andnot_ps(signBits, column1), Splat<1>(extent))),
                                          _mm_mul_ps(_mm_andnot_ps(signBits, column2), Splat<2>(extent)));
    StoreLanes(movedCenter, result.m_Center);
    StoreLanes(movedExtent, result.m_Extent);
}
