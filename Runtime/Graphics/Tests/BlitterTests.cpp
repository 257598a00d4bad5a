// The blitter: every format pair, scale modes, clears, flips, float refusals and the layout records.
#include "Runtime/BaseClasses/Tests/TestLogRecorder.h"
#include "Runtime/Graphics/Blitter/Blitter.h"
#include "Runtime/Graphics/Blitter/LuminanceTable.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImageOperations.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace
{
// Runs small byte buffers and images through the blitter and compares the resulting bytes with
// values worked out apart from it. In the pair test, EncodePixel writes the source, ImageBlit
// converts it, DecodePixel reads the result and ExpectedConversion predicts it; the other tests
// mostly state their bytes outright. Surfaces only point into the vectors, so a vector must
// outlive the call and keep its size. The recorded log tells a silent no-op from a refusal that
// reports a message.
class BlitterTest : public ::testing::Test
{
protected:
    // gtest builds a new fixture for each test, so messages add up within one test only; a count
    // taken late in a test covers all its earlier blits.
    TestLogRecorder log;
};

// Channel widths of the convertible texture formats (0 = no such channel).
struct ChannelBits
{
    // BitsOf fills these by position, so the order red, green, blue, alpha must stay: {5, 6, 5, 0}
    // is RGB565.
    int red, green, blue, alpha;
};

ChannelBits BitsOf(TextureFormat format)
{
    switch (format)
    {
    case kTexFormatAlpha8:
        return {0, 0, 0, 8};
    case kTexFormatARGB4444:
        return {4, 4, 4, 4};
    case kTexFormatRGB565:
        return {5, 6, 5, 0};
    case kTexFormatRGB24:
    case kTexFormatRGB24Alt:
        return {8, 8, 8, 0};
    // RGBA32 and ARGB32 land here. They differ in byte order, not in widths. Any format not listed
    // above would also be taken for 8888, so a new convertible format with other widths needs its
    // own case.
    default:
        return {8, 8, 8, 8};
    }
}

// A pixel as four 8-bit channels, each holding only its format's top bits.
using Channels = std::array<int, 4>;

// Clears the low bits and keeps the rest in place, without repeating top bits into the gap.
// TopBits(0xFF, 5) is 0xF8, not 0xFF.
int TopBits(int value, int bits)
{
    return bits == 0 ? 0 : value & (0xFF << (8 - bits)) & 0xFF;
}

// Writes one pixel byte by byte in memory order, so the result doesn't depend on the host's byte
// order. Channels that the format lacks are dropped.
void EncodePixel(TextureFormat format, const Channels& c, uint8_t* out)
{
    // Moves a channel's kept bits down to bit 0, ready for packing: 0xF8 with 5 bits becomes 0x1F.
    const auto top = [&](int channel, int bits) { return static_cast<uint32_t>(c[channel] >> (8 - bits)); };
    switch (format)
    {
    case kTexFormatAlpha8:
        out[0] = static_cast<uint8_t>(c[3]);
        break;
    // Alpha takes the top nibble and the low byte is stored first. Channels {0x10, 0x20, 0x30,
    // 0x40} pack to 0x4123 and are stored as 0x23, 0x41.
    case kTexFormatARGB4444: {
        const uint32_t word = top(3, 4) << 12 | top(0, 4) << 8 | top(1, 4) << 4 | top(2, 4);
        out[0] = static_cast<uint8_t>(word);
        out[1] = static_cast<uint8_t>(word >> 8);
        break;
    }
    case kTexFormatRGB565: {
        const uint32_t word = top(0, 5) << 11 | top(1, 6) << 5 | top(2, 5);
        out[0] = static_cast<uint8_t>(word);
        out[1] = static_cast<uint8_t>(word >> 8);
        break;
    }
    case kTexFormatRGB24:
    case kTexFormatRGB24Alt:
        out[0] = static_cast<uint8_t>(c[0]);
        out[1] = static_cast<uint8_t>(c[1]);
        out[2] = static_cast<uint8_t>(c[2]);
        break;
    case kTexFormatRGBA32:
        for (int i = 0; i < 4; ++i)
            out[i] = static_cast<uint8_t>(c[i]);
        break;
    // Alpha is the first byte in memory, the reverse of a little-endian 0xAARRGGBB word.
    default: // ARGB32
        out[0] = static_cast<uint8_t>(c[3]);
        out[1] = static_cast<uint8_t>(c[0]);
        out[2] = static_cast<uint8_t>(c[1]);
        out[3] = static_cast<uint8_t>(c[2]);
        break;
    }
}

// Inverse of EncodePixel for channels already cut to the format's widths. Values come back aligned
// to the top of a byte, as TopBits leaves them, and absent channels come back as 0, so whole
// arrays can be compared directly.
Channels DecodePixel(TextureFormat format, const uint8_t* in)
{
    const uint32_t word = static_cast<uint32_t>(in[0]) | static_cast<uint32_t>(in[1]) << 8;
    switch (format)
    {
    case kTexFormatAlpha8:
        return {0, 0, 0, in[0]};
    case kTexFormatARGB4444:
        return {static_cast<int>((word >> 8 & 0xF) << 4), static_cast<int>((word >> 4 & 0xF) << 4),
                static_cast<int>((word & 0xF) << 4), static_cast<int>((word >> 12 & 0xF) << 4)};
    // Shifts by 3, 2 and 3 put the fields back at the top of a byte: the word 0xFFFF decodes to
    // 0xF8, 0xFC, 0xF8.
    case kTexFormatRGB565:
        return {static_cast<int>((word >> 11 & 0x1F) << 3), static_cast<int>((word >> 5 & 0x3F) << 2),
                static_cast<int>((word & 0x1F) << 3), 0};
    case kTexFormatRGB24:
    case kTexFormatRGB24Alt:
        return {in[0], in[1], in[2], 0};
    case kTexFormatRGBA32:
        return {in[0], in[1], in[2], in[3]};
    default:
        return {in[1], in[2], in[3], in[0]};
    }
}

// What a conversion keeps: channels of both formats move by their top bits, colour missing
// in the source becomes 0, alpha missing in the source becomes opaque.
Channels ExpectedConversion(TextureFormat from, TextureFormat to, const Channels& c)
{
    const ChannelBits source = BitsOf(from);
    const ChannelBits destination = BitsOf(to);
    const int sourceBits[4] = {source.red, source.green, source.blue, source.alpha};
    const int destinationBits[4] = {destination.red, destination.green, destination.blue, destination.alpha};
    // Starts at zero because channels the destination lacks are skipped below, and DecodePixel
    // reports those as 0 too.
    Channels out{};
    for (int i = 0; i < 4; ++i)
    {
        if (destinationBits[i] == 0)
            continue;
        // RGB565 to ARGB4444 has no source alpha, so 0xFF is cut to four bits and 0xF0 is
        // expected. Alpha8 to RGB565 has no source colour, so all three colours are 0.
        const int value = sourceBits[i] != 0 ? c[i] : (i == 3 ? 0xFF : 0);
        out[i] = TopBits(value, destinationBits[i]);
    }
    return out;
}

// Each format serves as both source and destination, equal pairs included, which makes 49 pairs. A
// format added here must also be handled by BitsOf, EncodePixel and DecodePixel, whose defaults
// assume eight-bit channels.
const TextureFormat kConvertibleFormats[] = {kTexFormatAlpha8, kTexFormatARGB4444, kTexFormatRGB24,   kTexFormatRGBA32,
                                             kTexFormatARGB32, kTexFormatRGB565,   kTexFormatRGB24Alt};

std::string FormatName(TextureFormat format)
{
    return "format " + std::to_string(static_cast<int>(format));
}

// Describes tightly packed rows and takes no ownership. The vector must hold at least height rows
// of width pixels; it may hold more, and some tests view just its first row. Tests that need row
// padding, a null pointer or a hand-set row size construct BlitterSurface themselves.
BlitterSurface Surface(int width, int height, const PixelFormat& format, std::vector<uint8_t>& pixels)
{
    return BlitterSurface(width, height, width * format.GetBytesPerPixel(), format, pixels.data());
}

// Reads the index-th element of size bytes, at most 4. The zero start keeps the upper bytes clear
// when size is 2, and memcpy avoids unaligned access. Bytes are taken in host order, so the masks
// used with it assume a little-endian machine.
uint32_t ReadWord(const std::vector<uint8_t>& bytes, size_t index, int size)
{
    uint32_t value = 0;
    std::memcpy(&value, bytes.data() + index * size, size);
    return value;
}
} // namespace

// Every pair of convertible formats, there and back, through an image wide enough to use
// both the run and the per-pixel paths of the kernels.
TEST_F(BlitterTest, EveryFormatPairConvertsThereAndBack)
{
    // 37 is not a multiple of 2, 4, 8 or 16, so a kernel working in blocks of such a size has
    // pixels left over at the end of each row.
    constexpr int kWidth = 37;
    constexpr int kHeight = 3;
    // The fixed seed gives the same sequence on every run, so a failure repeats. The generator
    // lives outside the loops, so each pair gets fresh pixels.
    std::mt19937 random(12);
    for (TextureFormat from : kConvertibleFormats)
    {
        for (TextureFormat to : kConvertibleFormats)
        {
            const ChannelBits bits = BitsOf(from);
            std::vector<Channels> pixels(kWidth * kHeight);
            Image source(kWidth, kHeight, from);
            for (int i = 0; i < kWidth * kHeight; ++i)
            {
                // Elements of a braced list are evaluated left to right, which keeps the order of
                // the random draws, and thus the data, the same with every compiler.
                const Channels raw = {static_cast<int>(random() & 0xFF), static_cast<int>(random() & 0xFF),
                                      static_cast<int>(random() & 0xFF), static_cast<int>(random() & 0xFF)};
                // Cut to the source's widths first, so that pixels[i] is exactly what the source
                // image can store. Otherwise the expectation for a wider destination would include
                // bits the source never held.
                pixels[i] = {TopBits(raw[0], bits.red), TopBits(raw[1], bits.green), TopBits(raw[2], bits.blue),
                             TopBits(raw[3], bits.alpha)};
                // Goes through GetRowPtr rather than one running offset, so padded rows would work
                // as well. Pixel 40 is row 1, column 3.
                EncodePixel(from, pixels[i],
                            source.GetRowPtr(i / kWidth) + (i % kWidth) * GetBytesFromTextureFormat(from));
            }
            Image converted(kWidth, kHeight, to);
            Image back(kWidth, kHeight, from);
            ImageBlit(converted, source, kImageBlitConvert);
            // Converts the result, not the original, so losses from the first step carry into the
            // second.
            ImageBlit(back, converted, kImageBlitConvert);
            for (int i = 0; i < kWidth * kHeight; ++i)
            {
                const int x = i % kWidth;
                const int y = i / kWidth;
                const Channels there = ExpectedConversion(from, to, pixels[i]);
                // Stops at the first wrong pixel; one broken conversion could otherwise report all
                // 111 pixels of the image.
                ASSERT_EQ(DecodePixel(to, converted.GetRowPtr(y) + x * GetBytesFromTextureFormat(to)), there)
                    << FormatName(from) << " to " << FormatName(to) << " pixel " << i;
                // Predicted from the intermediate value. RGBA32 through Alpha8 and back keeps
                // alpha but returns colour 0, because Alpha8 stored none.
                ASSERT_EQ(DecodePixel(from, back.GetRowPtr(y) + x * GetBytesFromTextureFormat(from)),
                          ExpectedConversion(to, from, there))
                    << FormatName(to) << " back to " << FormatName(from) << " pixel " << i;
            }
        }
    }
    EXPECT_TRUE(log.GetMessages().empty());
}

// Uses literal bytes instead of the helpers, so a mistake that EncodePixel and DecodePixel share
// can't hide here.
TEST_F(BlitterTest, KnownConversions)
{
    std::vector<uint8_t> white565 = {0xFF, 0xFF};
    std::vector<uint8_t> rgba(4);
    Blitter::Blit(Surface(1, 1, GetPixelFormatForTextureFormat(kTexFormatRGBA32), rgba),
                  Surface(1, 1, GetPixelFormatForTextureFormat(kTexFormatRGB565), white565), 0);
    // Full 5-bit and 6-bit fields widen by shifting alone: 0x1F becomes 0xF8 and 0x3F becomes
    // 0xFC. The missing alpha becomes 0xFF.
    EXPECT_EQ(rgba, (std::vector<uint8_t>{0xF8, 0xFC, 0xF8, 0xFF}));

    std::vector<uint8_t> rgb = {0x11, 0x22, 0x33};
    std::vector<uint8_t> argb(4);
    Blitter::Blit(Surface(1, 1, GetPixelFormatForTextureFormat(kTexFormatARGB32), argb),
                  Surface(1, 1, GetPixelFormatForTextureFormat(kTexFormatRGB24), rgb), 0);
    EXPECT_EQ(argb, (std::vector<uint8_t>{0xFF, 0x11, 0x22, 0x33}));
}

TEST_F(BlitterTest, ConversionToIntensityUsesLuminanceWeights)
{
    const PixelFormat argb8888 = GetCanonicalPixelFormat(kLayoutARGB8888);
    const PixelFormat intensity = GetCanonicalPixelFormat(kLayoutIntensity8);
    // Colours are 0xAARRGGBB. Red, green and blue give 76 + 149 + 29 = 254, which is also the
    // value for white, so white does not reach 255. Opaque black gives 0, so alpha adds nothing.
    const std::pair<uint32_t, uint8_t> cases[] = {
        {0xFFFF0000u, 76}, {0xFF00FF00u, 149}, {0xFF0000FFu, 29}, {0xFFFFFFFFu, 254}, {0xFF000000u, 0}};
    for (const auto& [color, expected] : cases)
    {
        // Four equal pixels, so the expected value doesn't depend on which of them scaling picks.
        std::vector<uint8_t> source(4 * 4);
        for (int i = 0; i < 4; ++i)
            std::memcpy(source.data() + i * 4, &color, 4);
        // Mode 0 converts four pixels to four, while mode 1 shrinks four to two; both must apply
        // the same luminance conversion.
        for (int scaleMode : {0, 1})
        {
            // 0xAA is 170, which matches none of the expected values, so a pixel left unwritten
            // fails.
            std::vector<uint8_t> destination(scaleMode == 0 ? 4 : 2, 0xAA);
            const int width = scaleMode == 0 ? 4 : 2;
            Blitter::Blit(Surface(width, 1, intensity, destination), Surface(4, 1, argb8888, source), scaleMode);
            for (uint8_t value : destination)
                EXPECT_EQ(value, expected) << std::hex << color << " scale mode " << scaleMode;
        }
    }
    EXPECT_EQ(Luminance(255, 255, 255), 254u);
}

TEST_F(BlitterTest, ScaleModesOnEqualLayouts)
{
    const PixelFormat format = GetPixelFormatForTextureFormat(kTexFormatAlpha8);
    std::vector<uint8_t> source = {1, 2, 3, 4, 5, 6, 7, 8, 9}; // 3 x 3
    // Mode 0: only the common top-left rectangle; the rest is left alone.
    std::vector<uint8_t> larger(4 * 2, 0);
    // The common rectangle is 3 x 2. The third source row is not copied and the fourth destination
    // column keeps its 0.
    Blitter::Blit(Surface(4, 2, format, larger), Surface(3, 3, format, source), 0);
    EXPECT_EQ(larger, (std::vector<uint8_t>{1, 2, 3, 0, 4, 5, 6, 0}));
    // Mode 1: nearest scaling of the whole source (pixel centres: 3 -> 6 repeats each pixel).
    std::vector<uint8_t> doubled(6 * 1, 0);
    // Views only the first source row. Each step covers half a source pixel, so the centres fall
    // at 0.25, 0.75, 1.25 and so on, which select pixels 0, 0, 1, 1, 2, 2.
    Blitter::Blit(Surface(6, 1, format, doubled), Surface(3, 1, format, source), 1);
    EXPECT_EQ(doubled, (std::vector<uint8_t>{1, 1, 2, 2, 3, 3}));
    // Other values behave as 0.
    std::vector<uint8_t> other(2, 0);
    // The sizes differ on purpose: nearest scaling would sample at 0.75 and 2.25 and give 1 and 3,
    // while cropping gives 1 and 2.
    Blitter::Blit(Surface(2, 1, format, other), Surface(3, 1, format, source), 7);
    EXPECT_EQ(other, (std::vector<uint8_t>{1, 2}));
}

TEST_F(BlitterTest, ScalingStopsWhereFixedPointPositionsEnd)
{
    // 16.16 source positions address at most 65535 pixels: a wider source is not scaled.
    const PixelFormat format = GetPixelFormatForTextureFormat(kTexFormatAlpha8);
    // Every source pixel is 9, so any sampled position, filtered or not, yields 9 and only the
    // size limit decides the outcome.
    std::vector<uint8_t> wide(65536, 9);
    std::vector<uint8_t> destination(2, 0);
    // 65536 shifted left by 16 needs 33 bits and no longer fits a 32-bit position. The destination
    // must keep its zeros.
    Blitter::Blit(Surface(2, 1, format, destination), Surface(65536, 1, format, wide), 2);
    EXPECT_EQ(destination, (std::vector<uint8_t>{0, 0}));
    // One pixel narrower over the same buffer: 65535 shifted left by 16 is 0xFFFF0000, which still
    // fits.
    Blitter::Blit(Surface(2, 1, format, destination), Surface(65535, 1, format, wide), 2);
    EXPECT_EQ(destination, (std::vector<uint8_t>{9, 9}));
}

TEST_F(BlitterTest, BilinearHalvingAveragesPixelPairs)
{
    const PixelFormat format = GetPixelFormatForTextureFormat(kTexFormatRGBA32);
    std::vector<uint8_t> source(8 * 4);
    for (int i = 0; i < 8; ++i)
    {
        // Red rises while green falls, so swapped pixels or channels change the result. Values
        // stay between 0 and 200 and never wrap in a byte.
        source[i * 4 + 0] = static_cast<uint8_t>(i * 20);
        source[i * 4 + 1] = static_cast<uint8_t>(200 - i * 20);
        source[i * 4 + 2] = static_cast<uint8_t>(i * 10 + 1);
        source[i * 4 + 3] = 255;
    }
    std::vector<uint8_t> destination(4 * 4);
    // Eight pixels to four puts each sample midway between two neighbours: red of pixel 0 is (0 +
    // 20) / 2 = 10, and of pixel 3 (120 + 140) / 2 = 130.
    Blitter::Blit(Surface(4, 1, format, destination), Surface(8, 1, format, source), 2);
    for (int i = 0; i < 4; ++i)
    {
        // Step 2.0 from 0.5: the average of pixels 2i and 2i+1, rounded down.
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(destination[i * 4 + c], (source[(2 * i) * 4 + c] + source[(2 * i + 1) * 4 + c]) / 2)
                << "pixel " << i << " channel " << c;
    }
}

TEST_F(BlitterTest, BilinearEnlargingHitsTheLastSourcePixelExactly)
{
    // Two pixels to three: samples at 0, 0.5 and 1.0. Exact-size buffers: a read past the
    // last column or row is caught by the address sanitizer.
    const PixelFormat format = GetPixelFormatForTextureFormat(kTexFormatRGB24);
    std::vector<uint8_t> source = {0,  100, 200, 100, 200, 0,    // row 0
                                   50, 50,  50,  250, 250, 250}; // row 1
    std::vector<uint8_t> destination(3 * 3 * 3);
    Blitter::Blit(Surface(3, 3, format, destination), Surface(2, 2, format, source), 2);
    // The centre pixel mixes all four source pixels. Halfway along, row 0 gives 50, 150, 100 and
    // row 1 gives 150, 150, 150; halfway between those is 100, 150, 125. The corners are the
    // source pixels unchanged.
    const std::vector<uint8_t> expected = {
        0,  100, 200, 50,  150, 100, 100, 200, 0,   // y 0: the first source row
        25, 75,  125, 100, 150, 125, 175, 225, 125, // y 0.5: halfway between the rows
        50, 50,  50,  150, 150, 150, 250, 250, 250, // y 1: the last source row, no row below it read
    };
    EXPECT_EQ(destination, expected);
}

TEST_F(BlitterTest, DifferentLayoutsScaleByNearestPixelEvenInBilinearMode)
{
    std::vector<uint8_t> source = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120}; // 4 RGB24 pixels
    std::vector<uint8_t> destination(2 * 4);
    // Filtering would have averaged pixels 0 and 1 to a red of 25; the expected 40 is pixel 1
    // itself. Alpha is 255 because RGB24 has none.
    Blitter::Blit(Surface(2, 1, GetPixelFormatForTextureFormat(kTexFormatRGBA32), destination),
                  Surface(4, 1, GetPixelFormatForTextureFormat(kTexFormatRGB24), source), 2);
    // Step 2, start 1: source pixels 1 and 3, unfiltered.
    EXPECT_EQ(destination, (std::vector<uint8_t>{40, 50, 60, 255, 100, 110, 120, 255}));
}

TEST_F(BlitterTest, FloatLayoutsAreOnlyCopied)
{
    const PixelFormat floats = GetPixelFormatForTextureFormat(kTexFormatARGBFloat);
    // A float pixel takes 16 bytes, four channels of 32 bits.
    std::vector<uint8_t> source(2 * 2 * 16);
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = static_cast<uint8_t>(i);
    std::vector<uint8_t> copy(source.size(), 0);
    // Equal size and equal layout make this a plain copy, which is allowed even in bilinear mode
    // and logs nothing.
    Blitter::Blit(Surface(2, 2, floats, copy), Surface(2, 2, floats, source), 2);
    EXPECT_EQ(copy, source);
    EXPECT_TRUE(log.GetMessages().empty());

    std::vector<uint8_t> smaller(16, 0);
    // Same layout but another size would need scaling, so it is refused and the destination stays
    // as it was.
    Blitter::Blit(Surface(1, 1, floats, smaller), Surface(2, 2, floats, source), 2);
    EXPECT_EQ(smaller, std::vector<uint8_t>(16, 0));
    std::vector<uint8_t> rgba(4 * 4, 0);
    // Same size but another layout would need a conversion, which is refused with the same
    // message.
    Blitter::Blit(Surface(2, 2, GetPixelFormatForTextureFormat(kTexFormatRGBA32), rgba), Surface(2, 2, floats, source),
                  0);
    EXPECT_EQ(rgba, std::vector<uint8_t>(16, 0));
    // One message for each of the two refusals; the successful copy added none.
    EXPECT_EQ(log.GetMessages(),
              (std::vector<std::string>{"Float blitting is not supported in the standalone player",
                                        "Float blitting is not supported in the standalone player"}));
    // Flags 3 select colour and alpha, yet the earlier copy must survive, since float images are
    // refused here too.
    Blitter::Clear(Surface(2, 2, floats, copy), 0xFFFFFFFFu, 3);
    EXPECT_EQ(copy, source);
    EXPECT_EQ(log.GetMessages().back(), "Clearing float images not supported in player");
}

TEST_F(BlitterTest, UnknownFormatsCopyNothingAndConvertNothing)
{
    // Alpha16 and the compressed formats have no layout (all words 0).
    const PixelFormat none = GetPixelFormatForTextureFormat(kTexFormatAlpha16);
    EXPECT_EQ(none, PixelFormat());
    EXPECT_EQ(GetPixelFormatForTextureFormat(kTexFormatETC_RGB4), PixelFormat());
    std::vector<uint8_t> source = {1, 2, 3, 4};
    std::vector<uint8_t> destination(4, 0);
    // Two surfaces of the same empty format are not an error: nothing is copied and nothing is
    // logged. The row size of 4 is given by hand because the format has no pixel size to derive it
    // from.
    Blitter::Blit(BlitterSurface(2, 1, 4, none, destination.data()), BlitterSurface(2, 1, 4, none, source.data()), 0);
    EXPECT_EQ(destination, std::vector<uint8_t>(4, 0));
    EXPECT_TRUE(log.GetMessages().empty());
    // With a real destination layout a conversion would be needed. Nothing is written, but this
    // time a message is logged.
    Blitter::Blit(Surface(1, 1, GetPixelFormatForTextureFormat(kTexFormatRGBA32), destination),
                  BlitterSurface(2, 1, 4, none, source.data()), 0);
    EXPECT_EQ(destination, std::vector<uint8_t>(4, 0));
    EXPECT_EQ(log.GetMessages().size(), 1u);
}

TEST_F(BlitterTest, EmptySurfacesDoNothing)
{
    const PixelFormat format = GetPixelFormatForTextureFormat(kTexFormatRGBA32);
    std::vector<uint8_t> pixels(16, 7);
    Blitter::Blit(Surface(0, 1, format, pixels), Surface(2, 2, format, pixels), 0);
    // A null pixel pointer counts as empty even though the size is 2 x 2.
    Blitter::Blit(BlitterSurface(2, 2, 8, format, nullptr), Surface(2, 2, format, pixels), 1);
    // Colour 0 with both flags set would turn the sevens into zeros if the zero height were
    // overlooked.
    Blitter::Clear(Surface(2, 0, format, pixels), 0, 3);
    Blitter::FlipVertical(Surface(0, 2, format, pixels));
    EXPECT_EQ(pixels, std::vector<uint8_t>(16, 7));
    EXPECT_TRUE(log.GetMessages().empty());
}

TEST_F(BlitterTest, ClearWritesTheSelectedChannels)
{
    const PixelFormat rgba = GetPixelFormatForTextureFormat(kTexFormatRGBA32);
    std::vector<uint8_t> pixels = {1, 2, 3, 4, 5, 6, 7, 8};
    // The colour is 0xAARRGGBB. Flag 1 selects colour and flag 2 alpha; with neither, nothing is
    // written.
    Blitter::Clear(Surface(2, 1, rgba, pixels), 0x80112233u, 0);
    EXPECT_EQ(pixels, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    // The alpha bytes 4 and 8 must survive a colour-only clear.
    Blitter::Clear(Surface(2, 1, rgba, pixels), 0x80112233u, 1);
    EXPECT_EQ(pixels, (std::vector<uint8_t>{0x11, 0x22, 0x33, 4, 0x11, 0x22, 0x33, 8}));
    // Uses a new colour, so any colour byte written by mistake would show against the previous
    // clear.
    Blitter::Clear(Surface(2, 1, rgba, pixels), 0x80445566u, 2);
    EXPECT_EQ(pixels, (std::vector<uint8_t>{0x11, 0x22, 0x33, 0x80, 0x11, 0x22, 0x33, 0x80}));

    // No alpha to write: flags 2 leaves an RGB565 image alone; flags 3 writes the colour.
    const PixelFormat rgb565 = GetPixelFormatForTextureFormat(kTexFormatRGB565);
    std::vector<uint8_t> words = {0x34, 0x12};
    Blitter::Clear(Surface(1, 1, rgb565, words), 0xFFFFFFFFu, 2);
    EXPECT_EQ(words, (std::vector<uint8_t>{0x34, 0x12}));
    // Bits above the lowest two change nothing. Full red packs to 0x1F << 11 = 0xF800, stored low
    // byte first as 0x00, 0xF8.
    Blitter::Clear(Surface(1, 1, rgb565, words), 0x00FF0000u, 3 | 0xF0);
    EXPECT_EQ(words, (std::vector<uint8_t>{0x00, 0xF8}));

    // Alpha8 has an alpha channel but no intensity.
    const PixelFormat alpha8 = GetPixelFormatForTextureFormat(kTexFormatAlpha8);
    std::vector<uint8_t> alphas = {1, 2, 3};
    Blitter::Clear(Surface(3, 1, alpha8, alphas), 0x80FFFFFFu, 1);
    EXPECT_EQ(alphas, (std::vector<uint8_t>{1, 2, 3}));
    Blitter::Clear(Surface(3, 1, alpha8, alphas), 0x80FFFFFFu, 2);
    EXPECT_EQ(alphas, (std::vector<uint8_t>{0x80, 0x80, 0x80}));

    // An intensity layout clears to the colour's luminance.
    const PixelFormat intensity = GetCanonicalPixelFormat(kLayoutIntensity8);
    std::vector<uint8_t> gray = {9, 9};
    // White gives 254 rather than 255, the same weights as in conversion to intensity.
    Blitter::Clear(Surface(2, 1, intensity, gray), 0xFFFFFFFFu, 1);
    EXPECT_EQ(gray, (std::vector<uint8_t>{254, 254}));
}

TEST_F(BlitterTest, ClearKeepsUnselectedBitsAcrossLongRows)
{
    const PixelFormat argb4444 = GetPixelFormatForTextureFormat(kTexFormatARGB4444);
    // 35 pixels of two bytes: an odd count, so a clear that writes pixels in pairs still has one
    // left over.
    std::vector<uint8_t> pixels(2 * 35);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<uint8_t>(i * 7);
    const std::vector<uint8_t> before = pixels;
    // Alpha 0xA0 becomes the top nibble 0xA, and the twelve colour bits must stay. Pixel 1 starts
    // as bytes 14 and 21, the word 0x150E, and ends as 0xA50E.
    Blitter::Clear(Surface(35, 1, argb4444, pixels), 0xA0000000u, 2);
    for (size_t i = 0; i < 35; ++i)
        EXPECT_EQ(ReadWord(pixels, i, 2), (ReadWord(before, i, 2) & 0x0FFF) | 0xA000) << i;
}

TEST_F(BlitterTest, FlipVerticalExchangesRows)
{
    const PixelFormat rgb = GetPixelFormatForTextureFormat(kTexFormatRGB24);
    std::vector<uint8_t> one = {1, 2, 3, 4, 5, 6};
    // A single row has no partner and stays as it is, as does the middle row of three below.
    Blitter::FlipVertical(Surface(2, 1, rgb, one));
    EXPECT_EQ(one, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
    std::vector<uint8_t> three = {1, 1, 1, 2, 2, 2, 3, 3, 3};
    Blitter::FlipVertical(Surface(1, 3, rgb, three));
    EXPECT_EQ(three, (std::vector<uint8_t>{3, 3, 3, 2, 2, 2, 1, 1, 1}));
    // Padding beyond the pixels of a row stays in place.
    std::vector<uint8_t> padded = {1, 2, 3, 0xEE, 4, 5, 6, 0xDD};
    // The row size is 4 but a pixel is 3 bytes, so 0xEE and 0xDD are padding. Swapping whole rows
    // would move them.
    Blitter::FlipVertical(BlitterSurface(1, 2, 4, rgb, padded.data()));
    EXPECT_EQ(padded, (std::vector<uint8_t>{4, 5, 6, 0xEE, 1, 2, 3, 0xDD}));
    // Float rows flip as well.
    std::vector<uint8_t> floats(32);
    for (size_t i = 0; i < floats.size(); ++i)
        floats[i] = static_cast<uint8_t>(i);
    Blitter::FlipVertical(BlitterSurface(1, 2, 16, GetPixelFormatForTextureFormat(kTexFormatARGBFloat), floats.data()));
    // The second row began with byte 16, so the two first bytes show that the rows changed places.
    EXPECT_EQ(floats[0], 16);
    EXPECT_EQ(floats[16], 0);
}

TEST_F(BlitterTest, PixelFormatWords)
{
    const PixelFormat rgb565 = GetPixelFormatForTextureFormat(kTexFormatRGB565);
    // The low part of the type is the number of bits in a pixel, combined with flags for the kind
    // of layout.
    EXPECT_EQ(rgb565.GetType(), 16u | kPixelFormatMask | kPixelFormatInteger);
    // Sizes and top bits: blue, green, red, alpha from the lowest byte.
    EXPECT_EQ(rgb565.GetChannelSizes(), 0x00050605u);
    // The highest bit of blue is 4, of green 10 and of red 15; absent alpha has 0xFF here and a
    // size of 0.
    EXPECT_EQ(rgb565.GetChannelTopBits(), 0xFF0F0A04u);
    const PixelFormat alpha8 = GetPixelFormatForTextureFormat(kTexFormatAlpha8);
    EXPECT_EQ(alpha8.GetType(), 8u | kPixelFormatIntensity | kPixelFormatInteger);
    EXPECT_EQ(alpha8.GetChannelSizes(), 0x08000000u);
    // Alpha's top bit is 7. Red and green hold 0 and blue 0xFF although all three have size 0, so
    // the size word, not this one, tells whether a channel exists.
    EXPECT_EQ(alpha8.GetChannelTopBits(), 0x070000FFu);
    EXPECT_EQ(GetPixelFormatForTextureFormat(kTexFormatARGBFloat).GetType(),
              128u | kPixelFormatMask | kPixelFormatFloat32);
    EXPECT_EQ(GetPixelFormatForTextureFormat(kTexFormatRGB24), GetPixelFormatForTextureFormat(kTexFormatRGB24Alt));
    // Texture formats that are canonical layouts, and those that are not.
    EXPECT_EQ(FindCanonicalLayout(rgb565), kLayoutRGB565);
    EXPECT_EQ(FindCanonicalLayout(GetPixelFormatForTextureFormat(kTexFormatARGB4444)), kLayoutARGB4444);
    // Alpha comes first in memory and so lies in the low byte of a little-endian word, whereas the
    // canonical ARGB8888 has it in the high byte.
    EXPECT_EQ(FindCanonicalLayout(GetPixelFormatForTextureFormat(kTexFormatARGB32)), kLayoutNotCanonical);
    EXPECT_EQ(FindCanonicalLayout(GetPixelFormatForTextureFormat(kTexFormatRGB24)), kLayoutNotCanonical);
}

TEST_F(BlitterTest, ChannelDescriptors)
{
    struct Case
    {
        uint32_t source, destination;
        ChannelDescriptor expected;
    };
    // A shift lines up the top bits of the two masks, and the mask is what remains inside the
    // destination. For 0xF800 to 0xFF the top bits are 15 and 7, so the shift is right 8 and the
    // mask 0xF8. An empty mask on either side gives all zeros.
    const Case fromMasks[] = {
        {0xF800, 0x0000FF, {0, 8, 0xF8}},   // 5 bits down to the top of a byte
        {0x0000FF, 0x07E0, {3, 0, 0x07E0}}, // top bits 7 and 10: left 3
        {0xF000, 0xFF000000u, {16, 0, 0xF0000000u}},
        {0, 0xFF, {0, 0, 0}},
        {0xFF, 0, {0, 0, 0}},
    };
    for (const Case& c : fromMasks)
    {
        const ChannelDescriptor d = ChannelDescriptor::FromMasks(c.source, c.destination);
        EXPECT_EQ(d.leftShift, c.expected.leftShift) << std::hex << c.source;
        EXPECT_EQ(d.rightShift, c.expected.rightShift) << std::hex << c.source;
        EXPECT_EQ(d.mask, c.expected.mask) << std::hex << c.source;
    }
    const ChannelDescriptor none = ChannelDescriptor::ToEightBits(0);
    // An absent channel is marked by a shift of 32 here, unlike the zeros from FromMasks, and
    // Apply must then give 0 for any input.
    EXPECT_EQ(none.rightShift, 32u);
    EXPECT_EQ(none.Apply(0xFFFFFFFFu), 0u);
    const ChannelDescriptor green6 = ChannelDescriptor::ToEightBits(0x07E0);
    EXPECT_EQ(green6.rightShift, 3u);
    // Top bit 10 moves to 7, so 0x07E0 >> 3 is 0xFC, and the way back restores 0x07E0.
    EXPECT_EQ(green6.ToEightBitValue(0x07E0), 0xFCu);
    EXPECT_EQ(green6.FromEightBitValue(0xFC), 0x07E0u);
    const ChannelDescriptor blue4 = ChannelDescriptor::ToEightBits(0x000F);
    EXPECT_EQ(blue4.leftShift, 4u);
    EXPECT_EQ(blue4.ToEightBitValue(0x000A), 0xA0u);
    // Going back to four bits drops the low nibble: 0xAF becomes 0xA, without rounding up.
    EXPECT_EQ(blue4.FromEightBitValue(0xAF), 0x000Au);
}
