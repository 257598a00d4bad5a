// Mutated PNG and JPEG files through the decoders.
#include "Runtime/Graphics/ImageDecoding.h"
#include "Runtime/Graphics/JPEGCodec.h"
#include "Runtime/Graphics/PNGCodec.h"
#include "Runtime/Graphics/Tests/ImageDecodeTestTarget.h"
#include "Runtime/Graphics/Tests/ImageTestFiles.h"
#include "Runtime/Utilities/Tests/FuzzSettings.h"

#include <png.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <random>
#include <vector>

// Mutated PNG and JPEG files through the decoders: every load must end in a consistent
// texture (the decoded image or the placeholder) without reading or writing out of bounds,
// which the sanitizer build checks. Buffers are exact-size heap copies.
namespace
{
constexpr int kMutationsPerSeed = 2000;
// Small enough to keep mutated headers from asking for big textures, big enough for every seed.
constexpr int kTargetMaxSize = 64;

std::vector<std::vector<uint8_t>> PNGSeeds()
{
    std::vector<std::vector<uint8_t>> seeds;
    PNGTestImage rgb;
    rgb.width = 8;
    rgb.height = 8;
    rgb.colorType = PNG_COLOR_TYPE_RGB;
    for (int y = 0; y < 8; ++y)
    {
        std::vector<uint8_t> row;
        for (int x = 0; x < 24; ++x)
            row.push_back(static_cast<uint8_t>(x * 11 + y * 3));
        rgb.rows.push_back(row);
    }
    seeds.push_back(MakePNG(rgb));
    PNGTestImage palette;
    palette.width = 9;
    palette.height = 5;
    palette.colorType = PNG_COLOR_TYPE_PALETTE;
    palette.bitDepth = 2;
    palette.interlaced = true;
    palette.palette = {255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 9, 9};
    palette.transparency = {0, 128};
    for (int y = 0; y < 5; ++y)
        palette.rows.push_back({static_cast<uint8_t>(0x1B * (y + 1)), 0xE4, 0x40});
    seeds.push_back(MakePNG(palette));
    PNGTestImage gray;
    gray.width = 3;
    gray.height = 3;
    gray.colorType = PNG_COLOR_TYPE_GRAY_ALPHA;
    gray.bitDepth = 16;
    gray.gamma = 0.45455;
    for (int y = 0; y < 3; ++y)
        gray.rows.push_back(std::vector<uint8_t>(12, static_cast<uint8_t>(40 * y)));
    seeds.push_back(MakePNG(gray));
    return seeds;
}

std::vector<std::vector<uint8_t>> JPEGSeeds()
{
    std::vector<uint8_t> colour;
    for (int i = 0; i < 24 * 16; ++i)
        colour.insert(colour.end(),
                      {static_cast<uint8_t>(i * 7), static_cast<uint8_t>(i * 3), static_cast<uint8_t>(i)});
    std::vector<uint8_t> gray(13 * 7);
    for (size_t i = 0; i < gray.size(); ++i)
        gray[i] = static_cast<uint8_t>(i * 5);
    return {MakeJPEG(24, 16, 3, colour, 80), MakeJPEG(24, 16, 3, colour, 60, true), MakeJPEG(13, 7, 1, gray, 90)};
}

std::vector<uint8_t> Mutate(const std::vector<uint8_t>& seed, std::mt19937& random)
{
    std::vector<uint8_t> data = seed;
    const auto position = [&] { return data.empty() ? size_t{0} : static_cast<size_t>(random() % data.size()); };
    switch (random() % 5)
    {
    case 0: // a few bytes changed
        for (int i = 0, n = 1 + static_cast<int>(random() % 4); i < n && !data.empty(); ++i)
            data[position()] = static_cast<uint8_t>(random());
        break;
    case 1: // truncated
        data.resize(position());
        break;
    case 2: // extreme values over a window, as in size and length fields
    {
        const size_t at = position();
        const uint8_t value = (random() & 1) ? 0xFF : 0x00;
        for (size_t i = at; i < std::min(data.size(), at + 4); ++i)
            data[i] = value;
        break;
    }
    case 3: // bytes inserted
        data.insert(data.begin() + static_cast<ptrdiff_t>(position()), 1 + random() % 8,
                    static_cast<uint8_t>(random()));
        break;
    default: // a run removed
    {
        const size_t at = position();
        data.erase(data.begin() + static_cast<ptrdiff_t>(at),
                   data.begin() + static_cast<ptrdiff_t>(std::min(data.size(), at + 1 + random() % 16)));
        break;
    }
    }
    data.shrink_to_fit();
    return data;
}

void ExpectConsistent(const ImageDecodeTestTarget& target)
{
    const TextureFormat format = target.GetTextureFormat();
    ASSERT_TRUE(format == kTexFormatRGB24 || format == kTexFormatARGB32) << format;
    ASSERT_NE(target.GetImage().GetImageData(), nullptr);
    ASSERT_GT(target.GetDataWidth(), 0);
    ASSERT_LE(target.GetDataWidth(), kTargetMaxSize);
    ASSERT_LE(target.GetDataHeight(), kTargetMaxSize);
}

void FuzzSeeds(const std::vector<std::vector<uint8_t>>& seeds, uint32_t seedValue)
{
    SCOPED_TRACE(FuzzSettings::Describe());
    std::mt19937 random = FuzzSettings::Random(seedValue);
    const int mutations = FuzzSettings::Iterations(kMutationsPerSeed);
    for (const std::vector<uint8_t>& seed : seeds)
    {
        ImageDecodeTestTarget check;
        ASSERT_TRUE(LoadImageIntoTexture(check, seed.data(), seed.size(), false));
        ASSERT_FALSE(check.GetDataWidth() == 8 && check.GetDataHeight() == 8 &&
                     check.GetTextureFormat() == kTexFormatRGB24)
            << "the seed itself must decode";
        for (int i = 0; i < mutations; ++i)
        {
            const std::vector<uint8_t> data = Mutate(seed, random);
            ImageDecodeTestTarget target(kTargetMaxSize);
            // The placeholder fits the target, so every load reports success.
            ASSERT_TRUE(LoadImageIntoTexture(target, data.data(), data.size(), false)) << "mutation " << i;
            ExpectConsistent(target);
            // Both decoders directly as well, into a texture already sized by the load.
            DecodePNGIntoTexture(target, data.data(), data.size());
            DecodeJPEGIntoTexture(target, data.data(), data.size());
            ExpectConsistent(target);
        }
    }
}
} // namespace

TEST(ImageCodecFuzzTest, MutatedPNGFiles)
{
    FuzzSeeds(PNGSeeds(), 2024);
}

TEST(ImageCodecFuzzTest, MutatedJPEGFiles)
{
    FuzzSeeds(JPEGSeeds(), 4711);
}
