// Upload to OpenGL ES: the levels of a mip chain and those the master texture limit leaves
// out, formats the device lacks converted to their fallback, ETC1 decoded in software when the
// device has no ETC1, and the read-back of framebuffer pixels into an image.
#include "Runtime/GfxDevice/opengles/TexturesGLES.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/Tests/TextureTestFixture.h"

#include <GLES/gl.h>
#include <GLES/glext.h>

#include <cstring>
#include <string>

namespace
{
// Checks what the texture upload hands to GL and what a framebuffer read-back writes into an
// image. Most tests create a texture, fill its raw image, start a ScopedTexImageRecording, upload,
// and compare the recorded levels, formats and bytes. Capabilities are changed before the upload,
// since they decide whether data goes out as it is, converted or with levels left out; the fixture
// restores them afterwards. The last test runs the other way, from a cleared screen into an Image.
class TextureUploadTest : public TextureTest
{
};

struct LevelSize
{
    int level;
    int width;
    int height;
    bool operator==(const LevelSize& o) const { return level == o.level && width == o.width && height == o.height; }
};

// Lets a failed comparison print sizes instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const LevelSize& s)
{
    return out << "level " << s.level << " " << s.width << "x" << s.height;
}

// Keeps the order of the calls, so comparing the result also checks the order of the uploads.
std::vector<LevelSize> Levels(const std::vector<TexImageCall>& calls)
{
    std::vector<LevelSize> levels;
    for (const TexImageCall& call : calls)
        levels.push_back({call.level, call.width, call.height});
    return levels;
}

} // namespace

TEST_F(TextureUploadTest, EveryLevelOfTheChainIsUploadedWithItsSize)
{
    Texture2D* texture = NewTexture(8, 2, kTexFormatRGBA32, true);
    ScopedTexImageRecording recording;
    texture->UploadTexture(0, false);
    // Each side halves on its own and stops at 1: the height is already 1 at level 1 while the
    // width goes on 4, 2, 1.
    EXPECT_EQ(Levels(recording.Calls()), (std::vector<LevelSize>{{0, 8, 2}, {1, 4, 1}, {2, 2, 1}, {3, 1, 1}}));
    for (const TexImageCall& call : recording.Calls())
    {
        EXPECT_FALSE(call.compressed);
        EXPECT_EQ(call.internalFormat, GL_RGBA);
        EXPECT_EQ(call.type, GL_UNSIGNED_BYTE);
    }
}

TEST_F(TextureUploadTest, TheMasterTextureLimitSkipsTopLevelsButNeverTheLast)
{
    Texture2D* big = NewTexture(256, 256, kTexFormatRGBA32, true);
    Texture2D* single = NewTexture(16, 16, kTexFormatRGBA32, false);
    // Both textures are uploaded before the recording starts, so it holds only what the change of
    // limit causes.
    big->UploadTexture(0, false);
    single->UploadTexture(0, false);

    ScopedTexImageRecording recording;
    Texture::SetMasterTextureLimit(2);
    // Every texture is uploaded again: 256 x 256 from level 2 (64 x 64 as GL level 0), and the
    // texture with a single level keeps it.
    std::vector<LevelSize> bigLevels;
    std::vector<LevelSize> singleLevels;
    // The order in which the two textures are uploaded is not assumed. The big chain also has a 16
    // x 16 level, but as GL level 2 (64, 32, 16), so level 0 tells them apart.
    for (const LevelSize& level : Levels(recording.Calls()))
        (level.width == 16 && level.level == 0 && singleLevels.empty() ? singleLevels : bigLevels).push_back(level);
    // A 256 x 256 texture has nine levels; leaving out two gives seven, from 64 x 64 down to 1 x
    // 1.
    ASSERT_EQ(bigLevels.size(), 7u);
    EXPECT_EQ(bigLevels.front(), (LevelSize{0, 64, 64}));
    EXPECT_EQ(bigLevels.back(), (LevelSize{6, 1, 1}));
    EXPECT_EQ(singleLevels, (std::vector<LevelSize>{{0, 16, 16}}));
    EXPECT_TRUE(gfx->IsTexture(big->GetTextureID()));

    // Setting the same limit again does nothing.
    const size_t before = recording.Calls().size();
    Texture::SetMasterTextureLimit(2);
    EXPECT_EQ(recording.Calls().size(), before);
}

TEST_F(TextureUploadTest, FormatsGLCannotTakeAreConvertedBeforeTheUpload)
{
    struct Case
    {
        TextureFormat format;
        std::vector<uint8_t> pixel;
        int glFormat;
        int glType;
        std::vector<uint8_t> uploaded;
    };
    // Sixteen-bit pixels are listed low byte first: 0xF123 appears as 0x23, 0xF1 and the rotated
    // 0x123F as 0x3F, 0x12.
    const Case cases[] = {
        // ARGB32 has no GL layout: bytes A, R, G, B become R, G, B, A.
        {kTexFormatARGB32, {0x80, 0x10, 0x20, 0x30}, GL_RGBA, GL_UNSIGNED_BYTE, {0x10, 0x20, 0x30, 0x80}},
        // ARGB4444's nibbles are rotated into GL's red, green, blue, alpha order: 0xF123 -> 0x123F.
        {kTexFormatARGB4444, {0x23, 0xF1}, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, {0x3F, 0x12}},
        {kTexFormatRGB24Alt, {1, 2, 3}, GL_RGB, GL_UNSIGNED_BYTE, {1, 2, 3}},
        {kTexFormatRGB565, {0x34, 0x12}, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, {0x34, 0x12}},
        {kTexFormatAlpha8, {0x40}, GL_ALPHA, GL_UNSIGNED_BYTE, {0x40}},
    };
    for (const Case& c : cases)
    {
        Texture2D* texture = NewTexture(1, 1, c.format, false);
        std::memcpy(texture->GetRawImageData(), c.pixel.data(), c.pixel.size());
        // A new recording for each case clears the calls of the one before, so exactly one call is
        // expected.
        ScopedTexImageRecording recording;
        texture->UploadTexture(0, false);
        ASSERT_EQ(recording.Calls().size(), 1u) << "format " << c.format;
        const TexImageCall& call = recording.Calls()[0];
        EXPECT_EQ(call.format, c.glFormat) << "format " << c.format;
        EXPECT_EQ(call.type, c.glType) << "format " << c.format;
        EXPECT_EQ(call.bytes, c.uploaded) << "format " << c.format;
    }
}

TEST_F(TextureUploadTest, ETC1IsDecodedInSoftwareWhenTheDeviceLacksIt)
{
    TextureTestCaps::SetFormatSupported(kTexFormatETC_RGB4, false);
    // 4 x 4 with levels 4 x 4, 2 x 2 and 1 x 1: one zero block each (every pixel 2, 2, 2).
    Texture2D* texture = NewTexture(4, 4, kTexFormatETC_RGB4, true);
    // Three levels of one 8-byte block each make 24 bytes, the amount cleared below.
    ASSERT_EQ(texture->GetCompleteImageSize(), 24);
    std::memset(texture->GetRawImageData(), 0, 24);

    // Drops earlier messages, so the warning list holds only those of the upload.
    errors.Clear();
    ScopedTexImageRecording recording;
    texture->UploadTexture(0, false);

    EXPECT_EQ(errors.Warnings(),
              (std::vector<std::string>{"WARNING: compression format is not supported on the platform, "
                                        "decompressing ETC"}));
    ASSERT_EQ(Levels(recording.Calls()), (std::vector<LevelSize>{{0, 4, 4}, {1, 2, 2}, {2, 1, 1}}));
    for (const TexImageCall& call : recording.Calls())
    {
        EXPECT_FALSE(call.compressed);
        EXPECT_EQ(call.format, GL_RGBA);
        // The largest level takes 4 * 4 * 4 = 64 bytes, which just fits the recorder's limit, so
        // every byte can be checked.
        const size_t bytes = size_t(call.width) * call.height * 4;
        ASSERT_EQ(call.bytes.size(), bytes);
        // A zero ETC1 block has base colour 0, and its pixel indices select the modifier +2, so
        // each colour byte is 2. Every fourth byte is alpha, which ETC1 lacks and the decoder sets
        // to 255.
        for (size_t i = 0; i < bytes; ++i)
            ASSERT_EQ(call.bytes[i], i % 4 == 3 ? 255 : 2) << "level " << call.level << " byte " << i;
    }

    // The decoded texture draws its colour.
    ClearScreen(ColorRGBAf(1, 1, 1, 1));
    // The white clear makes a quad that was not drawn fail. The tolerance allows for RGB565, where
    // red and blue move in steps of about 8, so a 2 may read back as 0 or 8.
    DrawFullScreenQuad(*texture);
    EXPECT_TRUE(PixelNear(ReadScreenPixel(32, 32), ScreenPixel{2, 2, 2, 255}, 6));
}

TEST_F(TextureUploadTest, ETC1GoesToTheDeviceCompressedWhenItHasTheExtension)
{
    TextureTestCaps::SetFormatSupported(kTexFormatETC_RGB4, true);
    Texture2D* texture = NewTexture(8, 8, kTexFormatETC_RGB4, false);
    std::memset(texture->GetRawImageData(), 0, texture->GetCompleteImageSize());
    ScopedTexImageRecording recording;
    texture->UploadTexture(0, false);
    ASSERT_EQ(recording.Calls().size(), 1u);
    EXPECT_TRUE(recording.Calls()[0].compressed);
    EXPECT_EQ(recording.Calls()[0].internalFormat, GL_ETC1_RGB8_OES);
    // ETC1 uses four bits per pixel: 8 x 8 makes four blocks of 8 bytes.
    EXPECT_EQ(recording.Calls()[0].bytes.size(), 32u);
}

TEST_F(TextureUploadTest, FormatsWithoutADecoderUploadBlackInsteadOfStaleMemory)
{
    TextureTestCaps::SetFormatSupported(kTexFormatDXT1, false);
    Texture2D* texture = NewTexture(4, 4, kTexFormatDXT1, false);
    // The source block is filled with ones, so source bytes passed through by mistake could not
    // look like the expected zeros.
    std::memset(texture->GetRawImageData(), 0xFF, 8);
    ScopedTexImageRecording recording;
    texture->UploadTexture(0, false);
    ASSERT_EQ(recording.Calls().size(), 1u);
    EXPECT_EQ(recording.Calls()[0].format, GL_RGBA);
    // The upload is 4 x 4 RGBA with all 64 bytes zero, alpha included.
    EXPECT_EQ(recording.Calls()[0].bytes, std::vector<uint8_t>(64, 0));
}

TEST_F(TextureUploadTest, LevelsAboveTheDeviceMaximumAreLeftOutAndTheRestStartsAtLevelZero)
{
    TextureTestCaps::SetMaxTextureSize(4);
    // The full chain has five levels: 16 x 4, 8 x 2, 4 x 1, 2 x 1 and 1 x 1. The last three fit
    // the maximum of 4 and are renumbered from 0.
    Texture2D* texture = NewTexture(16, 4, kTexFormatAlpha8, true);
    ScopedTexImageRecording recording;
    texture->UploadTexture(0, false);
    // 16 x 4 and 8 x 2 are too wide; GL gets a complete chain from 4 x 1 down.
    EXPECT_EQ(Levels(recording.Calls()), (std::vector<LevelSize>{{0, 4, 1}, {1, 2, 1}, {2, 1, 1}}));
}

TEST_F(TextureUploadTest, WrongDimensionIsRefused)
{
    uint8_t pixels[4] = {};
    ScopedTexImageRecording recording;
    // Calls the upload function directly to pass a dimension other than 2D. The refusal has to
    // come before any image call, so the recording stays empty.
    UploadTextureGLES(gfx->CreateTextureID(), kTexDim3D, pixels, 1, 1, kTexFormatRGBA32, 1, true, 0);
    EXPECT_TRUE(errors.HasErrorContaining("Incorrect texture dimension! (dimension = 3)"));
    EXPECT_TRUE(recording.Calls().empty());
}

TEST_F(TextureUploadTest, ReadBackFillsExactlyTheDestinationRectangle)
{
    // Full red survives the RGB565 screen and reads back as 255.
    ClearScreen(ColorRGBAf(1, 0, 0, 1));
    struct Case
    {
        TextureFormat format;
        int pixelBytes;
        uint8_t red;
    };
    const Case cases[] = {{kTexFormatRGB24, 3, 255}, {kTexFormatARGB32, 4, 255}, {kTexFormatRGBA32, 4, 255}};
    for (const Case& c : cases)
    {
        Image image(64, 64, c.format);
        // The marker 7 differs from the red read back, so a pixel written outside the rectangle or
        // missed inside it shows.
        std::memset(image.GetImageData(), 7, size_t(image.GetRowBytes()) * 64);
        ASSERT_TRUE(ReadPixelsIntoImageGLES(image, 0, 0, 16, 16, 8, 8));
        // ARGB32 stores alpha in its first byte, which moves red to the second; the other two
        // formats start with red.
        const int redByte = c.format == kTexFormatARGB32 ? 1 : 0;
        for (int y = 0; y < 64; ++y)
        {
            for (int x = 0; x < 64; ++x)
            {
                // The 16 x 16 block is placed at (8, 8) and covers 8 to 23 on both axes; 24 is the
                // first coordinate outside.
                const bool inside = x >= 8 && x < 24 && y >= 8 && y < 24;
                const uint8_t value = image.GetRowPtr(y)[x * c.pixelBytes + redByte];
                ASSERT_EQ(value, inside ? c.red : 7) << "format " << c.format << " at " << x << ", " << y;
            }
        }
    }
    // The rectangle fits this image exactly, so only its RGB565 format can cause the refusal.
    Image wrong(4, 4, kTexFormatRGB565);
    EXPECT_FALSE(ReadPixelsIntoImageGLES(wrong, 0, 0, 4, 4, 0, 0));
    // The format is accepted, but four pixels starting at x = 1 would end at 5 in an image 4 wide.
    Image small(4, 4, kTexFormatRGB24);
    EXPECT_FALSE(ReadPixelsIntoImageGLES(small, 0, 0, 4, 4, 1, 0));
}
