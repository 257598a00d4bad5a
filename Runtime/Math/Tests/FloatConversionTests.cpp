#include "Runtime/Math/FloatConversion.h"

#include <gtest/gtest.h>

#include <limits>

TEST(FloatConversion, ConversionsSaturateInsteadOfWrapping)
{
    struct Case
    {
        float value;
        int32_t truncated, floored, rounded;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {2.7f, 2, 2, 3},
        {-2.7f, -2, -3, -3},
        {2.5f, 2, 2, 3},
        {-0.5f, 0, -1, -1},
        {1e10f, INT32_MAX, INT32_MAX, INT32_MAX},
        {-1e10f, INT32_MIN, INT32_MIN, INT32_MIN},
        {2147483648.0f, INT32_MAX, INT32_MAX, INT32_MAX},
        {2147483520.0f, 2147483520, 2147483520, 2147483520}, // largest float below 2^31
        {-2147483648.0f, INT32_MIN, INT32_MIN, INT32_MIN},
        {inf, INT32_MAX, INT32_MAX, INT32_MAX},
        {-inf, INT32_MIN, INT32_MIN, INT32_MIN},
        {std::numeric_limits<float>::quiet_NaN(), 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(FloatToIntSaturated(c.value), c.truncated) << c.value;
        EXPECT_EQ(FloorfToInt(c.value), c.floored) << c.value;
        EXPECT_EQ(RoundfToInt(c.value), c.rounded) << c.value;
    }
    EXPECT_EQ(CeilfToInt(-2.7f), -2);
    EXPECT_EQ(CeilfToInt(1e20f), INT32_MAX);
}
