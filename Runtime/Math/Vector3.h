// Three-component float vector: positions, directions, scales and Euler angles, with
// the vector functions the transform, camera, physics and script code share.
#pragma once

#include "Runtime/Math/MathUtility.h"

#include <cmath>
#include <limits>

struct Vector3f
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3f() = default;
    constexpr Vector3f(float inX, float inY, float inZ) : x(inX), y(inY), z(inZ) {}
    explicit Vector3f(const float* v) : x(v[0]), y(v[1]), z(v[2]) {}

    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }
    float* GetPtr() { return &x; }
    const float* GetPtr() const { return &x; }

    constexpr void Set(float inX, float inY, float inZ)
    {
        x = inX;
        y = inY;
        z = inZ;
    }

    constexpr Vector3f& operator+=(const Vector3f& v)
    {
        x += v.x;
        y += v.y;
        z += v.z;
        return *this;
    }
    constexpr Vector3f& operator-=(const Vector3f& v)
    {
        x -= v.x;
        y -= v.y;
        z -= v.z;
        return *this;
    }
    constexpr Vector3f& operator*=(float s)
    {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    constexpr Vector3f& operator/=(float s)
    {
        x /= s;
        y /= s;
        z /= s;
        return *this;
    }
    constexpr Vector3f operator-() const { return Vector3f(-x, -y, -z); }
    constexpr bool operator==(const Vector3f& v) const { return x == v.x && y == v.y && z == v.z; }
    constexpr bool operator!=(const Vector3f& v) const { return !(*this == v); }

    static const Vector3f zero;
    static const Vector3f one;
    static const Vector3f xAxis;
    static const Vector3f yAxis;
    static const Vector3f zAxis;
    static const Vector3f infinityVec;
    // 0.00001 (bits 0x3727C5AC): the threshold of the look-rotation and from-to-rotation functions.
    static constexpr float epsilon = 0.00001f;
};
static_assert(sizeof(Vector3f) == 12, "Vector3f must match the managed and serialized layout");

constexpr Vector3f Vector3f::zero{0.0f, 0.0f, 0.0f};
constexpr Vector3f Vector3f::one{1.0f, 1.0f, 1.0f};
constexpr Vector3f Vector3f::xAxis{1.0f, 0.0f, 0.0f};
constexpr Vector3f Vector3f::yAxis{0.0f, 1.0f, 0.0f};
constexpr Vector3f Vector3f::zAxis{0.0f, 0.0f, 1.0f};
constexpr Vector3f Vector3f::infinityVec{std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
                                         std::numeric_limits<float>::infinity()};

constexpr Vector3f operator+(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(a.x + b.x, a.y + b.y, a.z + b.z);
}
constexpr Vector3f operator-(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(a.x - b.x, a.y - b.y, a.z - b.z);
}
constexpr Vector3f operator*(const Vector3f& v, float s)
{
    return Vector3f(v.x * s, v.y * s, v.z * s);
}
constexpr Vector3f operator*(float s, const Vector3f& v)
{
    return Vector3f(v.x * s, v.y * s, v.z * s);
}
constexpr Vector3f operator/(const Vector3f& v, float s)
{
    return Vector3f(v.x / s, v.y / s, v.z / s);
}

constexpr float Dot(const Vector3f& a, const Vector3f& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
constexpr Vector3f Cross(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
constexpr float SqrMagnitude(const Vector3f& v)
{
    return Dot(v, v);
}
inline float Magnitude(const Vector3f& v)
{
    return std::sqrt(SqrMagnitude(v));
}
// Component-wise product.
constexpr Vector3f Scale(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(a.x * b.x, a.y * b.y, a.z * b.z);
}
inline Vector3f Abs(const Vector3f& v)
{
    return Vector3f(std::fabs(v.x), std::fabs(v.y), std::fabs(v.z));
}
inline Vector3f Min(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z));
}
inline Vector3f Max(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z));
}
// v / |v| without a zero check: callers guarantee a non-zero length.
inline Vector3f NormalizeVector3(const Vector3f& v)
{
    return v / Magnitude(v);
}
// v / |v|, or fallback when |v| is not above the general epsilon.
inline Vector3f NormalizeSafe(const Vector3f& v, const Vector3f& fallback = Vector3f::zero)
{
    float mag = Magnitude(v);
    return mag > kEpsilon ? v / mag : fallback;
}
// (1 - t) a + t b, t not clamped.
constexpr Vector3f Lerp(const Vector3f& a, const Vector3f& b, float t)
{
    return Vector3f((1.0f - t) * a.x + t * b.x, (1.0f - t) * a.y + t * b.y, (1.0f - t) * a.z + t * b.z);
}
inline bool CompareApproximately(const Vector3f& a, const Vector3f& b, float epsilon = kEpsilon)
{
    return SqrMagnitude(a - b) < epsilon * epsilon;
}

// A unit vector perpendicular to the unit vector n.
Vector3f OrthoNormalVectorFast(const Vector3f& n);
// Normalises a (the x axis when it has no length) and makes b a unit vector perpendicular to it.
void OrthoNormalizeVectors(Vector3f& a, Vector3f& b);
// The same for normal and tangent; binormal is made perpendicular to both.
void OrthoNormalizeVectors(Vector3f& normal, Vector3f& tangent, Vector3f& binormal);
// Moves current towards target by at most maxDistance without overshooting.
Vector3f MoveTowards(const Vector3f& current, const Vector3f& target, float maxDistance);
// Spherical interpolation of direction and linear interpolation of length.
Vector3f Slerp(const Vector3f& a, const Vector3f& b, float t);
// Turns current towards target by at most maxRadians and changes its length by at most maxMagnitude.
Vector3f RotateTowards(const Vector3f& current, const Vector3f& target, float maxRadians, float maxMagnitude);
