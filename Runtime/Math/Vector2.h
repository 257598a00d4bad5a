// Two-component float vector: GUI and texture coordinates, screen positions.
#pragma once

#include "Runtime/Math/MathUtility.h"

#include <cmath>
#include <limits>

// x and y must stay adjacent and in this order, because indexing and GetPtr reach y by stepping
// from x. A further field or a virtual function would change the size and trip the assertion
// below.
struct Vector2f
{
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2f() = default;
    constexpr Vector2f(float inX, float inY) : x(inX), y(inY) {}

    // i must be 0 for x or 1 for y; it is not checked.
    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }
    float* GetPtr() { return &x; }
    const float* GetPtr() const { return &x; }

    constexpr Vector2f& operator+=(const Vector2f& v)
    {
        x += v.x;
        y += v.y;
        return *this;
    }
    constexpr Vector2f& operator-=(const Vector2f& v)
    {
        x -= v.x;
        y -= v.y;
        return *this;
    }
    constexpr Vector2f& operator*=(float s)
    {
        x *= s;
        y *= s;
        return *this;
    }
    // There is no zero check: under IEEE rules (1, 0) / 0 gives (infinity, NaN).
    constexpr Vector2f& operator/=(float s)
    {
        x /= s;
        y /= s;
        return *this;
    }
    constexpr Vector2f operator-() const { return Vector2f(-x, -y); }
    // Exact comparison: 0 equals -0, and a vector holding a NaN differs even from itself.
    // CompareApproximately allows for rounding.
    constexpr bool operator==(const Vector2f& v) const { return x == v.x && y == v.y; }
    constexpr bool operator!=(const Vector2f& v) const { return !(*this == v); }

    // Only declared here, since the type is still incomplete inside its own body; the values
    // follow the struct.
    static const Vector2f zero;
    static const Vector2f xAxis;
    static const Vector2f yAxis;
    static const Vector2f infinityVec;
};
static_assert(sizeof(Vector2f) == 8, "Vector2f must match the managed and serialized layout");

constexpr Vector2f Vector2f::zero{0.0f, 0.0f};
constexpr Vector2f Vector2f::xAxis{1.0f, 0.0f};
constexpr Vector2f Vector2f::yAxis{0.0f, 1.0f};
constexpr Vector2f Vector2f::infinityVec{std::numeric_limits<float>::infinity(),
                                         std::numeric_limits<float>::infinity()};

constexpr Vector2f operator+(const Vector2f& a, const Vector2f& b)
{
    return Vector2f(a.x + b.x, a.y + b.y);
}
constexpr Vector2f operator-(const Vector2f& a, const Vector2f& b)
{
    return Vector2f(a.x - b.x, a.y - b.y);
}
constexpr Vector2f operator*(const Vector2f& v, float s)
{
    return Vector2f(v.x * s, v.y * s);
}
constexpr Vector2f operator*(float s, const Vector2f& v)
{
    return Vector2f(v.x * s, v.y * s);
}
constexpr Vector2f operator/(const Vector2f& v, float s)
{
    return Vector2f(v.x / s, v.y / s);
}

constexpr float Dot(const Vector2f& a, const Vector2f& b)
{
    return a.x * b.x + a.y * b.y;
}
constexpr float SqrMagnitude(const Vector2f& v)
{
    return Dot(v, v);
}
inline float Magnitude(const Vector2f& v)
{
    return std::sqrt(SqrMagnitude(v));
}
// Component-wise product.
constexpr Vector2f Scale(const Vector2f& a, const Vector2f& b)
{
    return Vector2f(a.x * b.x, a.y * b.y);
}
// v / |v| without a zero check.
inline Vector2f Normalize(const Vector2f& v)
{
    return v / Magnitude(v);
}
// t is not clamped: from (0, 0) to (4, 8), 0.25 gives (1, 2) and 2 extrapolates to (8, 16).
constexpr Vector2f Lerp(const Vector2f& a, const Vector2f& b, float t)
{
    return Vector2f((1.0f - t) * a.x + t * b.x, (1.0f - t) * a.y + t * b.y);
}
// With fmin, and fmax below, a NaN component gives way to the other vector's number.
inline Vector2f Min(const Vector2f& a, const Vector2f& b)
{
    return Vector2f(std::fmin(a.x, b.x), std::fmin(a.y, b.y));
}
inline Vector2f Max(const Vector2f& a, const Vector2f& b)
{
    return Vector2f(std::fmax(a.x, b.x), std::fmax(a.y, b.y));
}
// Tests the distance between the points, not each component, and squares epsilon to spare the
// root. The comparison is strict, so an epsilon of 0 rejects even equal vectors. Equal infinite
// vectors fail too, because their difference is NaN.
inline bool CompareApproximately(const Vector2f& a, const Vector2f& b, float epsilon = kEpsilon)
{
    return SqrMagnitude(a - b) < epsilon * epsilon;
}
