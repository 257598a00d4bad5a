// JPEG decoding of grayscale and colour files, short data and refusals.
#include "Runtime/Graphics/JPEGCodec.h"
#include "Runtime/Graphics/Tests/ImageDecodeTestTarget.h"
#include "Runtime/Graphics/Tests/ImageTestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace
{
// A 16 x 16 picture: red top half, blue bottom half, top row first.
std::vector<uint8_t> RedOverBlue()
{
    std::vector<uint8_t> pixels;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            pixels.insert(pixels.end(),
                          {static_cast<uint8_t>(y < 8 ? 255 : 0), 0, static_cast<uint8_t>(y < 8 ? 0 : 255)});
    return pixels;
}

// JPEG is lossy, so each channel may be off by up to 8; swapped channels or rows would still be
// off by 255.
void ExpectNear(const uint8_t* pixel, int r, int g, int b, const char* where)
{
    EXPECT_NEAR(pixel[0], r, 8) << where;
    EXPECT_NEAR(pixel[1], g, 8) << where;
    EXPECT_NEAR(pixel[2], b, 8) << where;
}
} // namespace

TEST(JPEGCodecTest, GrayscaleLoadsAsRGB24)
{
    const std::vector<uint8_t> jpeg = MakeJPEG(2, 1, 1, {10, 20}, 100);
    ImageDecodeTestTarget target;
    ASSERT_TRUE(DecodeJPEGIntoTexture(target, jpeg.data(), jpeg.size()));
    EXPECT_EQ(target.GetTextureFormat(), kTexFormatRGB24);
    const uint8_t* pixels = target.GetImage().GetImageData();
    // Each gray value is repeated for red, green and blue. Flat gray at quality 100 is expected
    // back exactly, without the tolerance of ExpectNear.
    EXPECT_EQ(std::vector<uint8_t>(pixels, pixels + 6), (std::vector<uint8_t>{10, 10, 10, 20, 20, 20}));
}

TEST(JPEGCodecTest, ColourLoadsInRGBOrderWithTheTopRowLast)
{
    const std::vector<uint8_t> jpeg = MakeJPEG(16, 16, 3, RedOverBlue(), 95);
    // The target takes its mip-map flag from the InitTexture call, so the decoder has to pass on
    // the setting the texture had before. Both values are tried.
    for (bool mipMap : {false, true})
    {
        ImageDecodeTestTarget target;
        target.SetMipMap(mipMap);
        ASSERT_TRUE(DecodeJPEGIntoTexture(target, jpeg.data(), jpeg.size()));
        EXPECT_EQ(target.GetDataWidth(), 16);
        EXPECT_EQ(target.GetDataHeight(), 16);
        EXPECT_EQ(target.HasMipMap(), mipMap);
        const Image& image = target.GetImage();
        ExpectNear(image.GetRowPtr(15), 255, 0, 0, "last row: the top of the picture");
        // Offset 45 is the last of the row's 16 pixels, so the far end of the row is checked as
        // well.
        ExpectNear(image.GetRowPtr(0) + 15 * 3, 0, 0, 255, "row 0: the bottom of the picture");
    }
    const std::vector<uint8_t> progressive = MakeJPEG(16, 16, 3, RedOverBlue(), 95, true);
    ImageDecodeTestTarget target;
    ASSERT_TRUE(DecodeJPEGIntoTexture(target, progressive.data(), progressive.size()));
    ExpectNear(target.GetImage().GetRowPtr(15), 255, 0, 0, "progressive");
}

TEST(JPEGCodecTest, DataThatStopsHalfWayGivesAPartialPictureOrFails)
{
    const std::vector<uint8_t> jpeg = MakeJPEG(16, 16, 3, RedOverBlue(), 95);
    // Tries every shorter length, from no bytes to one byte missing. Either result is accepted,
    // but a reported success must leave a texture of the right size and format.
    for (size_t size = 0; size < jpeg.size(); ++size)
    {
        ImageDecodeTestTarget target;
        if (DecodeJPEGIntoTexture(target, jpeg.data(), size))
        {
            EXPECT_EQ(target.GetDataWidth(), 16) << size;
            EXPECT_EQ(target.GetTextureFormat(), kTexFormatRGB24) << size;
        }
    }
    // Cut a few bytes into the scan: the library completes the picture from the end-of-image marker.
    size_t scan = 0;
    // Looks for FF DA, the start-of-scan marker, after which the compressed pixels follow.
    while (scan + 1 < jpeg.size() && !(jpeg[scan] == 0xFF && jpeg[scan + 1] == 0xDA))
        ++scan;
    // This also catches a missing marker: the search would then end on the last byte, and 20 more
    // would lie past the end.
    ASSERT_LT(scan + 20, jpeg.size());
    ImageDecodeTestTarget target;
    EXPECT_TRUE(DecodeJPEGIntoTexture(target, jpeg.data(), scan + 20));
    EXPECT_EQ(target.GetDataHeight(), 16);
}

TEST(JPEGCodecTest, RefusesWhatItCannotStore)
{
    // Four components (CMYK) are not an RGB or grayscale picture.
    const std::vector<uint8_t> cmyk = MakeJPEG(8, 8, 4, std::vector<uint8_t>(8 * 8 * 4, 100), 90);
    ImageDecodeTestTarget target;
    EXPECT_FALSE(DecodeJPEGIntoTexture(target, cmyk.data(), cmyk.size()));
    // The refusal comes before the texture is sized, so the old contents of a texture are not lost
    // to such a file.
    EXPECT_EQ(target.initCount, 0);
    // A texture that refuses the size fails the decode.
    const std::vector<uint8_t> jpeg = MakeJPEG(16, 16, 3, RedOverBlue(), 95);
    // With a limit of 8, InitTexture returns false for the 16 x 16 picture and the decoder must
    // pass the failure on.
    ImageDecodeTestTarget small(8);
    EXPECT_FALSE(DecodeJPEGIntoTexture(small, jpeg.data(), jpeg.size()));
    // PNG bytes and no bytes are not JPEG.
    const uint8_t png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 0};
    EXPECT_FALSE(DecodeJPEGIntoTexture(target, png, sizeof(png)));
    EXPECT_FALSE(DecodeJPEGIntoTexture(target, nullptr, 0));
}

TEST(JPEGCodecTest, HugeDeclaredSizeIsRefusedBeforeSizingTheTexture)
{
    std::vector<uint8_t> jpeg = MakeJPEG(16, 16, 3, RedOverBlue(), 95);
    // Patch the frame header (FF C0, length, precision, height, width) to 16 x 9000.
    for (size_t i = 0; i + 8 < jpeg.size(); ++i)
    {
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0)
        {
            // The height follows two marker bytes, two length bytes and one precision byte, so it
            // starts at offset 5, high byte first: 9000 is 0x2328, stored as 23 28.
            jpeg[i + 5] = 9000 >> 8;
            jpeg[i + 6] = 9000 & 0xFF;
            break;
        }
    }
    // The target itself would take 100000, so the refusal can only come from the decoder's own
    // check. An initCount of 0 confirms that the texture was never asked.
    ImageDecodeTestTarget target(100000);
    EXPECT_FALSE(DecodeJPEGIntoTexture(target, jpeg.data(), jpeg.size()));
    EXPECT_EQ(target.initCount, 0);
}
