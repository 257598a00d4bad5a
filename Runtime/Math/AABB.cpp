// Box operations: corners, distances from points and transforms of boxes.
#include "Runtime/Math/AABB.h"

#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"

#include <cmath>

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
    if (transformType & (kTransformScaleUniform | kTransformScaleNonUniform))
    {
        Vector3f corners[8];
        box.GetCorners(corners);
        MinMaxBox bounds;
        for (const Vector3f& corner : corners)
            bounds.Encapsulate(m.MultiplyPoint3(corner));
        result = AABB(bounds);
        return;
    }
    const Vector3f center = m.MultiplyPoint3(box.m_Center);
    result = AABB(center, AbsTransformExtent(Matrix3x3f(m), box.m_Extent));
}
