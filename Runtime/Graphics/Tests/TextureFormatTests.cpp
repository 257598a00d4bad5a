// Texture format tables, level sizes, mip chains and the bit helpers.
#include "Runtime/Graphics/TextureFormat.h"

#include <gtest/gtest.h>

// Checks the format queries, the size arithmetic of images and mip chains, the bit helpers and the
// colour conversions against tables of known results. The tests call free functions and colour
// constructors with plain values and share no fixture or device, so they do not depend on one
// another.
TEST(TextureFormatTest, ValidAndCompressedFormats)
{
    // The range runs past both ends and through the gap from 13 to 29, so a wrong bound on either
    // group of formats shows.
    for (int format = -2; format <= 40; ++format)
    {
        const TextureFormat f = static_cast<TextureFormat>(format);
        const bool valid = (format >= 1 && format <= 12) || (format >= 30 && format <= 34);
        const bool compressed = (format >= 10 && format <= 12) || (format >= 30 && format <= 34);
        EXPECT_EQ(IsValidTextureFormat(f), valid) << format;
        EXPECT_EQ(IsCompressedTextureFormat(f), compressed) << format;
    }
}

TEST(TextureFormatTest, BytesPerPixelAndRowBytes)
{
    // The index is the format's number. Format 0 is not valid, and 10 to 12 are block compressed
    // with no whole number of bytes per pixel, so they give 0.
    const int expected[13] = {0, 1, 2, 3, 4, 4, 16, 2, 3, 2, 0, 0, 0};
    for (int format = 0; format <= 12; ++format)
        EXPECT_EQ(GetBytesFromTextureFormat(static_cast<TextureFormat>(format)), expected[format]) << format;
    EXPECT_EQ(GetRowBytesFromWidthAndFormat(10, kTexFormatRGB24), 30);
    EXPECT_EQ(GetRowBytesFromWidthAndFormat(10, kTexFormatARGBFloat), 160);
}

TEST(TextureFormatTest, ImageSizes)
{
    struct Case
    {
        int width, height;
        TextureFormat format;
        int depth;
        uint32_t bytes;
    };
    // Block formats round small images up: 2 x 2 in DXT1 still takes one 8-byte block. In DXT3, 5
    // x 5 needs 2 x 2 blocks of 16 bytes, and depth 2 doubles 64 to 128. The RGB24 case has depth
    // 7 and still expects 3 * 5 * 3 = 45.
    const Case cases[] = {
        {2, 2, kTexFormatDXT1, 1, 8},        {1, 1, kTexFormatDXT5, 1, 16},         {4, 4, kTexFormatPVRTC_RGB4, 1, 32},
        {8, 8, kTexFormatPVRTC_RGB2, 1, 32}, {2, 2, kTexFormatETC_RGB4, 1, 8},      {5, 5, kTexFormatDXT3, 2, 128},
        {6, 6, kTexFormatETC_RGB4, 1, 18},   {16, 8, kTexFormatPVRTC_RGBA2, 1, 32}, {3, 5, kTexFormatRGB24, 7, 45},
        {4, 4, kTexFormatARGBFloat, 1, 256},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CalculateImageSize(c.width, c.height, c.format, c.depth), c.bytes)
            << c.width << "x" << c.height << " format " << c.format;
}

TEST(TextureFormatTest, MipChains)
{
    // The largest dimension, depth included, sets the count: 256 halves eight times to reach 1,
    // which makes nine levels. Odd sizes round down, so 5 goes 5, 2, 1.
    EXPECT_EQ(CalculateMipMapCount(256, 256, 1), 9);
    EXPECT_EQ(CalculateMipMapCount(256, 1, 1), 9);
    EXPECT_EQ(CalculateMipMapCount(1, 1, 1), 1);
    EXPECT_EQ(CalculateMipMapCount(5, 3, 1), 3);
    EXPECT_EQ(CalculateMipMapCount(4, 4, 32), 6);
    EXPECT_EQ(CalculateImageMipMapSize(4, 4, kTexFormatRGBA32), 64 + 16 + 4);
    // The levels 4 x 4, 2 x 2 and 1 x 1 take one 8-byte block each.
    EXPECT_EQ(CalculateImageMipMapSize(4, 4, kTexFormatDXT1), 24);
    // 5x3, 2x1, 1x1 in RGB24.
    EXPECT_EQ(CalculateMipMapOffset(5, 3, kTexFormatRGB24, 0), 0);
    // Level 0 takes 5 * 3 * 3 = 45 bytes, level 1 adds 2 * 1 * 3 = 6 and level 2 adds 3, for a
    // total of 54.
    EXPECT_EQ(CalculateMipMapOffset(5, 3, kTexFormatRGB24, 1), 45);
    EXPECT_EQ(CalculateMipMapOffset(5, 3, kTexFormatRGB24, 2), 51);
    EXPECT_EQ(CalculateImageMipMapSize(5, 3, kTexFormatRGB24), 54);
}

TEST(TextureFormatTest, BitHelpers)
{
    // Zero has no bit set and gives -1.
    const std::pair<uint32_t, int> highest[] = {{0, -1},          {1, 0},       {2, 1},        {3, 1},
                                                {8, 3},           {15, 3},      {16, 4},       {255, 7},
                                                {256, 8},         {0xFFFF, 15}, {0x10000, 16}, {0x80000000u, 31},
                                                {0xFFFFFFFFu, 31}};
    for (const auto& [n, bit] : highest)
        EXPECT_EQ(HighestBit(n), bit) << n;
    // Zero stays zero, and 0x80000000 is the largest power of two that 32 bits can hold.
    const std::pair<uint32_t, uint32_t> powers[] = {{0, 0},   {1, 1},    {3, 4},
                                                    {64, 64}, {65, 128}, {0x80000000u, 0x80000000u}};
    for (const auto& [n, power] : powers)
        EXPECT_EQ(NextPowerOfTwo(n), power) << n;
}

TEST(TextureFormatTest, ColorConversions)
{
    const ColorRGBAf color = ConvertRGBA32ToColor(ColorRGBA32(255, 0, 51, 128));
    EXPECT_EQ(color, ColorRGBAf(1.0f, 0.0f, 0.2f, 128.0f / 255.0f));
    // Colour to byte: clamped, scaled and rounded half up.
    EXPECT_EQ(ColorRGBA32(ColorRGBAf(-0.2f, 1.7f, 0.5f, 1.0f)), ColorRGBA32(0, 255, 128, 255));
}
