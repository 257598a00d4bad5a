// Image references and owning images, clipping, padding, flipping, clearing, mip maps and block copies.
#include "Runtime/BaseClasses/Tests/TestLogRecorder.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImageOperations.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Runs the image routines on pictures small enough to work out by hand and compares the resulting
// bytes with literal lists. Image owns its pixels, while ImageReference only points at memory held
// elsewhere, so several tests also look at addresses and row sizes. Bytes turns an image into a
// flat vector for these comparisons. The fixture's log recorder is read by the allocation test,
// which counts the errors reported for oversized images.
class ImageOperationsTest : public ::testing::Test
{
protected:
    TestLogRecorder log;
};

// Joins the rows from row 0 upwards, taking only the bytes the pixels need. Going through
// GetRowPtr for each row keeps any padding at the end of a row out of the result, so expected
// lists hold pixels only.
std::vector<uint8_t> Bytes(const ImageReference& image)
{
    std::vector<uint8_t> bytes;
    const int rowBytes = GetRowBytesFromWidthAndFormat(image.GetWidth(), image.GetFormat());
    for (int y = 0; y < image.GetHeight(); ++y)
        bytes.insert(bytes.end(), image.GetRowPtr(y), image.GetRowPtr(y) + rowBytes);
    return bytes;
}
} // namespace

TEST_F(ImageOperationsTest, ReferencesWithoutValidLayoutHaveNoPixels)
{
    uint8_t pixels[64] = {};
    // Plain numbers are cast to the enum so that the loop can pass format values for which a
    // reference must give no pixels.
    for (int format : {0, 9, 10, 34, 35})
    {
        const ImageReference reference(2, 2, 8, static_cast<TextureFormat>(format), pixels);
        EXPECT_EQ(reference.GetImageData(), nullptr) << format;
        // Width and format stay as they were passed in even though the pixel pointer is null, so
        // callers have to test GetImageData and can't go by the size.
        EXPECT_EQ(reference.GetWidth(), 2);
        EXPECT_EQ(reference.GetFormat(), format);
    }
    // Each of these three breaks one condition: an empty width, a negative height and null memory.
    EXPECT_EQ(ImageReference(0, 2, 8, kTexFormatRGBA32, pixels).GetImageData(), nullptr);
    EXPECT_EQ(ImageReference(2, -1, 8, kTexFormatRGBA32, pixels).GetImageData(), nullptr);
    EXPECT_EQ(ImageReference(2, 2, 8, kTexFormatRGBA32, nullptr).GetImageData(), nullptr);
    // The smallest row that fits: two pixels of 16 bytes make 32, and two such rows fill the
    // 64-byte buffer exactly.
    EXPECT_NE(ImageReference(2, 2, 32, kTexFormatARGBFloat, pixels).GetImageData(), nullptr);

    // Blits to or from such a reference do nothing.
    Image image(2, 2, kTexFormatRGBA32);
    // 2 x 2 pixels of 4 bytes each make 16 bytes.
    std::memset(image.GetImageData(), 7, 16);
    ImageBlit(image, ImageReference(2, 2, 8, kTexFormatAlpha16, pixels), kImageBlitConvert);
    ImageBlit(ImageReference(2, 2, 8, kTexFormatETC_RGB4, pixels), image, kImageBlitConvert);
    EXPECT_EQ(Bytes(image), std::vector<uint8_t>(16, 7));
    EXPECT_EQ(std::vector<uint8_t>(pixels, pixels + 64), std::vector<uint8_t>(64, 0));
}

TEST_F(ImageOperationsTest, ImageAllocationIsChecked)
{
    const Image image(3, 2, kTexFormatRGB24);
    EXPECT_NE(image.GetImageData(), nullptr);
    // 3 pixels of 3 bytes: rows are packed and not rounded up to a multiple of 4.
    EXPECT_EQ(image.GetRowBytes(), 9);
    EXPECT_EQ(Image(3, 2, kTexFormatDXT1).GetImageData(), nullptr);
    EXPECT_EQ(Image(0, 2, kTexFormatRGB24).GetImageData(), nullptr);
    // A compressed format and an empty size give an image without pixels but log nothing. Checking
    // here keeps them apart from the three errors counted after the loop.
    EXPECT_TRUE(log.Errors().empty());
    // Sizes whose byte count does not fit are refused before allocating.
    for (const auto& [width, height] :
         {std::pair{100000, 100000}, std::pair{0x7FFFFFFF, 0x7FFFFFFF}, std::pair{46341, 46341}})
    {
        // 46341 is the smallest side whose square, 2147488281, no longer fits a signed 32-bit
        // integer, and each pixel here takes 16 bytes on top of that. A product that wrapped round
        // could look like a small, valid size.
        const Image huge(width, height, kTexFormatARGBFloat);
        EXPECT_EQ(huge.GetImageData(), nullptr) << width;
    }
    EXPECT_EQ(log.Errors().size(), 3u);

    Image moved = Image(4, 4, kTexFormatAlpha8);
    uint8_t* pixels = moved.GetImageData();
    Image target;
    // Move assignment hands over the buffer itself: the address stays the same and the source is
    // left with null, so the pixels have one owner.
    target = std::move(moved);
    EXPECT_EQ(target.GetImageData(), pixels);
    EXPECT_EQ(moved.GetImageData(), nullptr);
}

TEST_F(ImageOperationsTest, ReformatConvertsAndScales)
{
    Image image(2, 1, kTexFormatRGB24);
    const uint8_t pixels[] = {10, 20, 30, 50, 60, 70};
    std::memcpy(image.GetImageData(), pixels, sizeof(pixels));
    // Asking for the size and format the image already has must keep its pixels.
    image.Reformat(2, 1, kTexFormatRGB24, kImageBlitConvert);
    EXPECT_EQ(Bytes(image), std::vector<uint8_t>(pixels, pixels + 6));
    // Two pixels shrink to one, halfway between them: (10 + 50) / 2 = 30, (20 + 60) / 2 = 40 and
    // (30 + 70) / 2 = 50.
    image.Reformat(1, 1, kTexFormatRGB24, kImageBlitBilinearScale);
    EXPECT_EQ(Bytes(image), (std::vector<uint8_t>{30, 40, 50}));
    // ARGB32 stores alpha first, and a source without alpha becomes opaque, hence the leading 255.
    image.Reformat(1, 1, kTexFormatARGB32, kImageBlitConvert);
    EXPECT_EQ(image.GetFormat(), kTexFormatARGB32);
    EXPECT_EQ(Bytes(image), (std::vector<uint8_t>{255, 30, 40, 50}));
}

TEST_F(ImageOperationsTest, ClipImage)
{
    Image image(8, 8, kTexFormatRGBA32);
    struct Case
    {
        int x, y, width, height;
        int expectedX, expectedY, expectedWidth, expectedHeight;
    };
    // Both edges are clamped to the image and the size is what remains. From -5 with width 10 the
    // right edge is 5, so 0 to 5 is left; from 6 the edge 16 is cut to 8, leaving 2. A start of 9
    // is pulled back to 8, which gives width 0 while the height stays 4. The huge sizes must come
    // down to 8.
    const Case cases[] = {
        {-5, -5, 10, 10, 0, 0, 5, 5},
        {6, 6, 10, 10, 6, 6, 2, 2},
        {9, 0, 4, 4, 8, 0, 0, 4},
        {2, 3, 4, 1, 2, 3, 4, 1},
        {0, 0, 0x7FFFFFFF, 0x7FFFFFFF, 0, 0, 8, 8},
    };
    for (const Case& c : cases)
    {
        const ImageReference clipped = image.ClipImage(c.x, c.y, c.width, c.height);
        EXPECT_EQ(clipped.GetWidth(), c.expectedWidth) << c.x << "," << c.y;
        EXPECT_EQ(clipped.GetHeight(), c.expectedHeight) << c.x << "," << c.y;
        // The clipped reference shares the parent's memory, so it must step by the parent's row
        // size and not by its own width.
        EXPECT_EQ(clipped.GetRowBytes(), image.GetRowBytes());
        // An area with pixels starts at the parent's address for that corner, 4 bytes per RGBA32
        // pixel; an empty area has no pointer.
        if (c.expectedWidth > 0 && c.expectedHeight > 0)
            EXPECT_EQ(clipped.GetImageData(), image.GetRowPtr(c.expectedY) + c.expectedX * 4);
        else
            EXPECT_EQ(clipped.GetImageData(), nullptr);
    }
    // Clipping a reference without pixels gives an empty result, whatever size it claimed, but the
    // format is kept.
    const ImageReference empty = ImageReference(2, 2, 4, kTexFormatAlpha16, nullptr).ClipImage(0, 0, 1, 1);
    EXPECT_EQ(empty.GetWidth(), 0);
    EXPECT_EQ(empty.GetFormat(), kTexFormatAlpha16);
}

TEST_F(ImageOperationsTest, PadImageEdgesRepeatsTheLastUsedPixelAndRow)
{
    Image image(4, 4, kTexFormatRGB24);
    std::memset(image.GetImageData(), 0, 48);
    // Fills the used 3 x 2 area with a different value per pixel, 10 * y + x + 1, so column 2 of
    // row 1 holds 13. Everything outside it is still 0.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            std::memset(image.GetRowPtr(y) + x * 3, 10 * y + x + 1, 3);
    PadImageEdges(image, 3, 2);
    const std::vector<uint8_t> row0 = {1, 1, 1, 2, 2, 2, 3, 3, 3, 3, 3, 3};
    const std::vector<uint8_t> row1 = {11, 11, 11, 12, 12, 12, 13, 13, 13, 13, 13, 13};
    std::vector<uint8_t> expected = row0;
    // Row 1 is expected three times: as itself and as the copies in rows 2 and 3. The copies
    // include its padded fourth pixel, so the corner is filled too.
    for (int i = 0; i < 3; ++i)
        expected.insert(expected.end(), row1.begin(), row1.end());
    EXPECT_EQ(Bytes(image), expected);
    // Used sizes of 0 or beyond the image change nothing unsafe.
    PadImageEdges(image, 0, 2);
    PadImageEdges(image, 9, 9);
    EXPECT_EQ(Bytes(image), expected);
}

TEST_F(ImageOperationsTest, FlipAndClear)
{
    Image image(1, 3, kTexFormatAlpha8);
    const uint8_t alphas[] = {1, 2, 3};
    for (int y = 0; y < 3; ++y)
        *image.GetRowPtr(y) = alphas[y];
    // With three rows the outer two change places and the middle one stays.
    FlipImageY(image);
    EXPECT_EQ(Bytes(image), (std::vector<uint8_t>{3, 2, 1}));
    const ColorRGBA32 white(255, 255, 255, 0x80);
    // The last argument chooses the channels: 1 is colour, 2 is alpha and 3 is both. Alpha8 has no
    // colour, so 1 leaves it alone and 2 writes 0x80.
    ClearImage(image, white, 1);
    EXPECT_EQ(Bytes(image), (std::vector<uint8_t>{3, 2, 1}));
    ClearImage(image, white, 2);
    EXPECT_EQ(Bytes(image), (std::vector<uint8_t>{0x80, 0x80, 0x80}));

    Image rgba(2, 1, kTexFormatRGBA32);
    const ColorRGBA32 color(1, 2, 3, 4);
    ClearImage(rgba, color, 3);
    EXPECT_EQ(Bytes(rgba), (std::vector<uint8_t>{1, 2, 3, 4, 1, 2, 3, 4}));
    const ColorRGBA32 transparent(0, 0, 0, 0);
    // Alpha only: the colour bytes 1, 2, 3 survive although the clear colour is black.
    ClearImage(rgba, transparent, 2);
    EXPECT_EQ(Bytes(rgba), (std::vector<uint8_t>{1, 2, 3, 0, 1, 2, 3, 0}));
}

TEST_F(ImageOperationsTest, CreateMipMapsHalvesIntoTheFollowingLevels)
{
    // 4 x 2 Alpha8, then 2 x 1 and 1 x 1, with a guard byte after the chain.
    std::vector<uint8_t> chain = {10, 20, 30, 40, 50, 60, 70, 80, 0, 0, 0, 0xEE};
    // The levels lie one after another in the same buffer: 8 bytes for 4 x 2, then 2 bytes at
    // offset 8 and 1 byte at offset 10. The results are 140 / 4 = 35, 220 / 4 = 55 and (35 + 55) /
    // 2 = 45. In the last step the height is already 1, so only two pixels are averaged.
    CreateMipMaps(chain.data(), 4, 2, 1, 1, kTexFormatAlpha8);
    // Level 1: averages of 2x2 blocks; level 2: the average of level 1's two pixels.
    EXPECT_EQ(chain[8], (10 + 20 + 50 + 60) / 4);
    EXPECT_EQ(chain[9], (30 + 40 + 70 + 80) / 4);
    EXPECT_EQ(chain[10], (chain[8] + chain[9]) / 2);
    // An unchanged guard shows that the chain stops at 1 x 1.
    EXPECT_EQ(chain[11], 0xEE);
}

TEST_F(ImageOperationsTest, CopyCompressedImageBlocks)
{
    std::vector<uint8_t> source = {1, 2, 3, 4, 5, 6, 7, 8};
    std::vector<uint8_t> destination(32, 0xCC);
    // A 4 x 4 DXT1 image is a single 8-byte block, and the 8 x 8 destination has room for four.
    // The flag clears the three blocks the source doesn't cover, replacing their 0xCC with 0.
    CopyCompressedImageBlocks(kTexFormatDXT1, source.data(), 4, 4, destination.data(), 8, 8, true);
    std::vector<uint8_t> expected(32, 0);
    std::copy(source.begin(), source.end(), expected.begin());
    EXPECT_EQ(destination, expected);

    // Without clear the rest stays; a smaller destination takes only what fits.
    std::vector<uint8_t> wide(64);
    for (size_t i = 0; i < wide.size(); ++i)
        wide[i] = static_cast<uint8_t>(i);
    std::vector<uint8_t> narrow(16, 0xCC);
    // DXT5 blocks take 16 bytes, so the source has four and the destination one; just the first
    // block is copied.
    CopyCompressedImageBlocks(kTexFormatDXT5, wide.data(), 8, 8, narrow.data(), 4, 4, false);
    EXPECT_EQ(narrow, std::vector<uint8_t>(wide.begin(), wide.begin() + 16));

    std::vector<uint8_t> dxt5(2 * 16, 0);
    const std::vector<uint8_t> dxt1 = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    // 8 x 4 pixels are two blocks. DXT5 puts 8 bytes of alpha before the colour, which a DXT1
    // block doesn't have, so each colour block is copied behind 8 bytes of 255.
    CopyDXT1BlocksAsDXT5(dxt1.data(), 8, 4, dxt5.data(), 8);
    const std::vector<uint8_t> expected5 = {255, 255, 255, 255, 255, 255, 255, 255, 1, 2,  3,  4,  5,  6,  7,  8,
                                            255, 255, 255, 255, 255, 255, 255, 255, 9, 10, 11, 12, 13, 14, 15, 16};
    EXPECT_EQ(dxt5, expected5);
}

TEST_F(ImageOperationsTest, IsImageSizeSafe)
{
    // The pairs sit on both sides of 2^27 pixels: 11585 squared is 134212225 and passes, 11586
    // squared is 134235396 and doesn't. 65536 x 65536 would wrap to 0 in 32 bits and must still be
    // refused. A height of 0 gives a product of 0, which is accepted even with a huge width.
    const std::tuple<uint32_t, uint32_t, bool> cases[] = {
        {16384, 16384, false},  {8192, 8192, true},     {11585, 11585, true},  {11586, 11586, false},
        {0xFFFFFFFD, 1, false}, {1, 0xFFFFFFFE, false}, {0xFFFFFFFC, 0, true}, {65536, 65536, false},
        {134217727, 1, true},   {134217728, 1, false},
    };
    for (const auto& [width, height, safe] : cases)
        EXPECT_EQ(IsImageSizeSafe(width, height), safe) << width << " x " << height;
}
