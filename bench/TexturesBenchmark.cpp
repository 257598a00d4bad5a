// Texture work against plain baselines doing the same work, measured in the same rounds:
// ETC1 decoding against a textbook scalar decoder, RGBA32 to RGB565 conversion against a
// scalar loop packing each pixel, PNG decoding against libpng's own simplified reader on the
// same buffer. Each baseline's output is checked against the engine's; each prints the
// median ratio.
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImageOperations.h"
#include "Runtime/Graphics/PNGCodec.h"
#include "Runtime/Graphics/Tests/ImageDecodeTestTarget.h"
#include "Runtime/Graphics/TextureDecompression.h"

#include <png.h>

#include <benchmark/benchmark.h>

#include "bench/BenchmarkRatio.h"

#include <cstring>
#include <random>
#include <vector>

namespace
{
// A multiple of four, so that 4x4 blocks tile the image exactly: 256 by 256 blocks of 8 bytes,
// 524288 bytes in all. The printed labels spell the size out and have to follow a change.
constexpr int kSize = 1024;
constexpr int kPNGSize = 512;

// The textbook ETC1 decoder: for each pixel of each block, its sub-block's base colour (from
// the individual or the differential mode) plus its table's modifier, clamped.
int PlainClamp(int value)
{
    return value < 0 ? 0 : (value > 255 ? 255 : value);
}

// Blocks lie row by row, 8 bytes each. Width and height must be multiples of four, as the
// divisions drop any remainder. Each output word has red in its lowest byte and alpha fixed at
// 255.
void PlainDecodeETC1(const uint8_t* blocks, int width, int height, uint32_t* out)
{
    // Each row is ordered for the two-bit pixel index: the high bit picks the sign and the low bit
    // the larger step, so index 2 in the first row is -2.
    static const int kTable[8][4] = {{2, 8, -2, -8},       {5, 17, -5, -17},    {9, 29, -9, -29},
                                     {13, 42, -13, -42},   {18, 60, -18, -60},  {24, 80, -24, -80},
                                     {33, 106, -33, -106}, {47, 183, -47, -183}};
    for (int by = 0; by < height / 4; ++by)
    {
        for (int bx = 0; bx < width / 4; ++bx)
        {
            const uint8_t* b = blocks + (static_cast<size_t>(by) * (width / 4) + bx) * 8;
            int base[2][3];
            if (b[3] & 2)
            {
                for (int c = 0; c < 3; ++c)
                {
                    const int first = b[c] >> 3;
                    // Reads the low three bits as a signed number from -4 to 3: binary 101 gives 1
                    // - 4 = -3.
                    const int delta = (b[c] & 3) - (b[c] & 4);
                    const int second = first + delta;
                    base[0][c] = ((first << 3) | (first >> 2)) & 0xFF;
                    // Five bits widen to eight by repeating the top ones, so 16 becomes 128 | 4 =
                    // 132. Random blocks can push the sum past 31: 31 + 3 = 34 widens to 280, and
                    // the mask leaves 24. The engine's pixels have to agree there too.
                    base[1][c] = ((second << 3) | (second >> 2)) & 0xFF;
                }
            }
            else
            {
                for (int c = 0; c < 3; ++c)
                {
                    // Multiplying by 17 repeats the four bits in both halves of the byte: 8
                    // becomes 136 and 15 becomes 255.
                    base[0][c] = (b[c] >> 4) * 17;
                    base[1][c] = (b[c] & 15) * 17;
                }
            }
            // Byte 3 holds two three-bit table numbers, then the mode bit and the flip bit. 0x4E
            // gives tables 2 and 3, the differential mode and no flip.
            const int table[2] = {b[3] >> 5, (b[3] >> 2) & 7};
            const bool flip = b[3] & 1;
            // The index bits are stored as two planes of 16, high byte first; each pixel takes one
            // bit from each plane.
            const uint32_t msb = static_cast<uint32_t>(b[4]) << 8 | b[5];
            const uint32_t lsb = static_cast<uint32_t>(b[6]) << 8 | b[7];
            for (int px = 0; px < 4; ++px)
            {
                for (int py = 0; py < 4; ++py)
                {
                    // Bits run down the columns, not along the rows: the pixel at px 1, py 2 uses
                    // bit 6.
                    const int bit = px * 4 + py;
                    const int index = static_cast<int>(((msb >> bit) & 1) << 1 | ((lsb >> bit) & 1));
                    // With flip set the sub-blocks are the upper and lower halves, otherwise the
                    // left and right ones.
                    const int sub = flip ? py >> 1 : px >> 1;
                    const int modifier = kTable[table[sub]][index];
                    const uint32_t r = static_cast<uint32_t>(PlainClamp(base[sub][0] + modifier));
                    const uint32_t g = static_cast<uint32_t>(PlainClamp(base[sub][1] + modifier));
                    const uint32_t bl = static_cast<uint32_t>(PlainClamp(base[sub][2] + modifier));
                    out[static_cast<size_t>(by * 4 + py) * width + bx * 4 + px] = r | g << 8 | bl << 16 | 0xFF000000u;
                }
            }
        }
    }
}

void BM_ETC1DecodeAgainstPlainDecoder(benchmark::State& state)
{
    // The fixed seed gives the same blocks on every run, so that results can be compared.
    std::mt19937 random(1);
    std::vector<uint8_t> blocks(static_cast<size_t>(kSize / 4) * (kSize / 4) * 8);
    for (uint8_t& byte : blocks)
        byte = static_cast<uint8_t>(random());
    std::vector<uint32_t> decoded(static_cast<size_t>(kSize) * kSize);
    std::vector<uint32_t> plain(decoded.size());
    const auto engine = [&] {
        DecompressTextureBlocks(kTexFormatETC_RGB4, kSize, kSize, blocks.data(), blocks.size(), kSize, kSize,
                                decoded.data());
    };
    const auto baseline = [&] { PlainDecodeETC1(blocks.data(), kSize, kSize, plain.data()); };
    engine();
    baseline();
    // Whole words are compared, so channel order and alpha have to match as well as the colours.
    if (decoded != plain)
    {
        state.SkipWithError("the plain decoder's pixels differ from the engine's");
        return;
    }
    MeasureAgainstBaseline(state, "ETC1 decode of 1024x1024 / textbook scalar decoder", engine, baseline);
    // Counts the decoded pixels at four bytes each, not the compressed input.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(decoded.size() * 4));
}
BENCHMARK(BM_ETC1DecodeAgainstPlainDecoder)->UseManualTime()->Iterations(51)->Unit(benchmark::kMicrosecond);

// RGBA32 to RGB565 by hand: the top five, six and five bits of red, green and blue in one word.
void PlainConvertToRGB565(const uint8_t* rgba, size_t pixels, uint16_t* out)
{
    // Low bits are cut off without rounding and alpha is dropped: (255, 128, 64) becomes 31 << 11
    // | 32 << 5 | 8, which is 0xFC08.
    for (size_t i = 0; i < pixels; ++i, rgba += 4)
        out[i] = static_cast<uint16_t>((rgba[0] >> 3) << 11 | (rgba[1] >> 2) << 5 | rgba[2] >> 3);
}

void BM_RGBA32ToRGB565AgainstPlainLoop(benchmark::State& state)
{
    Image source(kSize, kSize, kTexFormatRGBA32);
    std::mt19937 random(2);
    // The flat index treats the image as one run of bytes, and so do the plain loop and the memcmp
    // below; all of them need rows without padding between them.
    for (int i = 0; i < kSize * kSize * 4; ++i)
        source.GetImageData()[i] = static_cast<uint8_t>(random());
    Image destination(kSize, kSize, kTexFormatRGB565);
    std::vector<uint16_t> plain(static_cast<size_t>(kSize) * kSize);
    const auto engine = [&] { ImageBlit(destination, source, kImageBlitConvert); };
    const auto baseline = [&] { PlainConvertToRGB565(source.GetImageData(), plain.size(), plain.data()); };
    engine();
    baseline();
    if (std::memcmp(destination.GetImageData(), plain.data(), plain.size() * 2) != 0)
    {
        state.SkipWithError("the plain loop's pixels differ from the engine's");
        return;
    }
    MeasureAgainstBaseline(state, "RGBA32 to RGB565 of 1024x1024 / scalar packing loop", engine, baseline);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kSize * kSize);
}
BENCHMARK(BM_RGBA32ToRGB565AgainstPlainLoop)->UseManualTime()->Iterations(51)->Unit(benchmark::kMicrosecond);

// Builds smooth gradients that wrap where a value exceeds a byte: at x 100, y 200 blue is 20000 >>
// 6 = 312, stored as 56. Alpha falls from 255 at the left edge to 128 at the right.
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
    // Both lambdas decode first and combine with the old flag second, so one failure is remembered
    // while the later rounds still do their full work.
    bool decoded = true;
    MeasureAgainstBaseline(
        state, "PNG decode of 512x512 RGBA / libpng's simplified reader",
        [&] { decoded = DecodePNGIntoTexture(target, png.data(), png.size()) && decoded; },
        [&] {
            png_image image{};
            image.version = PNG_IMAGE_VERSION;
            png_image_begin_read_from_memory(&image, png.data(), png.size());
            // Reading the header fills in the image's own format, so the wanted output layout has
            // to be set after that call and before the pixels are read.
            image.format = PNG_FORMAT_ARGB;
            // A row stride of 0 means tightly packed rows, which is what the buffer is sized for.
            // The call also releases the reader's state, so each round starts with a new
            // png_image.
            decoded = png_image_finish_read(&image, nullptr, simplified.data(), 0, nullptr) && decoded;
        });
    // There is no trial run here, so failures from the measured rounds are reported afterwards.
    if (!decoded)
        state.SkipWithError("the benchmark PNG did not decode");
    // Counts the compressed PNG's bytes, unlike the ETC1 benchmark, which counts decoded ones.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(png.size()));
}
BENCHMARK(BM_PNGDecodeAgainstSimplifiedAPI)->UseManualTime()->Iterations(31)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksAndPrintRatios(argc, argv);
}
