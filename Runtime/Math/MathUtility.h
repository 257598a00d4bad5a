// Scalar helpers shared by the math types: constants, clamping, interpolation and
// approximate comparison.
#pragma once

#include <cmath>

constexpr float kPI = 3.1415927f;
constexpr float kTwoPI = 6.2831855f;
constexpr float kHalfPI = 1.5707964f;
// Degree/radian factors used by the managed API.
constexpr float kDeg2Rad = 0.017453292f;
constexpr float kRad2Deg = 57.29578f;
// The general epsilon of the math functions.
constexpr float kEpsilon = 0.00001f;

template <typename T> constexpr T Clamp(T value, T minValue, T maxValue)
{
    return value < minValue ? minValue : (value > maxValue ? maxValue : value);
}

constexpr float Clamp01(float value)
{
    return Clamp(value, 0.0f, 1.0f);
}

// Unclamped linear interpolation (1 - t) a + t b.
constexpr float Lerp(float a, float b, float t)
{
    return (1.0f - t) * a + t * b;
}

constexpr float Sqr(float value)
{
    return value * value;
}

inline float Abs(float value)
{
    return std::fabs(value);
}

inline bool CompareApproximately(float a, float b, float epsilon = kEpsilon)
{
    return std::fabs(a - b) < epsilon;
}

inline float Deg2Rad(float degrees)
{
    return degrees * kDeg2Rad;
}

inline float Rad2Deg(float radians)
{
    return radians * kRad2Deg;
}

// Moves current towards target by at most maxDelta without overshooting.
inline float MoveTowards(float current, float target, float maxDelta)
{
    if (target > current)
        return current + std::fmin(maxDelta, target - current);
    return current - std::fmin(maxDelta, current - target);
}
