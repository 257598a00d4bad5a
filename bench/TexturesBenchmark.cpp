// Texture work against raw baselines measured in the same iterations: ETC1 decoding and
// RGBA32 to RGB565 conversion against a memcpy of the bytes they write, PNG decoding
// against libpng's own simplified reader on the same buffer. Each reports "ratio".
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImageOperations.h"
#include "Runtime/Graphics/PNGCodec.h"
#include "Runtime/Graphics/Tests/ImageDecodeTestTarget.h"
#include "Runtime/Graphics/TextureDecompression.h"

#include <png.h>

#include <benchmark/benchmark.h>

#include "bench/BenchmarkRatio.h"

#include <chrono>
#include <cstring>
#include <random>
#include <vector>

namespace
{
constexpr int kSize = 1024;
constexpr int kPNGSize = 512;


void BM_ETC1DecodeAgainstMemcpy(benchmark::State& state)
{
    std::mt19937 random(1);
    std::vector<uint8_t> blocks(static_cast<size_t>(kSize / 4) * (kSize / 4) * 8);
    for (uint8_t& byte : blocks)
        byte = static_cast<uint8_t>(random());
    std::vector<uint32_t> decoded(static_cast<size_t>(kSize) * kSize);
    std::vector<uint32_t> copySource(decoded.size(), 7);
    std::vector<uint32_t> copy(decoded.size());
    MeasureAgainstBaseline(
        state,
        [&] {
            DecompressTextureBlocks(kTexFormatETC_RGB4, kSize, kSize, blocks.data(), blocks.size(), kSize, kSize,
                                    decoded.data());
        },
        [&] { std::memcpy(copy.data(), copySource.data(), copy.size() * sizeof(uint32_t)); });
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(decoded.size() * 4));
}
BENCHMARK(BM_ETC1DecodeAgainstMemcpy)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_RGBA32ToRGB565AgainstMemcpy(benchmark::State& state)
{
    Image source(kSize, kSize, kTexFormatRGBA32);
    std::mt19937 random(2);
    for (int i = 0; i < kSize * kSize * 4; ++i)
        source.GetImageData()[i] = static_cast<uint8_t>(random());
    Image destination(kSize, kSize, kTexFormatRGB565);
    std::vector<uint8_t> copySource(static_cast<size_t>(kSize) * kSize * 2, 7);
    std::vector<uint8_t> copy(copySource.size());
    MeasureAgainstBaseline(
        state, [&] { ImageBlit(destination, source, kImageBlitConvert); },
        [&] { std::memcpy(copy.data(), copySource.data(), copy.size()); });
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kSize * kSize);
}
BENCHMARK(BM_RGBA32ToRGB565AgainstMemcpy)->UseManualTime()->Unit(benchmark::kMicrosecond);

std::vector<uint8_t> MakeBenchmarkPNG()
{
    Image image(kPNGSize, kPNGSize, kTexFormatRGBA32);
    for (int y = 0; y < kPNGSize; ++y)
    {
        uint8_t* row = image.GetRowPtr(y);
        for (int x = 0; x < kPNGSize; ++x)
        {
            row[x * 4 + 0] = static_cast<uint8_t>(x);
            row[x * 4 + 1] = static_cast<uint8_t>(y);
            row[x * 4 + 2] = static_cast<uint8_t>((x * y) >> 6);
            row[x * 4 + 3] = static_cast<uint8_t>(255 - x / 4);
        }
    }
    std::vector<uint8_t> png;
    EncodePNG(image, png);
    return png;
}

void BM_PNGDecodeAgainstSimplifiedAPI(benchmark::State& state)
{
    const std::vector<uint8_t> png = MakeBenchmarkPNG();
    ImageDecodeTestTarget target;
    std::vector<uint8_t> simplified(static_cast<size_t>(kPNGSize) * kPNGSize * 4);
    bool decoded = true;
    MeasureAgainstBaseline(
        state, [&] { decoded = DecodePNGIntoTexture(target, png.data(), png.size()) && decoded; },
        [&] {
            png_image image{};
            image.version = PNG_IMAGE_VERSION;
            png_image_begin_read_from_memory(&image, png.data(), png.size());
            image.format = PNG_FORMAT_ARGB;
            decoded = png_image_finish_read(&image, nullptr, simplified.data(), 0, nullptr) && decoded;
        });
    if (!decoded)
        state.SkipWithError("the benchmark PNG did not decode");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(png.size()));
}
BENCHMARK(BM_PNGDecodeAgainstSimplifiedAPI)->UseManualTime()->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
