// Rotation quaternion (x, y, z, w), w the scalar part, with the conversions to and from
// axis-angle, Euler angles and rotation matrices and the interpolations.
#pragma once

#include "Runtime/Math/MathUtility.h"
#include "Runtime/Math/Vector3.h"

#include <cmath>

struct Matrix3x3f;
struct Matrix4x4f;

struct Quaternionf
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr Quaternionf() = default;
    constexpr Quaternionf(float inX, float inY, float inZ, float inW) : x(inX), y(inY), z(inZ), w(inW) {}

    static constexpr Quaternionf identity() { return Quaternionf(0.0f, 0.0f, 0.0f, 1.0f); }

    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }
    float* GetPtr() { return &x; }
    const float* GetPtr() const { return &x; }

    constexpr Quaternionf& operator+=(const Quaternionf& q)
    {
        x += q.x;
        y += q.y;
        z += q.z;
        w += q.w;
        return *this;
    }
    constexpr Quaternionf& operator-=(const Quaternionf& q)
    {
        x -= q.x;
        y -= q.y;
        z -= q.z;
        w -= q.w;
        return *this;
    }
    constexpr Quaternionf& operator*=(float s)
    {
        x *= s;
        y *= s;
        z *= s;
        w *= s;
        return *this;
    }
    constexpr Quaternionf& operator/=(float s)
    {
        x /= s;
        y /= s;
        z /= s;
        w /= s;
        return *this;
    }
    constexpr Quaternionf operator-() const { return Quaternionf(-x, -y, -z, -w); }
    constexpr bool operator==(const Quaternionf& q) const { return x == q.x && y == q.y && z == q.z && w == q.w; }
    constexpr bool operator!=(const Quaternionf& q) const { return !(*this == q); }
};
static_assert(sizeof(Quaternionf) == 16, "Quaternionf must match the managed and serialized layout");

constexpr Quaternionf operator+(const Quaternionf& a, const Quaternionf& b)
{
    return Quaternionf(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w);
}
constexpr Quaternionf operator-(const Quaternionf& a, const Quaternionf& b)
{
    return Quaternionf(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w);
}
constexpr Quaternionf operator*(const Quaternionf& q, float s)
{
    return Quaternionf(q.x * s, q.y * s, q.z * s, q.w * s);
}
constexpr Quaternionf operator*(float s, const Quaternionf& q)
{
    return q * s;
}
constexpr Quaternionf operator/(const Quaternionf& q, float s)
{
    return Quaternionf(q.x / s, q.y / s, q.z / s, q.w / s);
}
// Hamilton product: a x b applies b first.
constexpr Quaternionf operator*(const Quaternionf& a, const Quaternionf& b)
{
    return Quaternionf(a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
                       a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
}

constexpr float Dot(const Quaternionf& a, const Quaternionf& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}
constexpr float SqrMagnitude(const Quaternionf& q)
{
    return Dot(q, q);
}
inline float Magnitude(const Quaternionf& q)
{
    return std::sqrt(SqrMagnitude(q));
}
constexpr Quaternionf Conjugate(const Quaternionf& q)
{
    return Quaternionf(-q.x, -q.y, -q.z, q.w);
}
// Conjugate divided by the squared length; the inverse rotation for any non-zero q.
constexpr Quaternionf Inverse(const Quaternionf& q)
{
    return Conjugate(q) / SqrMagnitude(q);
}
// q / |q| without a zero check.
inline Quaternionf Normalize(const Quaternionf& q)
{
    return q / Magnitude(q);
}
// q / |q|, or the identity when |q| < 0.00001.
Quaternionf NormalizeSafeQuaternion(const Quaternionf& q);
inline bool CompareApproximately(const Quaternionf& a, const Quaternionf& b, float epsilon = kEpsilon)
{
    return SqrMagnitude(a - b) < epsilon * epsilon;
}

// Rotates v by the unit quaternion q (q v q*).
Vector3f RotateVectorByQuat(const Quaternionf& q, const Vector3f& v);

// Unit axis and angle in radians.
Quaternionf AxisAngleToQuaternion(const Vector3f& axis, float angle);
// Normalises the axis first; the identity when |axis| <= 0.000001.
Quaternionf AxisAngleToQuaternionSafe(const Vector3f& axis, float angle);
// Angle in [0, 2 pi]; the x axis for a rotation of (nearly) no angle or a half turn whose
// axis cannot be recovered.
void QuaternionToAxisAngle(const Quaternionf& q, Vector3f* axis, float* angle);

// Euler angles in radians, R = Ry(y) Rx(x) Rz(z).
Quaternionf EulerToQuaternion(const Vector3f& euler);
// Angles in [-0.0001, 6.2830853].
Vector3f QuaternionToEuler(const Quaternionf& q);

void QuaternionToMatrix(const Quaternionf& q, Matrix3x3f& m);
void QuaternionToMatrix(const Quaternionf& q, Matrix4x4f& m);
void MatrixToQuaternion(const Matrix3x3f& m, Quaternionf& q);
// The upper 3x3 of m must be a rotation.
void MatrixToQuaternion(const Matrix4x4f& m, Quaternionf& q);

Quaternionf Slerp(const Quaternionf& a, const Quaternionf& b, float t);
Quaternionf Lerp(const Quaternionf& a, const Quaternionf& b, float t);
// The rotation that turns from onto to; the identity when either is shorter than 0.00001.
Quaternionf FromToQuaternion(const Vector3f& from, const Vector3f& to);
// Rotation whose z axis looks along forward with y towards up; false when there is none.
bool LookRotationToQuaternion(const Vector3f& forward, const Vector3f& up, Quaternionf* result);
