// ETC1 compression checked through the engine's own block decoder: blocks split across their
// columns or rows, smooth and noisy blocks, and levels smaller than a block.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>

#include "Runtime/Graphics/ImageReference.h"
#include "Runtime/Graphics/TextureDecompression.h"
#include "tools/DataBuilder/ETC1Encoder.h"

namespace
{
using Block = std::array<uint8_t, 64>;
using PixelFunction = std::function<std::array<int, 3>(int x, int y)>;

Block MakeBlock(const PixelFunction& colour)
{
    Block block{};
    for (int y = 0; y < 4; ++y)
    {
        for (int x = 0; x < 4; ++x)
        {
            const std::array<int, 3> c = colour(x, y);
            uint8_t* p = block.data() + (y * 4 + x) * 4;
            p[0] = uint8_t(c[0]);
            p[1] = uint8_t(c[1]);
            p[2] = uint8_t(c[2]);
            p[3] = 255;
        }
    }
    return block;
}

// The largest channel difference between the block and its encoding decoded again.
int RoundTripError(const Block& block)
{
    uint8_t encoded[ETC1Encoder::kBlockBytes];
    ETC1Encoder::EncodeBlock(block.data(), encoded);
    const uint32_t high =
        uint32_t(encoded[0]) << 24 | uint32_t(encoded[1]) << 16 | uint32_t(encoded[2]) << 8 | encoded[3];
    const uint32_t low =
        uint32_t(encoded[4]) << 24 | uint32_t(encoded[5]) << 16 | uint32_t(encoded[6]) << 8 | encoded[7];
    uint32_t decoded[16] = {};
    DecodeETC1Block(high, low, decoded, 4, 0, 0);
    int worst = 0;
    for (int i = 0; i < 16; ++i)
    {
        for (int c = 0; c < 3; ++c)
        {
            const int got = int((decoded[i] >> (8 * c)) & 0xFF);
            worst = std::max(worst, std::abs(got - int(block[size_t(i * 4 + c)])));
        }
    }
    return worst;
}
} // namespace

TEST(ETC1Encoder, BlocksDecodeCloseToTheirPixels)
{
    struct Case
    {
        const char* name;
        PixelFunction colour;
        int tolerance;
    };
    const Case cases[] = {
        {"solid",
         [](int, int) {
             return std::array<int, 3>{200, 120, 40};
         },
         4},
        // Far-apart halves need the individual mode; the split must follow the colours.
        {"left red, right blue",
         [](int x, int) {
             return x < 2 ? std::array<int, 3>{255, 0, 0} : std::array<int, 3>{0, 0, 255};
         },
         8},
        {"first rows green, last rows white",
         [](int, int y) {
             return y < 2 ? std::array<int, 3>{0, 255, 0} : std::array<int, 3>{255, 255, 255};
         },
         8},
        // Close halves use the differential mode.
        {"two close greys by rows",
         [](int, int y) {
             return y < 2 ? std::array<int, 3>{100, 100, 100} : std::array<int, 3>{116, 116, 116};
         },
         6},
        {"gradient",
         [](int x, int y) {
             return std::array<int, 3>{60 + 10 * x, 60 + 10 * y, 90};
         },
         16},
        {"sand noise",
         [](int x, int y) {
             const int n = (x * 37 + y * 91) % 23;
             return std::array<int, 3>{190 + n, 165 + n, 110 + n};
         },
         16},
    };
    for (const Case& test : cases)
        EXPECT_LE(RoundTripError(MakeBlock(test.colour)), test.tolerance) << test.name;
}

TEST(ETC1Encoder, ALevelSmallerThanABlockRepeatsItsPixels)
{
    // The 1 x 1 level of a mip chain: the whole block takes its colour, not an average with
    // whatever lies beyond the level.
    uint8_t pixel[4 + 4] = {30, 200, 90, 255};
    const ImageReference level(1, 1, 4, kTexFormatRGBA32, pixel);
    uint8_t encoded[ETC1Encoder::kBlockBytes] = {};
    ETC1Encoder::EncodeImage(level, encoded);
    uint32_t decoded[16] = {};
    DecompressTextureBlocks(kTexFormatETC_RGB4, 4, 4, encoded, sizeof(encoded), 4, 4, decoded);
    for (uint32_t p : decoded)
    {
        EXPECT_NEAR(int(p & 0xFF), 30, 8);
        EXPECT_NEAR(int((p >> 8) & 0xFF), 200, 8);
        EXPECT_NEAR(int((p >> 16) & 0xFF), 90, 8);
    }
}
