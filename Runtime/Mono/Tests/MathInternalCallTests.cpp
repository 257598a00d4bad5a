// The math internal calls: their native results, including the fixed power-of-two
// overflow, and structure results read back by managed code.
#include <climits>

#include <gtest/gtest.h>

#include "Runtime/Export/Generated/KeptInternalCallDeclarations.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/Tests/MonoTestEnvironment.h"

namespace
{
TEST(MathInternalCalls, ClosestPowerOfTwoIncludingTheFormerOverflow)
{
    // 5 is nearer to 4 than to 8, while 3 and 6 lie halfway and go up. Zero and negative values
    // give 0. The largest power of two in an int32_t is 1 << 30, so values above it stay there,
    // even INT_MAX, which is nearer to 1 << 31.
    const std::pair<int32_t, int32_t> cases[] = {
        {5, 4},
        {6, 8},
        {7, 8},
        {1, 1},
        {0, 0},
        {-7, 0},
        {INT_MIN, 0},
        {3, 4},
        {(1 << 30) - 1, 1 << 30},
        {1 << 30, 1 << 30},
        {(1 << 30) + 1, 1 << 30},
        {INT_MAX, 1 << 30},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(Mathf_ClosestPowerOfTwo(value), expected) << value;
}

TEST(MathInternalCalls, PerlinNoiseIsZeroOnTheLatticeAndMirrored)
{
    // Raw noise of 0 after the shift and the scaling into the result range: (0 + 0.69) / 1.483,
    // about 0.465.
    const float lattice = 0.69f / 1.483f;
    EXPECT_FLOAT_EQ(Mathf_PerlinNoise(0.0f, 0.0f), lattice);
    EXPECT_FLOAT_EQ(Mathf_PerlinNoise(3.0f, 7.0f), lattice);
    // A negative coordinate gives the same value as its positive counterpart, checked for each
    // axis on its own.
    EXPECT_FLOAT_EQ(Mathf_PerlinNoise(-2.3f, 1.7f), Mathf_PerlinNoise(2.3f, 1.7f));
    EXPECT_FLOAT_EQ(Mathf_PerlinNoise(2.3f, -1.7f), Mathf_PerlinNoise(2.3f, 1.7f));
    // Without this check, a function that returned the lattice value everywhere would pass.
    EXPECT_NE(Mathf_PerlinNoise(2.3f, 1.7f), lattice);
}

TEST(MathInternalCalls, MatrixIdentityToleranceAndSingularInverse)
{
    Matrix4x4f m;
    m.SetIdentity();
    // The tolerance lies between these two values: 0.000009 off still counts as identity, and
    // 0.00001 no longer does.
    m.Get(1, 2) = 0.000009f;
    EXPECT_TRUE(Matrix4x4_get_isIdentity(&m));
    m.Get(1, 2) = 0.00001f;
    EXPECT_FALSE(Matrix4x4_get_isIdentity(&m));

    Matrix4x4f singular;
    singular.SetZero();
    // Only one element is set, so the determinant is 0 and there is no inverse.
    singular.Get(0, 0) = 1.0f;
    Matrix4x4f inverse;
    // Starting from identity proves that the failing call writes the zeros itself and does not
    // leave its output untouched.
    inverse.SetIdentity();
    EXPECT_FALSE(Matrix4x4_INTERNAL_CALL_Invert(&singular, &inverse));
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ(inverse[i], 0.0f);
        EXPECT_EQ(Matrix4x4_INTERNAL_CALL_Inverse(&singular)[i], 0.0f);
    }
}

TEST(MathInternalCalls, QuaternionCalls)
{
    // A quaternion of length 2 shows that the call does not divide by the squared length: w stays
    // 2, where a division by 4 would give 0.5.
    const Quaternionf scaled(0.0f, 0.0f, 0.0f, 2.0f);
    const Quaternionf inverse = Quaternion_INTERNAL_CALL_Inverse(&scaled);
    EXPECT_EQ(inverse.w, 2.0f);

    const Quaternionf a = Quaternionf::identity();
    const Vector3f up(0.0f, 1.0f, 0.0f);
    const Quaternionf b = Quaternion_INTERNAL_CALL_AngleAxis(90.0f, &up);
    // A factor of 1.5 is clamped to 1 and ends at b, whose y is sin 45°, about 0.707. Unclamped,
    // the turn goes on to 135° and y is sin 67.5°, about 0.924, well over the margin of 0.1.
    const Quaternionf clamped = Quaternion_INTERNAL_CALL_Slerp(&a, &b, 1.5f);
    const Quaternionf end = Quaternion_INTERNAL_CALL_Slerp(&a, &b, 1.0f);
    EXPECT_NEAR(clamped.y, end.y, 1e-6f);
    EXPECT_GT(Quaternion_INTERNAL_CALL_UnclampedSlerp(&a, &b, 1.5f).y, end.y + 0.1f);

    const Vector3f zero(0.0f, 0.0f, 0.0f);
    TestLogRecorder log(TestLogRecorder::kMainThreadOnly);
    // A zero direction gives the identity rotation and exactly one message. The recorder has to
    // exist before this call to catch it.
    const Quaternionf none = Quaternion_INTERNAL_CALL_LookRotation(&zero, &up);
    EXPECT_EQ(none.w, 1.0f);
    EXPECT_EQ(log.GetMessages().size(), 1u);
    EXPECT_TRUE(log.HasMessage("Look rotation viewing vector is zero"));
    // Forward along up still looks along forward.
    const Quaternionf looking = Quaternion_INTERNAL_CALL_LookRotation(&up, &up);
    // Turning the z axis by the result must give the requested direction, here y.
    const Vector3f forward = RotateVectorByQuat(looking, Vector3f(0.0f, 0.0f, 1.0f));
    EXPECT_NEAR(forward.y, 1.0f, 1e-5f);
}

TEST(MathInternalCalls, StructureResultsReachManagedCode)
{
    MonoClass* probes = mono_class_from_name(GetMonoTestRuntime().probeImage, "VorixTests", "MathProbes");
    ASSERT_NE(probes, nullptr);
    MonoObject* exception = nullptr;
    MonoObject* result =
        mono_runtime_invoke(mono_class_get_method_from_name(probes, "Results", 0), nullptr, nullptr, &exception);
    // Checked before the result is read, since a call that threw leaves no string to convert.
    ASSERT_EQ(exception, nullptr);
    EXPECT_EQ(ManagedStringToString(reinterpret_cast<MonoString*>(result)),
              "0.7071 0.7071 | 1 2 -0.5 | 90.0 | True 4 | 8");
}
} // namespace
