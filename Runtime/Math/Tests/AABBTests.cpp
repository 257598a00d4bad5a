/*
 * Checks the box type, its growing min-max form and the box transforms against values worked out
 * by hand and against slower reference code. The early tests cover corners, distances and
 * conversions between the two forms; the later ones run boxes through rotations and matrices,
 * mostly within a small tolerance. The last test is stricter: it crosses a set of matrices with a
 * set of boxes and compares each result bit for bit with transforms written out one point at a
 * time. The constant boxes are shared by the tests and are copied before any in-place call.
 */
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Tests/MathTestUtility.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <math.h>

namespace
{
const AABB kUnitBox(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
// Centre and half size, so this box spans (0, 0, 2.5) to (2, 4, 3.5). Being off the origin with
// three different extents, it shows up swapped axes and a lost centre.
const AABB kOffsetBox(Vector3f(1, 2, 3), Vector3f(1, 2, 0.5f));
} // namespace

// Bit 0 of a corner's index picks the maximum x, bit 1 the maximum y and bit 2 the maximum z:
// corner 3 is binary 011, hence (2, 4, 2.5).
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
    // The squared distance sums the overshoot on each axis: (2, -2, 4) passes the unit box by 1, 1
    // and 3, giving 1 + 1 + 9 = 11. The closest point is the point clamped to the box.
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
        // No squared distance is negative, so a call that left this unset would fail the check
        // below.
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
    // Centre is the midpoint and extent half the span: x runs from -3 to 1, giving centre -1 and
    // extent 2.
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
    // Each of x and y gets cos 45 + sin 45 = 1.4142135 of the unit extents; z lies on the axis and
    // keeps 1.
    EXPECT_TRUE(Vector3Near(rotated.m_Extent, Vector3f(1.4142135f, 1.4142135f, 1), 1e-6f));
    EXPECT_TRUE(Vector3Near(rotated.m_Center, Vector3f(5, 0, 0), 1e-6f));

    Matrix3x3f m;
    QuaternionToMatrix(rotation, m);
    AABB byMatrix;
    TransformAABBByMatrix3x3(kOffsetBox, m, byMatrix);
    // The translation is zero because the 3x3 matrix compared against cannot carry one.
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
    // The world box has centre (13, 2, -1) and extent (0.5, 2, 1). At an angle such as 45 degrees
    // both transforms would widen the box, and local would come out larger than the original.
    InverseTransformAABBByRotationTranslation(world, rotation, position, local);
    // A quarter turn swaps axes exactly, so the box comes back unchanged.
    EXPECT_TRUE(Vector3Near(local.m_Center, kOffsetBox.m_Center, 1e-5f));
    EXPECT_TRUE(Vector3Near(local.m_Extent, kOffsetBox.m_Extent, 1e-5f));
}

TEST(AABB, MatrixTransformUsesCornersOnlyWhenScaled)
{
    Matrix4x4f m;
    m.SetTRSMatrix(Vector3f(1, 2, 3), AxisAngleToQuaternion(Vector3f::zAxis, 0.3f), Vector3f(2, 1, 3));
    // The type passed in, not the matrix's contents, selects the path, so the same scaled matrix
    // can be sent down both.
    const uint32_t kNoScale = 0, kScaleNonUniform = 4, kScaleUniform = 2;

    AABB direct, corners, uniform;
    TransformAABBByMatrix4x4(kOffsetBox, m, kNoScale, direct);
    TransformAABBByMatrix4x4(kOffsetBox, m, kScaleNonUniform, corners);
    TransformAABBByMatrix4x4(kOffsetBox, m, kScaleUniform, uniform);
    // For an affine matrix both paths give the same box up to rounding.
    EXPECT_TRUE(Vector3Near(direct.m_Center, corners.m_Center, 1e-5f));
    EXPECT_TRUE(Vector3Near(direct.m_Extent, corners.m_Extent, 1e-5f));
    // Exact equality, unlike the checks above: both scaled types are expected to run the same
    // arithmetic.
    EXPECT_EQ(uniform, corners);
    EXPECT_TRUE(Vector3Near(direct.m_Center, m.MultiplyPoint3(kOffsetBox.m_Center), 0));

    // The output may be the input.
    AABB inPlace = kOffsetBox;
    // Writing any of the output before the input has been fully read would change the result here.
    TransformAABBByMatrix4x4(inPlace, m, kScaleNonUniform, inPlace);
    EXPECT_EQ(inPlace, corners);
    inPlace = kOffsetBox;
    TransformAABBByMatrix4x4(inPlace, m, kNoScale, inPlace);
    EXPECT_EQ(inPlace, direct);
}

namespace
{
// The library's fminf and fmaxf, of whose operands the second wins a tie between zeros of
// either sign. Called through pointers, so that the compiler keeps the operands' order.
float (*volatile const kLibraryMin)(float, float) = &fminf;
float (*volatile const kLibraryMax)(float, float) = &fmaxf;

// The box transforms written out point by point: the corners through MultiplyPoint3 into a
// box grown as MinMaxBox::Encapsulate grows one, or the centre through MultiplyPoint3 and the
// extent through |m|.
AABB TransformByCornersOneByOne(const AABB& box, const Matrix4x4f& m)
{
    Vector3f corners[8];
    box.GetCorners(corners);
    MinMaxBox bounds;
    for (const Vector3f& corner : corners)
    {
        const Vector3f p = m.MultiplyPoint3(corner);
        // The point wins ties between zeros.
        for (int i = 0; i < 3; ++i)
        {
            // Given one NaN operand these functions return the other, so a NaN coordinate leaves
            // the running bound as it was.
            bounds.m_Min[i] = kLibraryMin(bounds.m_Min[i], p[i]);
            bounds.m_Max[i] = kLibraryMax(bounds.m_Max[i], p[i]);
        }
    }
    return AABB(bounds);
}

AABB TransformByCentreOneByOne(const AABB& box, const Matrix4x4f& m)
{
    Vector3f extent;
    for (int r = 0; r < 3; ++r)
    {
        // The terms are added in x, y, z order because another order could round differently and
        // break the bit comparison. Translation moves only the centre, so column 3 is absent.
        extent[r] = std::fabs(m.Get(r, 0)) * box.m_Extent.x + std::fabs(m.Get(r, 1)) * box.m_Extent.y +
                    std::fabs(m.Get(r, 2)) * box.m_Extent.z;
    }
    return AABB(m.MultiplyPoint3(box.m_Center), extent);
}

bool SameBits(const AABB& a, const AABB& b)
{
    // Comparing bytes tells +0 from -0, which == treats as equal, and lets identical NaNs match,
    // which == never does.
    return std::memcmp(&a, &b, sizeof(AABB)) == 0;
}
} // namespace

// Both paths give the bits of the point-by-point transform, for boxes whose corners tie at
// zeros of either sign, flat and empty boxes, and points that are not finite.
TEST(AABB, MatrixTransformGivesThePointByPointBits)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Matrix4x4f turned;
    turned.SetTRSMatrix(Vector3f(1, -2, 3), AxisAngleToQuaternion(Vector3f(1, 2, 3), 0.7f), Vector3f(1.5f, 0.25f, 3));
    Matrix4x4f mirrored;
    // The negative x scale swaps which corners give the minimum and maximum, and the -0 scale
    // flattens z.
    mirrored.SetTRSMatrix(Vector3f(0, 0, 0), Quaternionf::identity(), Vector3f(-1, 1, -0.0f));
    Matrix4x4f zeroScale;
    zeroScale.SetTRSMatrix(Vector3f(0, -0.0f, 0), Quaternionf::identity(), Vector3f(0, -0.0f, 2));
    Matrix4x4f atNegativeZero;
    // A sum of zeros is -0 only when every term is -0, so adding a +0 translation would erase the
    // sign that this matrix can keep.
    atNegativeZero.SetTRSMatrix(Vector3f(-0.0f, -0.0f, -0.0f), Quaternionf::identity(), Vector3f(1, 1, 1));
    Matrix4x4f withNaN = turned;
    // Element (1, 2) multiplies z into the y row, so only y results turn NaN.
    withNaN.Get(1, 2) = nan;
    Matrix4x4f withInfinity = turned;
    withInfinity.Get(0, 3) = inf;
    const Matrix4x4f matrices[] = {turned, mirrored, zeroScale, atNegativeZero, withNaN, withInfinity};
    // A zero extent makes all eight corners coincide. With the infinite extent, a zero matrix
    // element times an infinite coordinate gives NaN.
    const AABB boxes[] = {
        kOffsetBox,
        AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0)),
        AABB(Vector3f(-0.0f, 0, -0.0f), Vector3f(0, -0.0f, 1)),
        AABB(Vector3f(-0.0f, -0.0f, -0.0f), Vector3f(0, 0, 0)),
        AABB(Vector3f(0.1f, -3, 7), Vector3f(2, 0, 0.5f)),
        AABB(Vector3f(0, 0, 0), Vector3f(inf, 1, 1)),
        AABB(Vector3f(nan, 0, 0), Vector3f(1, 1, 1)),
    };
    for (size_t mi = 0; mi < std::size(matrices); ++mi)
    {
        for (size_t bi = 0; bi < std::size(boxes); ++bi)
        {
            SCOPED_TRACE(testing::Message() << "matrix " << mi << ", box " << bi);
            AABB corners, centre;
            // Type 2 goes through the corners and type 0 through centre and extent, so each result
            // is paired with its own reference below.
            TransformAABBByMatrix4x4(boxes[bi], matrices[mi], 2, corners);
            TransformAABBByMatrix4x4(boxes[bi], matrices[mi], 0, centre);
            EXPECT_TRUE(SameBits(corners, TransformByCornersOneByOne(boxes[bi], matrices[mi])));
            EXPECT_TRUE(SameBits(centre, TransformByCentreOneByOne(boxes[bi], matrices[mi])));
        }
    }
}
