#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Tests/MathTestUtility.h"

#include <gtest/gtest.h>

namespace
{
const AABB kUnitBox(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
const AABB kOffsetBox(Vector3f(1, 2, 3), Vector3f(1, 2, 0.5f));
} // namespace

TEST(AABB, CornersFollowTheBitOrder)
{
    Vector3f corners[8];
    kOffsetBox.GetCorners(corners);
    EXPECT_EQ(corners[0], Vector3f(0, 0, 2.5f));
    EXPECT_EQ(corners[1], Vector3f(2, 0, 2.5f));
    EXPECT_EQ(corners[2], Vector3f(0, 4, 2.5f));
    EXPECT_EQ(corners[3], Vector3f(2, 4, 2.5f));
    EXPECT_EQ(corners[4], Vector3f(0, 0, 3.5f));
    EXPECT_EQ(corners[7], Vector3f(2, 4, 3.5f));
}

TEST(AABB, PointContainmentAndDistance)
{
    struct Case
    {
        Vector3f point;
        bool inside;
        float sqrDistance;
        Vector3f closest;
    };
    const Case cases[] = {
        {Vector3f(0, 0, 0), true, 0, Vector3f(0, 0, 0)},
        {Vector3f(1, 0.5f, -1), true, 0, Vector3f(1, 0.5f, -1)}, // on a face and an edge
        {Vector3f(1, 1, 1), true, 0, Vector3f(1, 1, 1)},         // on a corner
        {Vector3f(3, 0, 0), false, 4, Vector3f(1, 0, 0)},
        {Vector3f(-2, 3, 0.5f), false, 5, Vector3f(-1, 1, 0.5f)},
        {Vector3f(2, -2, 4), false, 11, Vector3f(1, -1, 1)},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(kUnitBox.IsInside(c.point), c.inside) << c.point;
        EXPECT_FLOAT_EQ(CalculateSqrDistance(c.point, kUnitBox), c.sqrDistance) << c.point;
        Vector3f closest;
        float sqrDistance = -1;
        CalculateClosestPoint(c.point, kUnitBox, closest, sqrDistance);
        EXPECT_EQ(closest, c.closest) << c.point;
        EXPECT_FLOAT_EQ(sqrDistance, c.sqrDistance) << c.point;
    }
}

TEST(AABB, MinMaxBoxGrowsFromEmpty)
{
    MinMaxBox box;
    EXPECT_FALSE(box.IsValid());
    box.Encapsulate(Vector3f(1, -1, 2));
    EXPECT_TRUE(box.IsValid());
    EXPECT_EQ(box.GetMin(), Vector3f(1, -1, 2));
    box.Encapsulate(Vector3f(-3, 5, 4));
    EXPECT_EQ(box.GetMin(), Vector3f(-3, -1, 2));
    EXPECT_EQ(box.GetMax(), Vector3f(1, 5, 4));

    AABB aabb(box);
    EXPECT_EQ(aabb, AABB(Vector3f(-1, 2, 3), Vector3f(2, 3, 1)));
    MinMaxBox back(aabb);
    EXPECT_EQ(back.GetMin(), box.GetMin());
    EXPECT_EQ(back.GetMax(), box.GetMax());
    EXPECT_EQ(AABB::zero, AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0)));
}

TEST(AABB, RotationWidensTheExtent)
{
    const Quaternionf rotation = AxisAngleToQuaternion(Vector3f::zAxis, 45 * kDeg2Rad);
    AABB rotated;
    TransformAABBByRotationTranslation(kUnitBox, rotation, Vector3f(5, 0, 0), rotated);
    EXPECT_TRUE(Vector3Near(rotated.m_Extent, Vector3f(1.4142135f, 1.4142135f, 1), 1e-6f));
    EXPECT_TRUE(Vector3Near(rotated.m_Center, Vector3f(5, 0, 0), 1e-6f));

    Matrix3x3f m;
    QuaternionToMatrix(rotation, m);
    AABB byMatrix;
    TransformAABBByMatrix3x3(kOffsetBox, m, byMatrix);
    TransformAABBByRotationTranslation(kOffsetBox, rotation, Vector3f(0, 0, 0), rotated);
    EXPECT_TRUE(Vector3Near(byMatrix.m_Center, rotated.m_Center, 1e-6f));
    EXPECT_TRUE(Vector3Near(byMatrix.m_Extent, rotated.m_Extent, 1e-6f));
}

TEST(AABB, InverseTransformReturnsToLocalSpace)
{
    const Quaternionf rotation = AxisAngleToQuaternion(Vector3f::yAxis, kHalfPI);
    const Vector3f position(10, 0, 0);
    AABB world, local;
    TransformAABBByRotationTranslation(kOffsetBox, rotation, position, world);
    InverseTransformAABBByRotationTranslation(world, rotation, position, local);
    // A quarter turn swaps axes exactly, so the box comes back unchanged.
    EXPECT_TRUE(Vector3Near(local.m_Center, kOffsetBox.m_Center, 1e-5f));
    EXPECT_TRUE(Vector3Near(local.m_Extent, kOffsetBox.m_Extent, 1e-5f));
}

TEST(AABB, MatrixTransformUsesCornersOnlyWhenScaled)
{
    Matrix4x4f m;
    m.SetTRSMatrix(Vector3f(1, 2, 3), AxisAngleToQuaternion(Vector3f::zAxis, 0.3f), Vector3f(2, 1, 3));
    const uint32_t kNoScale = 0, kScaleNonUniform = 4, kScaleUniform = 2;

    AABB direct, corners, uniform;
    TransformAABBByMatrix4x4(kOffsetBox, m, kNoScale, direct);
    TransformAABBByMatrix4x4(kOffsetBox, m, kScaleNonUniform, corners);
    TransformAABBByMatrix4x4(kOffsetBox, m, kScaleUniform, uniform);
    // For an affine matrix both paths give the same box up to rounding.
    EXPECT_TRUE(Vector3Near(direct.m_Center, corners.m_Center, 1e-5f));
    EXPECT_TRUE(Vector3Near(direct.m_Extent, corners.m_Extent, 1e-5f));
    EXPECT_EQ(uniform, corners);
    EXPECT_TRUE(Vector3Near(direct.m_Center, m.MultiplyPoint3(kOffsetBox.m_Center), 0));

    // The output may be the input.
    AABB inPlace = kOffsetBox;
    TransformAABBByMatrix4x4(inPlace, m, kScaleNonUniform, inPlace);
    EXPECT_EQ(inPlace, corners);
    inPlace = kOffsetBox;
    TransformAABBByMatrix4x4(inPlace, m, kNoScale, inPlace);
    EXPECT_EQ(inPlace, direct);
}
