// Internal calls of the managed math value types: Mathf, Bounds, Matrix4x4, Quaternion and
// Vector3. Structures cross by reference and come back by value; the compiler applies the
// host's calling convention to both sides of each declaration.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "Runtime/Export/Generated/KeptInternalCallDeclarations.h"
#include "Runtime/Math/Intersection.h"
#include "Runtime/Math/MathUtility.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Perlin's reference permutation of 0 to 255.
constexpr uint8_t kPermutation[256] = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,  69,  142,
    8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,  94,  252, 219, 203,
    117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136, 171, 168, 68,  175, 74,  165,
    71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,
    55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,
    18,  169, 200, 196, 135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250,
    124, 123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189,
    28,  42,  223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,
    129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,
    242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
    181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,  222, 114,
    67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};

// The permutation repeated to 512 entries, which is the same as wrapping at 256.
int Permute(int index)
{
    // Noise passes at most 255 + 255 + 1 = 511, and the mask folds 256 back to 0 and 511 to 255.
    return kPermutation[index & 255];
}

// The low four bits of the hash choose a gradient, and the result is its dot product with the
// offset (u, v, 0). Hash 0 gives u + v and hash 12 gives v + u. Hash 5 gives -u: its second term
// is the z offset, which is 0 in this plane.
float Grad(int hash, float u, float v)
{
    const int h = hash & 15;
    const float a = h < 8 ? u : v;
    const float b = h < 4 ? v : (h == 12 || h == 14 ? u : 0.0f);
    return ((h & 1) != 0 ? -a : a) + ((h & 2) != 0 ? -b : b);
}

// The curve 6t^5 - 15t^4 + 10t^3 maps 0 to 0, 0.5 to 0.5 and 1 to 1. Its first and second
// derivatives are 0 at both ends, so neighbouring cells join without visible seams.
float Fade(float t)
{
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}

float NoiseLerp(float k, float a, float b)
{
    return a + k * (b - a);
}

// Improved gradient noise in the plane z = 0, mirror-symmetric about both axes.
float Noise(float x, float y)
{
    x = std::fabs(x);
    y = std::fabs(y);
    // The cast truncates, which equals rounding down because the coordinates are no longer
    // negative. For x = 3.25 this gives cell 3 and fx = 0.25.
    const int X = static_cast<int>(x);
    const int Y = static_cast<int>(y);
    const float fx = x - static_cast<float>(X);
    const float fy = y - static_cast<float>(Y);
    // A and B stand for the left and right columns of the cell. Adding the row and permuting again
    // mixes both coordinates, and the masks make the pattern repeat after 256 units on each axis.
    const int A = Permute(X & 255) + (Y & 255);
    const int B = Permute((X & 255) + 1) + (Y & 255);
    // Each corner's gradient gets the offset from that corner, hence fx - 1 for the right-hand
    // corners and fy - 1 for the upper ones.
    const float g00 = Grad(Permute(A), fx, fy);
    const float g10 = Grad(Permute(B), fx - 1.0f, fy);
    const float g01 = Grad(Permute(A + 1), fx, fy - 1.0f);
    const float g11 = Grad(Permute(B + 1), fx - 1.0f, fy - 1.0f);
    const float s = Fade(fx);
    const float t = Fade(fy);
    // Blends along x on both rows first, then between the rows along y.
    return NoiseLerp(t, NoiseLerp(s, g00, g10), NoiseLerp(s, g01, g11));
}

// NaN passes through unchanged, because both comparisons are false for it.
float ClampT(float t)
{
    return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
}

Quaternionf MatrixQuaternion(const Matrix3x3f& m)
{
    Quaternionf q;
    MatrixToQuaternion(m, q);
    return q;
}
} // namespace

float Mathf_PerlinNoise(float x, float y)
{
    // Shifts and scales the noise so that -0.69 becomes 0 and 0.793 becomes 1. The result is not
    // clamped. At whole coordinates the noise is 0, which gives about 0.465.
    return (Noise(x, y) + 0.69f) / 1.483f;
}

int32_t Mathf_ClosestPowerOfTwo(int32_t value)
{
    // In 64 bits: the next power above 2^30 does not fit an int.
    constexpr int64_t kLargest = int64_t{1} << 30;
    if (value <= 0)
        return 0;
    int64_t power = 1;
    // Ends with the smallest power of two that is not below the value: 5 gives 8 and 4 stays 4.
    while (power < value)
        power <<= 1;
    // The two candidates are the powers around the value. For 5 the distances are 1 to 4 and 3 to
    // 8, so 4 wins. For 6 both are 2, and a tie goes up to 8.
    const int64_t lower = power / 2;
    const int64_t closest = (value - lower < power - value) ? lower : power;
    // The largest int is nearest to 2^31, which does not fit the result, so 2^30 is returned
    // instead.
    return static_cast<int32_t>(std::min(closest, kLargest));
}

MonoBoolean Bounds_INTERNAL_CALL_Internal_IntersectRay(const Ray* ray, const AABB* bounds, float* distance)
{
    return IntersectRayAABB(*ray, *bounds, distance);
}

float Bounds_INTERNAL_CALL_Internal_SqrDistance(const AABB* bounds, const Vector3f* point)
{
    return CalculateSqrDistance(*point, *bounds);
}

MonoBoolean Bounds_INTERNAL_CALL_Internal_Contains(const AABB* bounds, const Vector3f* point)
{
    return bounds->IsInside(*point);
}

Matrix4x4f Matrix4x4_Perspective(float fov, float aspect, float zNear, float zFar)
{
    Matrix4x4f m;
    m.SetPerspectiveMatrix(fov, aspect, zNear, zFar);
    return m;
}

Matrix4x4f Matrix4x4_Ortho(float left, float right, float bottom, float top, float zNear, float zFar)
{
    Matrix4x4f m;
    m.SetOrthoMatrix(left, right, bottom, top, zNear, zFar);
    return m;
}

Matrix4x4f Matrix4x4_INTERNAL_CALL_TRS(const Vector3f* position, const Quaternionf* rotation, const Vector3f* scale)
{
    Matrix4x4f m;
    m.SetTRSMatrix(*position, *rotation, *scale);
    return m;
}

MonoBoolean Matrix4x4_get_isIdentity(const Matrix4x4f* self)
{
    // Each element may differ from the identity by less than 0.00001, so small rounding errors
    // still count as identity.
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            if (std::fabs(self->Get(row, column) - (row == column ? 1.0f : 0.0f)) >= 0.00001f)
                return false;
    return true;
}

MonoBoolean Matrix4x4_INTERNAL_CALL_Invert(const Matrix4x4f* matrix, Matrix4x4f* inverse)
{
    // Inverting from a copy lets the script pass the same matrix as source and destination.
    const Matrix4x4f source = *matrix;
    if (InvertMatrix4x4(source, *inverse))
        return true;
    // A matrix that cannot be inverted leaves zeros and not a half-finished result.
    inverse->SetZero();
    return false;
}

Matrix4x4f Matrix4x4_INTERNAL_CALL_Transpose(const Matrix4x4f* matrix)
{
    // Transposes a copy, so the script's matrix stays as it was.
    Matrix4x4f m = *matrix;
    m.Transpose();
    return m;
}

Matrix4x4f Matrix4x4_INTERNAL_CALL_Inverse(const Matrix4x4f* matrix)
{
    Matrix4x4f inverse;
    // Same rule as Invert, but without a success flag: a script recognises failure by the all-zero
    // matrix.
    if (!InvertMatrix4x4(*matrix, inverse))
        inverse.SetZero();
    return inverse;
}

Quaternionf Quaternion_INTERNAL_CALL_AxisAngle(const Vector3f* axis, float angle)
{
    // The angle is in radians here; Quaternion_INTERNAL_CALL_AngleAxis takes degrees and converts
    // them first.
    return AxisAngleToQuaternionSafe(*axis, angle);
}

void Quaternion_INTERNAL_CALL_Internal_ToAxisAngleRad(const Quaternionf* rotation, Vector3f* axis, float* angle)
{
    // The rotation is normalised first, because scripts can pass quaternions that are not of unit
    // length.
    QuaternionToAxisAngle(NormalizeSafeQuaternion(*rotation), axis, angle);
}

Quaternionf Quaternion_INTERNAL_CALL_Internal_FromEulerRad(const Vector3f* euler)
{
    return EulerToQuaternion(*euler);
}

Vector3f Quaternion_INTERNAL_CALL_Internal_ToEulerRad(const Quaternionf* rotation)
{
    return QuaternionToEuler(NormalizeSafeQuaternion(*rotation));
}

Quaternionf Quaternion_INTERNAL_CALL_Inverse(const Quaternionf* rotation)
{
    // The conjugate, not divided by the squared length.
    return Conjugate(*rotation);
}

Quaternionf Quaternion_INTERNAL_CALL_UnclampedSlerp(const Quaternionf* from, const Quaternionf* to, float t)
{
    // t goes through as given, while the Lerp and Slerp calls below limit it to 0 to 1.
    return Slerp(*from, *to, t);
}

Quaternionf Quaternion_INTERNAL_CALL_Lerp(const Quaternionf* from, const Quaternionf* to, float t)
{
    return Lerp(*from, *to, ClampT(t));
}

Quaternionf Quaternion_INTERNAL_CALL_Slerp(const Quaternionf* from, const Quaternionf* to, float t)
{
    return Slerp(*from, *to, ClampT(t));
}

Quaternionf Quaternion_INTERNAL_CALL_LookRotation(const Vector3f* forward, const Vector3f* up)
{
    Quaternionf result = Quaternionf::identity();
    // The normal case, where forward and up together give a rotation. Otherwise the steps below do
    // without up.
    if (LookRotationToQuaternion(*forward, *up, &result))
        return result;
    const float length = Magnitude(*forward);
    if (length > 0.00001f)
    {
        Matrix3x3f m;
        // Turns the z axis towards forward and ignores up. The length check above keeps this
        // division away from zero.
        FromToRotation(Vector3f(0.0f, 0.0f, 1.0f), *forward / length, m);
        return MatrixQuaternion(m);
    }
    // With no usable direction left, the script gets a log message and the identity rotation, not
    // an exception.
    LogString("Look rotation viewing vector is zero");
    return Quaternionf::identity();
}

Quaternionf Quaternion_INTERNAL_CALL_FromToRotation(const Vector3f* from, const Vector3f* to)
{
    return FromToQuaternion(*from, *to);
}

Quaternionf Quaternion_INTERNAL_CALL_AngleAxis(float angle, const Vector3f* axis)
{
    // Converts degrees to radians: 90 / 360 * 2 * 3.1415927 is about 1.5708.
    return AxisAngleToQuaternionSafe(*axis, angle / 360.0f * 2.0f * 3.1415927f);
}

Vector3f Vector3_INTERNAL_CALL_RotateTowards(const Vector3f* current, const Vector3f* target, float maxRadians,
                                             float maxMagnitude)
{
    return RotateTowards(*current, *target, maxRadians, maxMagnitude);
}

void Vector3_INTERNAL_CALL_Internal_OrthoNormalize3(Vector3f* normal, Vector3f* tangent, Vector3f* binormal)
{
    // The vectors are both input and output, so the script's values are overwritten.
    OrthoNormalizeVectors(*normal, *tangent, *binormal);
}

void Vector3_INTERNAL_CALL_Internal_OrthoNormalize2(Vector3f* normal, Vector3f* tangent)
{
    OrthoNormalizeVectors(*normal, *tangent);
}

Vector3f Vector3_INTERNAL_CALL_Slerp(const Vector3f* from, const Vector3f* to, float t)
{
    // t is limited to 0 to 1, so the result does not go past either end.
    return Slerp(*from, *to, ClampT(t));
}
