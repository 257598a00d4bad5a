// Float-to-integer and float-to-byte conversions. x86-64 does not saturate float-to-int
// conversions (out-of-range values and NaN give INT_MIN), so every conversion here clamps
// first and gives the saturated result the engine's original hardware gave.
#pragma once

#include <cmath>
#include <cstdint>

// Saturating truncation toward zero: NaN gives 0, values beyond the int range give its limits.
inline int32_t FloatToIntSaturated(float value)
{
    if (std::isnan(value))
        return 0;
    // 2147483648 is exactly representable; every float below it fits in an int32.
    if (value >= 2147483648.0f)
        return INT32_MAX;
    if (value <= -2147483648.0f)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

inline int32_t FloorfToInt(float value)
{
    return FloatToIntSaturated(std::floor(value));
}

inline int32_t CeilfToInt(float value)
{
    return FloatToIntSaturated(std::ceil(value));
}

// Rounds half away from zero.
inline int32_t RoundfToInt(float value)
{
    return FloatToIntSaturated(std::round(value));
}

// [0, 1] to [0, 255]: clamped, scaled and rounded; NaN gives 0.
inline uint8_t NormalizedToByte(float value)
{
    if (!(value > 0.0f))
        return 0;
    if (value >= 1.0f)
        return 255;
    return static_cast<uint8_t>(value * 255.0f + 0.5f);
}

inline float ByteToNormalized(uint8_t value)
{
    return static_cast<float>(value) / 255.0f;
}

inline bool IsFinite(float value)
{
    return std::isfinite(value);
}
