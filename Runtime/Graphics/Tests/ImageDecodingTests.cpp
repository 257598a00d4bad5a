// Loading images into a texture: decoder order, the placeholder and the size limit.
#include "Runtime/Graphics/ImageDecoding.h"
#include "Runtime/Graphics/Tests/ImageDecodeTestTarget.h"
#include "Runtime/Graphics/Tests/ImageTestFiles.h"

#include <png.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// The question mark as stored, row 0 first: R red, . white.
const char* const kQuestionMark[8] = {
    "...RR...", "...RR...", "........", "...RR...", "....RR..", ".RR..RR.", ".RR..RR.", "..RRRR..",
};

// Turns each row into a string of R, . and ?, so that a failure prints the whole row and not one
// byte. The size and format are asserted first because the pixel reads below depend on them: a
// failed ASSERT leaves this helper before any row is touched.
void ExpectPlaceholder(const ImageDecodeTestTarget& target)
{
    ASSERT_EQ(target.GetDataWidth(), 8);
    ASSERT_EQ(target.GetDataHeight(), 8);
    ASSERT_EQ(target.GetTextureFormat(), kTexFormatRGB24);
    EXPECT_FALSE(target.HasMipMap());
    for (int y = 0; y < 8; ++y)
    {
        std::string row;
        for (int x = 0; x < 8; ++x)
        {
            // Three bytes per pixel, which holds because the format was asserted to be RGB24.
            const uint8_t* pixel = target.GetImage().GetRowPtr(y) + x * 3;
            if (pixel[0] == 255 && pixel[1] == 0 && pixel[2] == 0)
                row += 'R';
            else if (pixel[0] == 255 && pixel[1] == 255 && pixel[2] == 255)
                row += '.';
            else
                row += '?';
        }
        EXPECT_EQ(row, kQuestionMark[y]) << "row " << y;
    }
}
} // namespace

TEST(ImageDecodingTest, BytesNoCodecAcceptsGiveThePlaceholder)
{
    // Seven of the eight signature bytes; the final line feed is missing.
    const uint8_t signatureOnly[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A};
    const std::string text = "this is not an image at all";
    // A well-formed header that declares a width of 20000, twice what the default target accepts.
    const std::vector<uint8_t> huge = MakePNGWithDeclaredSize(20000, 10);
    const struct
    {
        const uint8_t* bytes;
        size_t size;
    } cases[] = {
        {nullptr, 0},
        {signatureOnly, sizeof(signatureOnly)},
        {reinterpret_cast<const uint8_t*>(text.data()), text.size()},
        {huge.data(), huge.size()},
    };
    for (const auto& c : cases)
    {
        ImageDecodeTestTarget target;
        // Starts with the flag set, so the HasMipMap check in ExpectPlaceholder shows that loading
        // the placeholder clears it.
        target.SetMipMap(true);
        // Undecodable bytes still count as a successful load, because the placeholder was stored.
        EXPECT_TRUE(LoadImageIntoTexture(target, c.bytes, c.size, false));
        ExpectPlaceholder(target);
        EXPECT_EQ(target.updateCount, 1);
    }
}

TEST(ImageDecodingTest, JPEGFirstThenPNG)
{
    PNGTestImage image;
    image.width = 2;
    image.height = 1;
    image.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
    // One row of two RGBA pixels, four bytes each.
    image.rows = {{1, 2, 3, 4, 5, 6, 7, 8}};
    const std::vector<uint8_t> png = MakePNG(image);
    ImageDecodeTestTarget target;
    EXPECT_TRUE(LoadImageIntoTexture(target, png.data(), png.size(), true));
    EXPECT_EQ(target.GetTextureFormat(), kTexFormatARGB32);
    EXPECT_EQ(target.GetDataWidth(), 2);
    EXPECT_EQ(target.updateCount, 1);

    const std::vector<uint8_t> jpeg = MakeJPEG(2, 1, 1, {10, 20}, 100);
    // The same target is used again, so this load has to replace the ARGB32 texture with an RGB24
    // one, and updateCount goes on from 1 to 2.
    EXPECT_TRUE(LoadImageIntoTexture(target, jpeg.data(), jpeg.size(), false));
    EXPECT_EQ(target.GetTextureFormat(), kTexFormatRGB24);
    EXPECT_EQ(target.updateCount, 2);
}

TEST(ImageDecodingTest, ATextureThatRefusesEverySizeFailsTheLoad)
{
    // A limit of 4 turns down the 16 x 16 picture and the 8 x 8 placeholder as well. With nothing
    // left to store, the load fails and no update is sent.
    ImageDecodeTestTarget target(4);
    const std::vector<uint8_t> jpeg = MakeJPEG(16, 16, 1, std::vector<uint8_t>(256, 9), 90);
    EXPECT_FALSE(LoadImageIntoTexture(target, jpeg.data(), jpeg.size(), false));
    EXPECT_EQ(target.updateCount, 0);
}

TEST(ImageDecodingTest, DecodedSizeLimit)
{
    EXPECT_TRUE(CheckDecodedImageSize("PNG", 1, 1));
    // The limit itself is still allowed on both sides; one more on a single side is refused, and
    // so is a side of 0.
    EXPECT_TRUE(CheckDecodedImageSize("PNG", kMaxDecodedImageSize, kMaxDecodedImageSize));
    EXPECT_FALSE(CheckDecodedImageSize("PNG", kMaxDecodedImageSize + 1, 1));
    EXPECT_FALSE(CheckDecodedImageSize("JPEG", 1, 0));
}
