// Four-component float vector: homogeneous points, tangents with handedness, shader values.
#pragma once

#include "Runtime/Math/MathUtility.h"
#include "Runtime/Math/Vector3.h"

#include <cmath>

// The four floats must stay in this order without gaps, since indexing and GetPtr walk on from x.
struct Vector4f
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Vector4f() = default;
    constexpr Vector4f(float inX, float inY, float inZ, float inW) : x(inX), y(inY), z(inZ), w(inW) {}
    // The caller picks w: under a homogeneous transform 1 lets translation act on the point, and 0
    // leaves it out, as for directions.
    constexpr Vector4f(const Vector3f& v, float inW) : x(v.x), y(v.y), z(v.z), w(inW) {}

    // i runs from 0 for x to 3 for w and is not checked.
    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }
    float* GetPtr() { return &x; }
    const float* GetPtr() const { return &x; }

    constexpr Vector4f& operator+=(const Vector4f& v)
    {
        x += v.x;
        y += v.y;
        z += v.z;
        w += v.w;
        return *this;
    }
    constexpr Vector4f& operator-=(const Vector4f& v)
    {
        x -= v.x;
        y -= v.y;
        z -= v.z;
        w -= v.w;
        return *this;
    }
    constexpr Vector4f& operator*=(float s)
    {
        x *= s;
        y *= s;
        z *= s;
        w *= s;
        return *this;
    }
    // w changes sign as well, so a negated homogeneous point still stands for the same position.
    constexpr Vector4f operator-() const { return Vector4f(-x, -y, -z, -w); }
    // Exact comparison, w included; a NaN in any component makes the vectors unequal.
    constexpr bool operator==(const Vector4f& v) const { return x == v.x && y == v.y && z == v.z && w == v.w; }
    constexpr bool operator!=(const Vector4f& v) const { return !(*this == v); }
};
static_assert(sizeof(Vector4f) == 16, "Vector4f must match the managed and serialized layout");

constexpr Vector4f operator+(const Vector4f& a, const Vector4f& b)
{
    return Vector4f(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w);
}
constexpr Vector4f operator-(const Vector4f& a, const Vector4f& b)
{
    return Vector4f(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w);
}
constexpr Vector4f operator*(const Vector4f& v, float s)
{
    return Vector4f(v.x * s, v.y * s, v.z * s, v.w * s);
}
constexpr Vector4f operator*(float s, const Vector4f& v)
{
    return v * s;
}
// Divides w too, so dividing by v.w performs the perspective divide: (2, 4, 6, 2) / 2 gives (1, 2,
// 3, 1). A zero s is not caught.
constexpr Vector4f operator/(const Vector4f& v, float s)
{
    return Vector4f(v.x / s, v.y / s, v.z / s, v.w / s);
}
// w counts like the other components, and so it does in the magnitudes built on this: (0, 3, 0, 4)
// has length 5.
constexpr float Dot(const Vector4f& a, const Vector4f& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}
constexpr float SqrMagnitude(const Vector4f& v)
{
    return Dot(v, v);
}
inline float Magnitude(const Vector4f& v)
{
    return std::sqrt(SqrMagnitude(v));
}
// t is not clamped, and w is blended with the rest.
constexpr Vector4f Lerp(const Vector4f& a, const Vector4f& b, float t)
{
    return a * (1.0f - t) + b * t;
}
// Compares squared distances to avoid the root; a difference in w alone is enough to fail, and the
// strict comparison makes an epsilon of 0 reject equal vectors.
inline bool CompareApproximately(const Vector4f& a, const Vector4f& b, float epsilon = kEpsilon)
{
    return SqrMagnitude(a - b) < epsilon * epsilon;
}
