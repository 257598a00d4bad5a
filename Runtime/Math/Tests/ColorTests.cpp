#include "Runtime/Math/Color.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

TEST(Color, FloatToBytesClampsAndRounds)
{
    struct Case
    {
        float value;
        uint8_t expected;
    };
    const Case cases[] = {{0.0f, 0},
                          {1.0f, 255},
                          {0.5f, 128},
                          {0.2f, 51},
                          {1.0f / 255.0f, 1},
                          {-0.5f, 0},
                          {7.0f, 255},
                          {0.998f, 254},
                          {std::numeric_limits<float>::quiet_NaN(), 0},
                          {std::numeric_limits<float>::infinity(), 255}};
    for (const Case& c : cases)
    {
        ColorRGBA32 packed(ColorRGBAf(c.value, 0, 0, 1));
        EXPECT_EQ(packed.GetR(), c.expected) << c.value;
        EXPECT_EQ(packed.GetA(), 255);
    }
}

TEST(Color, BytesAreRGBAInMemoryOrder)
{
    ColorRGBA32 packed(ColorRGBAf(1.0f, 0.5f, 0.0f, 0.2f));
    uint8_t bytes[4];
    std::memcpy(bytes, &packed, sizeof(bytes));
    EXPECT_EQ(bytes[0], 255);
    EXPECT_EQ(bytes[1], 128);
    EXPECT_EQ(bytes[2], 0);
    EXPECT_EQ(bytes[3], 51);

    ColorRGBAf back(packed);
    EXPECT_FLOAT_EQ(back.r, 1.0f);
    EXPECT_FLOAT_EQ(back.g, 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(back.b, 0.0f);
    EXPECT_FLOAT_EQ(back.a, 0.2f);
    // Every byte survives a round trip through float.
    for (int i = 0; i < 256; ++i)
    {
        ColorRGBA32 original(static_cast<uint8_t>(i), 0, 0, 0);
        EXPECT_EQ(ColorRGBA32(ColorRGBAf(original)), original) << i;
    }
}
