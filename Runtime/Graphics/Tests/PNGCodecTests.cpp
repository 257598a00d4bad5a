// PNG decoding of every colour type, encode-decode round trips, and refusal of broken or huge files.
#include "Runtime/BaseClasses/Tests/TestLogRecorder.h"
#include "Runtime/Graphics/ImageOperations.h"
#include "Runtime/Graphics/PNGCodec.h"
#include "Runtime/Graphics/Tests/ImageDecodeTestTarget.h"
#include "Runtime/Graphics/Tests/ImageTestFiles.h"

#include <png.h>

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace
{
// Builds small PNG files in memory, decodes them into a test target and compares the pixels byte
// for byte, then puts the encoder's output through the same decoder or through libpng itself.
// Expected pixels are written as A, R, G, B with the top row first, so decoded images pass through
// TopDownBytes, which undoes the bottom-up storage. The refusal tests read the target's initCount
// to tell whether a file was turned away before or after the texture was sized. The fixture's log
// recorder tells quiet failures from those that report an error.
class PNGCodecTest : public ::testing::Test
{
protected:
    TestLogRecorder log;
};

// The decoded image as bytes, top row of the picture first (the image stores it last).
std::vector<uint8_t> TopDownBytes(const ImageReference& image)
{
    std::vector<uint8_t> bytes;
    const int rowBytes = GetRowBytesFromWidthAndFormat(image.GetWidth(), image.GetFormat());
    // Counts down because row 0 is the bottom of the picture: a height of 3 is copied as rows 2,
    // 1, 0. Taking rowBytes from each row pointer keeps any padding between rows out of the
    // result.
    for (int y = image.GetHeight() - 1; y >= 0; --y)
        bytes.insert(bytes.end(), image.GetRowPtr(y), image.GetRowPtr(y) + rowBytes);
    return bytes;
}

PNGTestImage Rows(int width, int height, int colorType, int bitDepth, std::vector<std::vector<uint8_t>> rows)
{
    // Palette, transparency, gamma and interlacing keep their defaults here; a test that needs
    // them sets the fields on the returned image.
    PNGTestImage image;
    image.width = width;
    image.height = height;
    image.colorType = colorType;
    image.bitDepth = bitDepth;
    image.rows = std::move(rows);
    return image;
}

std::vector<uint8_t> DecodeToTopDownARGB(const std::vector<uint8_t>& png)
{
    ImageDecodeTestTarget target;
    // A failed decode gives an empty vector, which can't equal the non-empty bytes the callers
    // expect, so the failure shows up in their comparison.
    if (!DecodePNGIntoTexture(target, png.data(), png.size()))
        return {};
    EXPECT_EQ(target.GetTextureFormat(), kTexFormatARGB32);
    return TopDownBytes(target.GetImage());
}
} // namespace

TEST_F(PNGCodecTest, OneRedPixel)
{
    const std::vector<uint8_t> png = MakePNG(Rows(1, 1, PNG_COLOR_TYPE_RGB, 8, {{255, 0, 0}}));
    ImageDecodeTestTarget target;
    // Set before decoding, so that the check below shows the mip map setting surviving the sizing
    // of the texture.
    target.SetMipMap(true);
    ASSERT_TRUE(DecodePNGIntoTexture(target, png.data(), png.size()));
    EXPECT_EQ(target.GetDataWidth(), 1);
    EXPECT_EQ(target.GetTextureFormat(), kTexFormatARGB32);
    EXPECT_TRUE(target.HasMipMap());
    // The file has no alpha channel, so alpha is filled in as 255 ahead of red.
    EXPECT_EQ(TopDownBytes(target.GetImage()), (std::vector<uint8_t>{255, 255, 0, 0}));
    // Decoding again into a texture of the right size and format does not resize it.
    ASSERT_TRUE(DecodePNGIntoTexture(target, png.data(), png.size()));
    EXPECT_EQ(target.initCount, 1);
}

// Every colour type and depth arrives as 8-bit A, R, G, B with the top row last.
TEST_F(PNGCodecTest, ColorTypesBecomeARGB32)
{
    struct Case
    {
        const char* name;
        PNGTestImage image;
        std::vector<uint8_t> expected; // top row first
    };
    // Indices are packed from the high bits down: 0b00011000 reads as 00, 01, 10 and an unused 00,
    // so the three pixels take palette entries 0, 1 and 2.
    PNGTestImage palette = Rows(3, 1, PNG_COLOR_TYPE_PALETTE, 2, {{0b00011000}});
    palette.palette = {10, 20, 30, 40, 50, 60, 70, 80, 90};
    PNGTestImage paletteAlpha = Rows(2, 1, PNG_COLOR_TYPE_PALETTE, 8, {{1, 0}});
    paletteAlpha.palette = {1, 2, 3, 4, 5, 6};
    // One alpha for two palette entries: entry 0 gets 128, and entry 1, beyond the end of the
    // list, stays opaque. The row {1, 0} therefore expects alpha 255 and then 128.
    paletteAlpha.transparency = {128};
    PNGTestImage grayKey = Rows(2, 1, PNG_COLOR_TYPE_GRAY, 8, {{7, 9}});
    // The key is a 16-bit sample with the high byte first, so {0, 9} means gray 9. The pixel of 9
    // becomes transparent but keeps its gray value.
    grayKey.transparency = {0, 9};
    PNGTestImage interlaced = Rows(3, 3, PNG_COLOR_TYPE_RGB, 8, {});
    std::vector<uint8_t> interlacedExpected;
    for (int y = 0; y < 3; ++y)
    {
        std::vector<uint8_t> row;
        for (int x = 0; x < 3; ++x)
        {
            // Each pixel gets a colour of its own from x and y, so a pixel that de-interlacing
            // puts in the wrong place can't go unnoticed.
            row.insert(row.end(), {static_cast<uint8_t>(x * 80), static_cast<uint8_t>(y * 80), 7});
            interlacedExpected.insert(interlacedExpected.end(),
                                      {255, static_cast<uint8_t>(x * 80), static_cast<uint8_t>(y * 80), 7});
        }
        interlaced.rows.push_back(row);
    }
    interlaced.interlaced = true;

    // Low depths are widened to the full range: the 4-bit byte 0x1F holds 1 and 15, which become
    // 17 and 255. 16-bit samples keep their high byte, so 0x1234 becomes 0x12.
    const Case cases[] = {
        {"gray 1-bit",
         Rows(8, 1, PNG_COLOR_TYPE_GRAY, 1, {{0b10100000}}),
         {255, 255, 255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255, 0, 0, 0,
          255, 0,   0,   0,   255, 0, 0, 0, 255, 0,   0,   0,   255, 0, 0, 0}},
        {"gray 4-bit", Rows(2, 1, PNG_COLOR_TYPE_GRAY, 4, {{0x1F}}), {255, 17, 17, 17, 255, 255, 255, 255}},
        {"gray 16-bit",
         Rows(1, 2, PNG_COLOR_TYPE_GRAY, 16, {{0x12, 0x34}, {0xAB, 0xCD}}),
         {255, 0x12, 0x12, 0x12, 255, 0xAB, 0xAB, 0xAB}},
        {"gray alpha", Rows(1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {{60, 200}}), {200, 60, 60, 60}},
        {"gray with key", grayKey, {255, 7, 7, 7, 0, 9, 9, 9}},
        {"palette 2-bit", palette, {255, 10, 20, 30, 255, 40, 50, 60, 255, 70, 80, 90}},
        {"palette with alpha", paletteAlpha, {255, 4, 5, 6, 128, 1, 2, 3}},
        {"rgb 16-bit", Rows(1, 1, PNG_COLOR_TYPE_RGB, 16, {{1, 2, 3, 4, 5, 6}}), {255, 1, 3, 5}},
        {"rgba", Rows(2, 1, PNG_COLOR_TYPE_RGB_ALPHA, 8, {{1, 2, 3, 4, 5, 6, 7, 8}}), {4, 1, 2, 3, 8, 5, 6, 7}},
        {"interlaced", interlaced, interlacedExpected},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecodeToTopDownARGB(MakePNG(c.image)), c.expected) << c.name;
}

TEST_F(PNGCodecTest, GammaChunkCorrectsForScreenGamma)
{
    // File gamma 0.5 against screen gamma 2.0 cancels out; a file gamma of 1.0 lightens mid-tones.
    PNGTestImage neutral = Rows(1, 1, PNG_COLOR_TYPE_RGB, 8, {{0, 128, 255}});
    // The correction exponent is 1 / (file gamma * screen gamma). Here that is 1 / (0.5 * 2.0) =
    // 1, so 128 comes back unchanged.
    neutral.gamma = 0.5;
    EXPECT_EQ(DecodeToTopDownARGB(MakePNG(neutral)), (std::vector<uint8_t>{255, 0, 128, 255}));
    PNGTestImage linear = neutral;
    linear.gamma = 1.0;
    const std::vector<uint8_t> lighter = DecodeToTopDownARGB(MakePNG(linear));
    ASSERT_EQ(lighter.size(), 4u);
    // With a file gamma of 1.0 the exponent is 0.5, and 128 becomes about 255 * sqrt(128 / 255) =
    // 181. Index 2 is green, because alpha comes first.
    EXPECT_GT(lighter[2], 170);
    EXPECT_EQ(lighter[3], 255);
}

// Each channel layout through EncodePNG and back: the result is the image converted to ARGB32.
TEST_F(PNGCodecTest, EncodeDecodeRoundTripForEachLayout)
{
    const TextureFormat formats[] = {kTexFormatAlpha8, kTexFormatARGB4444, kTexFormatRGB24,   kTexFormatRGBA32,
                                     kTexFormatARGB32, kTexFormatRGB565,   kTexFormatRGB24Alt};
    // The fixed seed gives the same pixels on each run, so a failure can be repeated.
    std::mt19937 random(3);
    for (TextureFormat format : formats)
    {
        Image image(5, 3, format);
        for (int i = 0; i < 5 * 3 * GetBytesFromTextureFormat(format); ++i)
            image.GetImageData()[i] = static_cast<uint8_t>(random());
        std::vector<uint8_t> png;
        ASSERT_TRUE(EncodePNG(image, png)) << format;
        Image expected(5, 3, kTexFormatARGB32);
        // The expectation comes from the engine's own conversion, not from the random bytes,
        // because layouts such as RGB565 and Alpha8 don't hold four 8-bit channels to compare
        // with.
        ImageBlit(expected, image, kImageBlitConvert);
        ImageDecodeTestTarget target;
        ASSERT_TRUE(DecodePNGIntoTexture(target, png.data(), png.size())) << format;
        EXPECT_EQ(TopDownBytes(target.GetImage()), TopDownBytes(expected)) << format;
    }
}

TEST_F(PNGCodecTest, EncodedRowsRunFromTheLastImageRow)
{
    // A 2 x 2 RGB565 image: row 0 red, row 1 blue. The PNG is RGB and starts with row 1.
    Image image(2, 2, kTexFormatRGB565);
    const uint16_t words[] = {0xF800, 0xF800, 0x001F, 0x001F};
    std::memcpy(image.GetImageData(), words, sizeof(words));
    std::vector<uint8_t> png;
    ASSERT_TRUE(EncodePNG(image, png));
    // Read back with libpng directly: through DecodePNGIntoTexture, a row order mistaken in both
    // directions would cancel out.
    png_image decoded{};
    // libpng refuses a png_image whose version field is not set.
    decoded.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_memory(&decoded, png.data(), png.size()));
    EXPECT_EQ(decoded.format & PNG_FORMAT_FLAG_ALPHA, 0u);
    EXPECT_EQ(decoded.format & PNG_FORMAT_FLAG_COLOR, PNG_FORMAT_FLAG_COLOR);
    // Replaces the file's own format with the wanted output format, so the flag checks have to
    // come before it and PNG_IMAGE_SIZE after it.
    decoded.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(decoded));
    ASSERT_TRUE(png_image_finish_read(&decoded, nullptr, pixels.data(), 0, nullptr));
    // Blue pixels of row 1 come first, then the red ones of row 0. A full 5-bit channel is
    // expected as 31 << 3 = 248, not 255.
    EXPECT_EQ(pixels, (std::vector<uint8_t>{0, 0, 248, 0, 0, 248, 248, 0, 0, 248, 0, 0}));
}

TEST_F(PNGCodecTest, EncodeRefusesImagesWithoutConvertiblePixels)
{
    // Starts with content, so that finding it empty afterwards proves the refusal cleared it.
    std::vector<uint8_t> png = {1, 2, 3};
    EXPECT_FALSE(EncodePNG(ImageReference(), png));
    EXPECT_TRUE(png.empty());
    Image floats(2, 2, kTexFormatARGBFloat);
    EXPECT_FALSE(EncodePNG(floats, png));
    // A 4 x 4 DXT1 image is a single block of 8 bytes.
    uint8_t blocks[8] = {};
    EXPECT_FALSE(EncodePNG(ImageReference(4, 4, 8, kTexFormatDXT1, blocks), png));
}

TEST_F(PNGCodecTest, RejectsWhatIsNotACompletePNG)
{
    const std::vector<uint8_t> png =
        MakePNG(Rows(2, 2, PNG_COLOR_TYPE_RGB, 8, {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 1, 2, 3}}));
    ImageDecodeTestTarget target;
    // Seven signature bytes, a wrong signature, no bytes: refused before the library is created.
    EXPECT_FALSE(DecodePNGIntoTexture(target, png.data(), 7));
    EXPECT_FALSE(DecodePNGIntoTexture(target, nullptr, png.size()));
    std::vector<uint8_t> wrong = png;
    wrong[1] = 'Q';
    EXPECT_FALSE(DecodePNGIntoTexture(target, wrong.data(), wrong.size()));
    EXPECT_EQ(target.initCount, 0);
    // Every truncation fails, including one that only loses the end chunk.
    for (size_t size = 8; size < png.size(); ++size)
        EXPECT_FALSE(DecodePNGIntoTexture(target, png.data(), size)) << size;
    // A corrupt data chunk fails.
    std::vector<uint8_t> corrupt = png;
    // The end chunk takes the last 12 bytes and the data chunk's CRC the 4 before it, so this
    // index falls in the last four bytes of the compressed data. The XOR is sure to change the
    // byte.
    corrupt[corrupt.size() - 20] ^= 0x55;
    EXPECT_FALSE(DecodePNGIntoTexture(target, corrupt.data(), corrupt.size()));
    // Broken files fail without logging, unlike the oversized ones in the next test.
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(PNGCodecTest, HugeDeclaredSizesAreRefusedBeforeSizingTheTexture)
{
    for (const auto& [width, height] : {std::pair{20000u, 10u}, std::pair{10u, 8193u}, std::pair{1000000u, 1000000u}})
    {
        const std::vector<uint8_t> png = MakePNGWithDeclaredSize(width, height);
        // The target's own limit of 100000 lies above 20000 and 8193, so the refusal of those
        // sizes has to come from the decoder.
        ImageDecodeTestTarget target(100000);
        EXPECT_FALSE(DecodePNGIntoTexture(target, png.data(), png.size())) << width << " x " << height;
        EXPECT_EQ(target.initCount, 0);
    }
    // Guards the index below; each of the three files logs one error.
    ASSERT_EQ(log.Errors().size(), 3u);
    EXPECT_NE(log.Errors()[0].find("20000 x 10"), std::string::npos) << log.Errors()[0];
    // At the limit the size is accepted (and this file's data then fails to decode).
    const std::vector<uint8_t> atLimit = MakePNGWithDeclaredSize(8192, 1);
    ImageDecodeTestTarget target;
    EXPECT_FALSE(DecodePNGIntoTexture(target, atLimit.data(), atLimit.size()));
    EXPECT_EQ(target.initCount, 1);
}

TEST_F(PNGCodecTest, TargetThatRefusesTheSizeFailsTheDecode)
{
    const std::vector<uint8_t> png = MakePNG(Rows(3, 1, PNG_COLOR_TYPE_RGB, 8, {{1, 2, 3, 4, 5, 6, 7, 8, 9}}));
    ImageDecodeTestTarget target(2);
    EXPECT_FALSE(DecodePNGIntoTexture(target, png.data(), png.size()));
    // The target was asked once, refused width 3 against its limit of 2, and the decode gave up
    // without asking again.
    EXPECT_EQ(target.initCount, 1);
}
