/*
 * Checks the Vector3f functions against results worked out by hand. Cases that share a shape sit
 * in a table of local Case rows, and a loop feeds each row to the function and streams inputs into
 * the failure message to identify the row. The rows concentrate on inputs where a direction is
 * undefined: zero length, parallel and opposite vectors. kTestTolerance absorbs float rounding,
 * while a tolerance of 0 is passed where the result should come out exact. The tests share no
 * mutable state, so their order does not matter.
 */
#include "Runtime/Math/Tests/MathTestUtility.h"
#include "Runtime/Math/Vector3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
// Sine and cosine of 45 degrees: a unit vector halfway between the x and y axes is (kS, kS, 0).
const float kS = std::sqrt(0.5f);
}

TEST(Vector3, OrthoNormalVectorFastIsAUnitPerpendicular)
{
    // The rows cover both branches of the function: z = 0.8 and the two z axis directions exceed
    // its 0.7071 limit, while z = 0.6 and the x and y axes do not. The negative z axis fails if
    // the limit is tested without the absolute value.
    const Vector3f normals[] = {Vector3f::xAxis,
                                Vector3f::yAxis,
                                Vector3f::zAxis,
                                -Vector3f::zAxis,
                                Vector3f(0.6f, 0.0f, 0.8f),
                                Vector3f(0.8f, 0.0f, 0.6f),
                                NormalizeVector3(Vector3f(1, 2, 3))};
    for (const Vector3f& n : normals)
    {
        Vector3f p = OrthoNormalVectorFast(n);
        EXPECT_NEAR(Magnitude(p), 1.0f, kTestTolerance) << n;
        EXPECT_NEAR(Dot(p, n), 0.0f, kTestTolerance) << n;
    }
    // These pin which perpendicular is chosen, not just that it is one. The opposite-direction
    // cases of Slerp and RotateTowards below turn about this vector, so another choice would
    // change their results too.
    EXPECT_TRUE(Vector3Near(OrthoNormalVectorFast(Vector3f::zAxis), Vector3f(0, -1, 0), 0));
    EXPECT_TRUE(Vector3Near(OrthoNormalVectorFast(Vector3f::xAxis), Vector3f(0, 1, 0), 0));
}

TEST(Vector3, OrthoNormalizeVectorsHandlesZeroAndParallelInputs)
{
    struct Case
    {
        Vector3f a, b, expectedA, expectedB;
    };
    // First row: a becomes (1, 0, 0), and removing b's share along it turns (1, 1, 0) into (0, 1,
    // 0). Second row: a has no length and becomes the x axis, so (1, 0, 3) loses its x part and
    // (0, 0, 3) is normalised.
    const Case cases[] = {
        {Vector3f(2, 0, 0), Vector3f(1, 1, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)},
        {Vector3f(0, 0, 0), Vector3f(1, 0, 3), Vector3f(1, 0, 0), Vector3f(0, 0, 1)},
        // b along a: replaced by a perpendicular of a.
        {Vector3f(0, 0, 5), Vector3f(0, 0, -2), Vector3f(0, 0, 1), Vector3f(0, -1, 0)},
    };
    for (const Case& c : cases)
    {
        // The function writes its results into its arguments, so it works on copies and the row
        // keeps the inputs for the message.
        Vector3f a = c.a, b = c.b;
        OrthoNormalizeVectors(a, b);
        EXPECT_TRUE(Vector3Near(a, c.expectedA, kTestTolerance)) << c.a << " " << c.b;
        EXPECT_TRUE(Vector3Near(b, c.expectedB, kTestTolerance)) << c.a << " " << c.b;
    }
}

TEST(Vector3, OrthoNormalizeThreeFallsBackToTheCrossProduct)
{
    // The binormal is parallel to the normal, so nothing is left of it after the projections, and
    // the result is the cross product (0, 1, 0) x (1, 0, 0) = (0, 0, -1).
    Vector3f normal(0, 3, 0), tangent(1, 1, 0), binormal(0, 1, 0);
    OrthoNormalizeVectors(normal, tangent, binormal);
    EXPECT_TRUE(Vector3Near(normal, Vector3f(0, 1, 0), kTestTolerance));
    EXPECT_TRUE(Vector3Near(tangent, Vector3f(1, 0, 0), kTestTolerance));
    EXPECT_TRUE(Vector3Near(binormal, Vector3f(0, 0, -1), kTestTolerance));

    // Here the binormal survives: (1, 1, 1) loses its tangent part and then its normal part,
    // leaving (0, 1, 0).
    Vector3f n2(0, 0, 1), t2(1, 0, 0), b2(1, 1, 1);
    OrthoNormalizeVectors(n2, t2, b2);
    EXPECT_TRUE(Vector3Near(b2, Vector3f(0, 1, 0), kTestTolerance));
}

TEST(Vector3, MoveTowardsStopsAtTheTarget)
{
    struct Case
    {
        float current, target, maxDelta, expected;
    };
    // The scalar overload must step down as well as up: 10 towards 0 by 3 gives 7, and 0 towards
    // -2 by 3 stops at -2.
    const Case floats[] = {{0, 10, 3, 3}, {0, 2, 3, 2}, {10, 0, 3, 7}, {1, 1, 3, 1}, {0, -2, 3, -2}};
    for (const Case& c : floats)
        EXPECT_FLOAT_EQ(MoveTowards(c.current, c.target, c.maxDelta), c.expected) << c.current << " " << c.target;

    EXPECT_TRUE(Vector3Near(MoveTowards(Vector3f(0, 0, 0), Vector3f(0, 10, 0), 4), Vector3f(0, 4, 0), kTestTolerance));
    // The distance 1 is within the step of 4, so the target itself is returned and no rounding is
    // allowed for.
    EXPECT_TRUE(Vector3Near(MoveTowards(Vector3f(1, 1, 1), Vector3f(1, 2, 1), 4), Vector3f(1, 2, 1), 0));
    // A negative step moves away.
    EXPECT_TRUE(
        Vector3Near(MoveTowards(Vector3f(0, 0, 0), Vector3f(0, 10, 0), -1), Vector3f(0, -1, 0), kTestTolerance));
}

TEST(Vector3, SlerpInterpolatesDirectionAndLength)
{
    struct Case
    {
        Vector3f a, b;
        float t;
        Vector3f expected;
    };
    // In the first row the direction turns 45 of the 90 degrees while the length goes halfway from
    // 1 to 2, giving 1.5 times (kS, kS, 0).
    const Case cases[] = {
        {Vector3f(1, 0, 0), Vector3f(0, 2, 0), 0.5f, Vector3f(1.5f * kS, 1.5f * kS, 0)},
        {Vector3f(1, 0, 0), Vector3f(0, 2, 0), 0.0f, Vector3f(1, 0, 0)},
        {Vector3f(1, 0, 0), Vector3f(0, 2, 0), 1.0f, Vector3f(0, 2, 0)},
        // Opposite: turns about the fast perpendicular (0, 1, 0) of the x axis.
        {Vector3f(1, 0, 0), Vector3f(-1, 0, 0), 0.5f, Vector3f(0, 0, -1)},
        // Parallel and zero-length inputs fall back to the lerp.
        {Vector3f(1, 0, 0), Vector3f(3, 0, 0), 0.5f, Vector3f(2, 0, 0)},
        {Vector3f(0, 0, 0), Vector3f(0, 4, 0), 0.25f, Vector3f(0, 1, 0)},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(Vector3Near(Slerp(c.a, c.b, c.t), c.expected, kTestTolerance)) << c.a << " " << c.b << " " << c.t;
}

TEST(Vector3, RotateTowardsLimitsAngleAndLength)
{
    struct Case
    {
        Vector3f current, target;
        float maxRadians, maxMagnitude;
        Vector3f expected;
    };
    // In the second row 10 radians exceeds the quarter turn needed, so the direction stops at the
    // target, while the length moves from 1 towards 3 by only 1.
    const Case cases[] = {
        {Vector3f(1, 0, 0), Vector3f(0, 1, 0), kPI / 4, 0, Vector3f(kS, kS, 0)},
        {Vector3f(1, 0, 0), Vector3f(0, 3, 0), 10, 1, Vector3f(0, 2, 0)},
        {Vector3f(1, 0, 0), Vector3f(-1, 0, 0), kPI / 2, 0, Vector3f(0, 0, -1)},
        // Same direction: plain move-towards.
        {Vector3f(1, 0, 0), Vector3f(3, 0, 0), 1, 1, Vector3f(2, 0, 0)},
        {Vector3f(0, 0, 0), Vector3f(0, 3, 0), 1, 1, Vector3f(0, 1, 0)},
    };
    for (const Case& c : cases)
    {
        EXPECT_TRUE(
            Vector3Near(RotateTowards(c.current, c.target, c.maxRadians, c.maxMagnitude), c.expected, kTestTolerance))
            << c.current << " " << c.target;
    }
}

TEST(Vector3, ConstantsHaveTheirValues)
{
    float epsilon = Vector3f::epsilon;
    uint32_t bits;
    // Copying the bytes compares the exact bit pattern, which a comparison with tolerance would
    // not pin down.
    std::memcpy(&bits, &epsilon, sizeof(bits));
    EXPECT_EQ(bits, 0x3727C5ACu);
    EXPECT_TRUE(std::isinf(Vector3f::infinityVec.z));
    EXPECT_EQ(Cross(Vector3f::xAxis, Vector3f::yAxis), Vector3f::zAxis);
}
