#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Tests/MathTestUtility.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace
{
const float kS = std::sqrt(0.5f);

Quaternionf AboutZ(float radians)
{
    return AxisAngleToQuaternion(Vector3f::zAxis, radians);
}
} // namespace

TEST(Quaternion, EulerOfAQuarterTurnAboutYRoundTrips)
{
    Quaternionf q = EulerToQuaternion(Vector3f(0, 90 * kDeg2Rad, 0));
    EXPECT_TRUE(SameRotation(q, Quaternionf(0, 0.7071068f, 0, 0.7071068f), 1e-6f));
    EXPECT_TRUE(Vector3Near(QuaternionToEuler(q), Vector3f(0, 1.5707964f, 0), 1e-5f));
}

TEST(Quaternion, EulerOrderIsZThenXThenY)
{
    const Vector3f euler(0.3f, 1.2f, 0.7f);
    Matrix3x3f rx, ry, rz;
    rx.SetAxisAngle(Vector3f::xAxis, euler.x);
    ry.SetAxisAngle(Vector3f::yAxis, euler.y);
    rz.SetAxisAngle(Vector3f::zAxis, euler.z);
    const Matrix3x3f expected = ry * rx * rz;

    Matrix3x3f actual;
    QuaternionToMatrix(EulerToQuaternion(euler), actual);
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(actual[i], expected[i], kTestTolerance) << i;
}

TEST(Quaternion, EulerRoundTripsAwayFromThePoles)
{
    const Vector3f angles[] = {Vector3f(0, 0, 0),          Vector3f(0.3f, 1.2f, 0.7f),
                               Vector3f(1.5f, 0.1f, 6.0f), Vector3f(5.0f, 3.0f, 2.0f),
                               Vector3f(0, 0, 3.1415f),    Vector3f(0.001f, 0.002f, 0.003f)};
    for (const Vector3f& euler : angles)
        EXPECT_TRUE(Vector3Near(QuaternionToEuler(EulerToQuaternion(euler)), euler, 2e-4f)) << euler;
}

TEST(Quaternion, EulerAnglesAreWrappedIntoThePositiveRange)
{
    struct Case
    {
        Quaternionf q;
        Vector3f expected;
    };
    const Case cases[] = {
        {Quaternionf::identity(), Vector3f(0, 0, 0)},
        // Tiny negative angles are left alone; larger ones are wrapped by 2 pi.
        {AboutZ(-0.00005f), Vector3f(0, 0, -0.00005f)},
        {AboutZ(-0.5f), Vector3f(0, 0, 5.7831855f)},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(Vector3Near(QuaternionToEuler(c.q), c.expected, 1e-6f)) << c.q;
}

TEST(Quaternion, RotationsAreRightHanded)
{
    EXPECT_TRUE(Vector3Near(RotateVectorByQuat(AboutZ(kHalfPI), Vector3f::xAxis), Vector3f::yAxis, kTestTolerance));
    Quaternionf aboutX = AxisAngleToQuaternion(Vector3f::xAxis, kHalfPI);
    EXPECT_TRUE(Vector3Near(RotateVectorByQuat(aboutX, Vector3f::yAxis), Vector3f::zAxis, kTestTolerance));
    // a x b applies b first.
    Quaternionf product = aboutX * AboutZ(kHalfPI);
    EXPECT_TRUE(Vector3Near(RotateVectorByQuat(product, Vector3f::xAxis), Vector3f::zAxis, kTestTolerance));
}

TEST(Quaternion, NormalizeSafeGivesTheIdentityForNoLength)
{
    struct Case
    {
        Quaternionf q, expected;
    };
    const Case cases[] = {
        {Quaternionf(0, 0, 0, 0), Quaternionf::identity()},
        {Quaternionf(0, 0, 0.000001f, 0), Quaternionf::identity()},
        {Quaternionf(0, 0, 0, 2), Quaternionf::identity()},
        {Quaternionf(1, 1, 1, 1), Quaternionf(0.5f, 0.5f, 0.5f, 0.5f)},
        {Quaternionf(0, -3, 0, 0), Quaternionf(0, -1, 0, 0)},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(CompareApproximately(NormalizeSafeQuaternion(c.q), c.expected)) << c.q;
}

TEST(Quaternion, AxisAngleSafeNormalisesTheAxis)
{
    EXPECT_EQ(AxisAngleToQuaternionSafe(Vector3f(0, 0, 0), 1.0f), Quaternionf::identity());
    EXPECT_EQ(AxisAngleToQuaternionSafe(Vector3f(0, 0, 0.0000005f), 1.0f), Quaternionf::identity());
    EXPECT_TRUE(SameRotation(AxisAngleToQuaternionSafe(Vector3f(0, 0, 2), kHalfPI), Quaternionf(0, 0, kS, kS), 1e-6f));
}

TEST(Quaternion, ToAxisAngleNeverGivesNaN)
{
    struct Case
    {
        Quaternionf q;
        Vector3f axis;
        float angle;
    };
    const Case cases[] = {
        {Quaternionf(0, 0, std::sin(0.5f), std::cos(0.5f)), Vector3f::zAxis, 1.0f},
        {Quaternionf(0, -kS, 0, kS), -Vector3f::yAxis, kHalfPI},
        {Quaternionf::identity(), Vector3f::xAxis, 0.0f},
        // A full turn (w = -1) has no axis; w a rounding step past +-1 must not reach acos.
        {Quaternionf(0, 0, 0, -1), Vector3f::xAxis, kTwoPI},
        {Quaternionf(0, 0, 0, 1.0000001f), Vector3f::xAxis, 0.0f},
        {Quaternionf(0, 0, 0, -1.0000001f), Vector3f::xAxis, kTwoPI},
        {Quaternionf(0.0000001f, 0, 0, -1.0f), Vector3f::xAxis, kTwoPI},
    };
    for (const Case& c : cases)
    {
        Vector3f axis;
        float angle;
        QuaternionToAxisAngle(c.q, &axis, &angle);
        EXPECT_TRUE(Vector3Near(axis, c.axis, kTestTolerance)) << c.q;
        EXPECT_NEAR(angle, c.angle, 1e-5f) << c.q;
    }
}

TEST(Quaternion, MatrixConversionRoundTripsOnEveryBranch)
{
    // Positive trace, and each largest diagonal element with a non-positive trace.
    const Quaternionf rotations[] = {
        AboutZ(0.4f),
        AxisAngleToQuaternion(Vector3f::xAxis, kPI),
        AxisAngleToQuaternion(Vector3f::yAxis, kPI),
        AxisAngleToQuaternion(Vector3f::zAxis, 3.0f),
        AxisAngleToQuaternion(NormalizeVector3(Vector3f(1, 1, 1)), 170 * kDeg2Rad),
        AxisAngleToQuaternion(NormalizeVector3(Vector3f(-1, 2, 0.5f)), 2.5f),
    };
    for (const Quaternionf& q : rotations)
    {
        Matrix3x3f m;
        QuaternionToMatrix(q, m);
        Quaternionf back;
        MatrixToQuaternion(m, back);
        EXPECT_TRUE(SameRotation(back, q, 1e-5f)) << q;
        EXPECT_NEAR(Magnitude(back), 1.0f, 1e-6f);

        Matrix4x4f m4;
        QuaternionToMatrix(q, m4);
        MatrixToQuaternion(m4, back);
        EXPECT_TRUE(SameRotation(back, q, 1e-5f)) << q;
    }
}

// The matrix and the rotated vector are, to the bit, what the element formulas give summed left
// to right (1 - 2 (y2 + z2), 2 (xy - zw), ...), also for quaternions far from unit length, with
// signed zeros, and large enough for products to overflow: the matrices feed saved state and
// pictures, which must not depend on how the elements are formed.
TEST(Quaternion, MatricesAndRotatedVectorsAreExactlyTheElementFormulas)
{
    std::mt19937 random(3);
    std::uniform_real_distribution<float> component(-2.0f, 2.0f);
    std::vector<Quaternionf> quaternions = {
        Quaternionf::identity(),
        Quaternionf(-0.0f, 0.0f, -0.0f, -1.0f),
        Normalize(Quaternionf(0.3f, -0.5f, 0.1f, 0.8f)),
        Quaternionf(1e-20f, -3e-21f, 2e-22f, 1.0f),
        Quaternionf(3e19f, -2e19f, 1.0f, 0.5f),
        Quaternionf(std::numeric_limits<float>::infinity(), 0.5f, -0.25f, 1.0f),
        Quaternionf(7.0f, 0.0f, 0.0f, 0.0f),
    };
    for (int i = 0; i < 200; ++i)
        quaternions.push_back(Quaternionf(component(random), component(random), component(random), component(random)));
    const Vector3f vectors[] = {Vector3f(1.0f, -2.5f, 0.375f), Vector3f(-0.0f, 0.0f, -0.0f),
                                Vector3f(1e30f, 3.0f, -7.0f)};
    const auto same = [](const float* a, const float* b, size_t count) { return std::memcmp(a, b, count * 4) == 0; };
    for (size_t i = 0; i < quaternions.size(); ++i)
    {
        const Quaternionf& q = quaternions[i];
        const float x2 = q.x * q.x, y2 = q.y * q.y, z2 = q.z * q.z;
        const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
        const float xw = q.x * q.w, yw = q.y * q.w, zw = q.z * q.w;
        const float expected[3][3] = {{1.0f - 2.0f * (y2 + z2), 2.0f * (xy - zw), 2.0f * (xz + yw)},
                                      {2.0f * (xy + zw), 1.0f - 2.0f * (x2 + z2), 2.0f * (yz - xw)},
                                      {2.0f * (xz - yw), 2.0f * (yz + xw), 1.0f - 2.0f * (x2 + y2)}};
        Matrix3x3f m3;
        QuaternionToMatrix(q, m3);
        Matrix4x4f m4;
        m4.SetTranslateMatrix(Vector3f(5.0f, 6.0f, 7.0f));
        QuaternionToMatrix(q, m4);
        Matrix4x4f expected4 = Matrix4x4f::identity;
        for (int r = 0; r < 3; ++r)
        {
            for (int c = 0; c < 3; ++c)
            {
                EXPECT_TRUE(same(&m3.Get(r, c), &expected[r][c], 1)) << i << ": " << r << ", " << c;
                expected4.Get(r, c) = expected[r][c];
            }
        }
        EXPECT_TRUE(same(m4.m_Data, expected4.m_Data, 16)) << i;
        for (const Vector3f& v : vectors)
        {
            const Vector3f rotated = RotateVectorByQuat(q, v);
            const float expectedRotated[3] = {expected[0][0] * v.x + expected[0][1] * v.y + expected[0][2] * v.z,
                                              expected[1][0] * v.x + expected[1][1] * v.y + expected[1][2] * v.z,
                                              expected[2][0] * v.x + expected[2][1] * v.y + expected[2][2] * v.z};
            const float actual[3] = {rotated.x, rotated.y, rotated.z};
            EXPECT_TRUE(same(actual, expectedRotated, 3)) << i;
        }
    }
}

TEST(Quaternion, SlerpTakesTheShortWayAndLerpsNearbyRotations)
{
    // Halfway between the identity and a quarter turn is an eighth turn.
    EXPECT_TRUE(SameRotation(Slerp(Quaternionf::identity(), AboutZ(kHalfPI), 0.5f), AboutZ(kHalfPI / 2), 1e-6f));
    // -q is the same rotation as q: the target is negated so the path stays short.
    EXPECT_TRUE(SameRotation(Slerp(AboutZ(0.2f), -AboutZ(0.6f), 0.5f), AboutZ(0.4f), 1e-6f));

    // cos(angle / 2) = 0.96 is above the lerp threshold: exactly the normalised lerp.
    const Quaternionf a = Quaternionf::identity();
    const Quaternionf b = AboutZ(2.0f * std::acos(0.96f));
    ASSERT_NEAR(Dot(a, b), 0.96f, 1e-6f);
    for (float t : {0.0f, 0.25f, 0.5f, 1.0f})
        EXPECT_EQ(Slerp(a, b, t), Normalize(a + (b - a) * t)) << t;

    const Quaternionf q = AxisAngleToQuaternion(NormalizeVector3(Vector3f(1, 2, 3)), 0.7f);
    for (float t : {0.0f, 0.3f, 1.0f})
        EXPECT_TRUE(CompareApproximately(Slerp(q, -q, t), q, 1e-6f)) << t;
}

TEST(Quaternion, LerpFlipsToTheNearHemisphere)
{
    Quaternionf result = Lerp(AboutZ(0.2f), -AboutZ(0.6f), 0.5f);
    EXPECT_GT(result.w, 0.0f);
    EXPECT_NEAR(Magnitude(result), 1.0f, 1e-6f);
    EXPECT_TRUE(SameRotation(result, AboutZ(0.4f), 1e-3f));
}

TEST(Quaternion, FromToRotationTurnsFromOntoTo)
{
    struct Case
    {
        Vector3f from, to;
    };
    const Case cases[] = {
        {Vector3f(1, 0, 0), Vector3f(0, 1, 0)},    {Vector3f(1, 1, 0), Vector3f(0, 0, 3)},
        {Vector3f(0, 0, 2), Vector3f(0, 0, 5)},    {Vector3f(1, 0, 0), Vector3f(-1, 0, 0)},
        {Vector3f(0, 1, 0), Vector3f(0, -1, 0)},   {Vector3f(0, 0, 1), Vector3f(0, 0, -1)},
        {Vector3f(1, 2, 3), Vector3f(-1, -2, -3)}, {Vector3f(0.3f, -2, 1), Vector3f(4, 1, 0.5f)},
    };
    for (const Case& c : cases)
    {
        Quaternionf q = FromToQuaternion(c.from, c.to);
        EXPECT_NEAR(Magnitude(q), 1.0f, 1e-5f);
        EXPECT_TRUE(Vector3Near(RotateVectorByQuat(q, NormalizeVector3(c.from)), NormalizeVector3(c.to), 1e-5f))
            << c.from << " -> " << c.to;
    }
    EXPECT_EQ(FromToQuaternion(Vector3f(0, 0, 0), Vector3f(1, 0, 0)), Quaternionf::identity());
    EXPECT_EQ(FromToQuaternion(Vector3f(1, 0, 0), Vector3f(0, 0.000001f, 0)), Quaternionf::identity());
}

TEST(Quaternion, LookRotationFailsWithoutAUsableFrame)
{
    Quaternionf q(9, 9, 9, 9);
    EXPECT_FALSE(LookRotationToQuaternion(Vector3f(0, 0, 0), Vector3f::yAxis, &q));
    EXPECT_FALSE(LookRotationToQuaternion(Vector3f(0, 2, 0), Vector3f::yAxis, &q));
    EXPECT_EQ(q, Quaternionf(9, 9, 9, 9));

    ASSERT_TRUE(LookRotationToQuaternion(Vector3f(3, 0, 0), Vector3f(0, 5, 0), &q));
    EXPECT_TRUE(Vector3Near(RotateVectorByQuat(q, Vector3f::zAxis), Vector3f::xAxis, 1e-6f));
    EXPECT_TRUE(Vector3Near(RotateVectorByQuat(q, Vector3f::yAxis), Vector3f::yAxis, 1e-6f));
    ASSERT_TRUE(LookRotationToQuaternion(Vector3f(0, 0, 1), Vector3f::yAxis, &q));
    EXPECT_TRUE(SameRotation(q, Quaternionf::identity(), 1e-6f));
}
