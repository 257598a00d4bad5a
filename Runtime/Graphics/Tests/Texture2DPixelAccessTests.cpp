// Texture2D pixel access: single pixels with wrapping, bilinear samples, blocks of a mip level
// with their refusals, writes with byte rounding, resizing and the read-back of the screen.
#include "Runtime/Graphics/Tests/TextureTestFixture.h"

#include <cstring>

namespace
{
// Checks pixel calls on the texture's own copy of its pixels, mostly by writing raw bytes and
// reading them through the call under test, or the reverse, so that a test also pins the byte
// layout. CoordinateTexture paints each pixel with its own position and Coordinates decodes it,
// which shows exactly which pixel a read reached. The tests share the fixture's error log: it is
// cleared ahead of the calls whose messages are looked up, since an older message would satisfy a
// search for the same text.
class PixelAccessTest : public TextureTest
{
protected:
    // A 4 x 4 RGB24 texture whose pixel (x, y) has red x * 10 and green y * 10.
    Texture2D* CoordinateTexture(int wrapMode)
    {
        Texture2D* texture = NewTexture(4, 4, kTexFormatRGB24, false);
        uint8_t* pixels = texture->GetRawImageData();
        for (int y = 0; y < 4; ++y)
        {
            for (int x = 0; x < 4; ++x)
            {
                // Rows follow each other without padding, three bytes a pixel: pixel (3, 2) starts
                // at byte (2 * 4 + 3) * 3 = 33. Blue is not set, so nothing may rely on it.
                pixels[(y * 4 + x) * 3 + 0] = uint8_t(x * 10);
                pixels[(y * 4 + x) * 3 + 1] = uint8_t(y * 10);
            }
        }
        texture->GetSettings().m_WrapMode = wrapMode;
        return texture;
    }
};

// The (x, y) a coordinate texture's colour names.
std::pair<int, int> Coordinates(const ColorRGBAf& color)
{
    // The + 0.5 rounds back to the stored byte before the division. Without it a 30 that comes
    // back as 29.999 would be cut to 29 and name column 2 instead of 3.
    return {int(color.r * 255.0f + 0.5f) / 10, int(color.g * 255.0f + 0.5f) / 10};
}
} // namespace

TEST_F(PixelAccessTest, CoordinatesOutsideTheImageWrapOrClamp)
{
    struct Case
    {
        int wrap;
        int x;
        int y;
        std::pair<int, int> read;
    };
    // Repeat takes 9 to 9 - 2 * 4 = 1 and -5 to -5 + 2 * 4 = 3, so adding the size once is not
    // enough; clamp stops at 0 and 3.
    const Case cases[] = {
        {kTexWrapRepeat, -1, 0, {3, 0}}, {kTexWrapClamp, -1, 0, {0, 0}},   {kTexWrapRepeat, 9, 2, {1, 2}},
        {kTexWrapClamp, 9, 2, {3, 2}},   {kTexWrapRepeat, -5, -8, {3, 0}}, {kTexWrapRepeat, 2, 3, {2, 3}},
    };
    for (const Case& c : cases)
    {
        Texture2D* texture = CoordinateTexture(c.wrap);
        EXPECT_EQ(Coordinates(texture->GetPixel(0, c.x, c.y)), c.read)
            << "wrap " << c.wrap << " at " << c.x << ", " << c.y;
    }
    // A size of zero has no valid coordinate: a remainder by it would be undefined and clamping to
    // size - 1 would give -1. Both modes must answer 0.
    EXPECT_EQ(TextureWrapCoordinate(5, 0, kTexWrapRepeat), 0);
    EXPECT_EQ(TextureWrapCoordinate(5, 0, kTexWrapClamp), 0);
}

TEST_F(PixelAccessTest, PixelsReadAndWriteInEachDirectFormat)
{
    Texture2D* alpha = NewTexture(1, 1, kTexFormatAlpha8, false);
    alpha->GetRawImageData()[0] = 0x40;
    const ColorRGBAf a = alpha->GetPixel(0, 0, 0);
    // Alpha8 stores no colour, so the colour channels read as white.
    EXPECT_EQ(a.r, 1.0f);
    EXPECT_EQ(a.b, 1.0f);
    EXPECT_NEAR(a.a, 0.25098f, 1e-5f);
    alpha->SetPixel(0, 0, 0, ColorRGBAf(0, 0, 0, 0.5f));
    // 0.5 * 255 = 127.5 is rounded up to 128; truncation would store 127.
    EXPECT_EQ(alpha->GetRawImageData()[0], 128);

    Texture2D* argb = NewTexture(1, 1, kTexFormatARGB32, false);
    argb->SetPixel(0, 0, 0, ColorRGBAf(1.2f, -0.1f, 0.5f, 1.0f));
    const uint8_t* bytes = argb->GetRawImageData();
    // Bytes lie in the order alpha, red, green, blue. 1.2 and -0.1 are clamped to 255 and 0
    // instead of wrapping around in the byte.
    EXPECT_EQ((std::vector<int>{bytes[0], bytes[1], bytes[2], bytes[3]}), (std::vector<int>{255, 255, 0, 128}));
    const ColorRGBAf back = argb->GetPixel(0, 0, 0);
    EXPECT_EQ(back.r, 1.0f);
    EXPECT_EQ(back.a, 1.0f);

    Texture2D* rgb = NewTexture(1, 1, kTexFormatRGB24, false);
    rgb->SetPixel(0, 0, 0, ColorRGBAf(0, 1, 0, 0));
    // The alpha of 0 passed in has nowhere to be stored; a format without alpha reads as opaque.
    EXPECT_EQ(rgb->GetPixel(0, 0, 0).a, 1.0f);
    EXPECT_EQ(rgb->GetRawImageData()[1], 255);
}

TEST_F(PixelAccessTest, RefusalsReturnWhiteAndLogTheirReason)
{
    struct Case
    {
        TextureFormat format;
        int image;
        const char* message;
    };
    const Case cases[] = {
        {kTexFormatRGBA32, 0, "Unsupported image format - the texture needs to be either ARGB32, RGB24 or Alpha8"},
        {kTexFormatETC_RGB4, 0, "Unsupported image format - the texture needs to be either ARGB32, RGB24 or Alpha8"},
        {kTexFormatRGB24, 1, "GetPixel called on an undefined image (valid values are 0 - 0"},
    };
    for (const Case& c : cases)
    {
        Texture2D* texture = NewTexture(4, 4, c.format, false);
        // The first two cases expect the same text, so a message left from the first would let the
        // second pass.
        errors.Clear();
        const ColorRGBAf color = texture->GetPixel(c.image, 0, 0);
        EXPECT_EQ(color, ColorRGBAf(1, 1, 1, 1)) << c.message;
        EXPECT_TRUE(errors.HasErrorContaining(c.message)) << c.message;
    }
    Texture2D* empty = NewEmptyTexture();
    errors.Clear();
    EXPECT_EQ(empty->GetPixelBilinear(0.5f, 0.5f), ColorRGBAf(1, 1, 1, 1));
    EXPECT_TRUE(errors.HasErrorContaining("Unable to retrieve image reference"));
}

TEST_F(PixelAccessTest, BilinearSamplesBlendTheFourNeighbours)
{
    Texture2D* texture = NewTexture(2, 2, kTexFormatRGB24, false);
    // Red, green, blue from the bottom row up: (0,0,0) and (200,0,0), then (0,100,0) and
    // (200,100,40).
    const uint8_t pixels[12] = {0, 0, 0, 200, 0, 0, 0, 100, 0, 200, 100, 40};
    std::memcpy(texture->GetRawImageData(), pixels, 12);
    texture->GetSettings().m_WrapMode = kTexWrapClamp;

    // (0.5, 0.5) hits pixel (1, 1) exactly.
    const ColorRGBAf exact = texture->GetPixelBilinear(0.5f, 0.5f);
    // The coordinate is scaled by the size with no half-pixel shift: 0.5 * 2 = 1.
    EXPECT_FLOAT_EQ(exact.r, 200 / 255.0f);
    EXPECT_FLOAT_EQ(exact.b, 40 / 255.0f);
    // (0.25, 0.25) is halfway between all four.
    const ColorRGBAf average = texture->GetPixelBilinear(0.25f, 0.25f);
    // Red is (0 + 200 + 0 + 200) / 4 = 100, green (100 + 100) / 4 = 50 and blue 40 / 4 = 10.
    EXPECT_FLOAT_EQ(average.r, 100 / 255.0f);
    EXPECT_FLOAT_EQ(average.g, 50 / 255.0f);
    EXPECT_FLOAT_EQ(average.b, 10 / 255.0f);
    // Below the image the clamped row 0 is used twice.
    const ColorRGBAf below = texture->GetPixelBilinear(0.25f, -0.5f);
    // -0.5 * 2 gives row -1. Under repeat that would be row 1, and its green of 100 would show up
    // here.
    EXPECT_FLOAT_EQ(below.r, 100 / 255.0f);
    EXPECT_FLOAT_EQ(below.g, 0.0f);
}

TEST_F(PixelAccessTest, GetPixelsReadsALevelAndReportsTheLastFailingBound)
{
    Texture2D* small = CoordinateTexture(kTexWrapRepeat);
    std::vector<ColorRGBAf> colors(16);
    struct Case
    {
        int x, y, w, h;
        const char* message;
    };
    const Case cases[] = {
        {-1, 0, 2, 2, "Texture rectangle is out of bounds (-1 < 0)"},
        {3, 3, 2, 2, "Texture rectangle is out of bounds (3 + 2 > 4)"},
        {0, 0, -1, 2, "Width and height must be positive"},
    };
    for (const Case& c : cases)
    {
        errors.Clear();
        EXPECT_FALSE(small->GetPixels(c.x, c.y, c.w, c.h, 0, colors.data()));
        // The whole list is compared: (3, 3) breaks the bound in both x and y, yet only one
        // message may be logged.
        EXPECT_EQ(errors.Errors(), (std::vector<std::string>{c.message}));
    }
    errors.Clear();
    // An empty rectangle succeeds even though its height of 5 exceeds the image.
    EXPECT_TRUE(small->GetPixels(0, 0, 0, 5, 0, colors.data()));
    EXPECT_FALSE(small->GetPixels(0, 0, 1, 1, 1, colors.data()));
    EXPECT_TRUE(errors.HasErrorContaining("Invalid mip level"));

    ASSERT_TRUE(small->GetPixels(1, 2, 2, 2, 0, colors.data()));
    EXPECT_EQ(Coordinates(colors[0]), (std::pair<int, int>{1, 2}));
    EXPECT_EQ(Coordinates(colors[1]), (std::pair<int, int>{2, 2}));
    // Colours come row by row with the rectangle's width as stride, so index 2 starts the second
    // row.
    EXPECT_EQ(Coordinates(colors[2]), (std::pair<int, int>{1, 3}));

    // Level 1 of an 8 x 8 chain is 4 x 4.
    Texture2D* chain = NewTexture(8, 8, kTexFormatAlpha8, true);
    // Level 0 takes 8 * 8 = 64 bytes and level 1 follows directly.
    uint8_t* level1 = chain->GetRawImageData() + 64;
    std::memset(level1, 0, 16);
    level1[15] = 255;
    ASSERT_TRUE(chain->GetPixels(0, 0, 4, 4, 1, colors.data()));
    EXPECT_EQ(colors[15].a, 1.0f);
    EXPECT_EQ(colors[14].a, 0.0f);
    errors.Clear();
    // The bound is the level's size, not the texture's. The refusal must precede any copying, as
    // colors holds 16 entries and not 64.
    EXPECT_FALSE(chain->GetPixels(0, 0, 8, 8, 1, colors.data()));
    EXPECT_TRUE(errors.HasErrorContaining("Texture rectangle is out of bounds (0 + 8 > 4)"));
}

TEST_F(PixelAccessTest, SetPixelsWritesARectangleAndRefusesShortArrays)
{
    Texture2D* texture = NewTexture(4, 4, kTexFormatAlpha8, false);
    std::memset(texture->GetRawImageData(), 0, 16);
    const std::vector<ColorRGBAf> colors(4, ColorRGBAf(0, 0, 0, 1));

    errors.Clear();
    // With a width of 0 the call returns quietly, before the negative height or the null array
    // matters.
    texture->SetPixels(0, 0, 0, -3, 0, nullptr, 0);
    EXPECT_TRUE(errors.Errors().empty());
    // 2 * 3 = 6 colours are needed and 4 are given.
    texture->SetPixels(0, 0, 2, 3, 4, colors.data(), 0);
    EXPECT_TRUE(errors.HasErrorContaining("Array size must be at least width*height"));
    texture->SetPixels(3, 0, 2, 2, 4, colors.data(), 0);
    EXPECT_TRUE(errors.HasErrorContaining("Texture rectangle is out of bounds"));
    texture->SetPixels(0, 0, 2, 2, 4, colors.data(), 3);
    EXPECT_TRUE(errors.HasErrorContaining("Invalid mip level"));

    texture->SetPixels(1, 2, 2, 2, 4, colors.data(), 0);
    const uint8_t* pixels = texture->GetRawImageData();
    int written = 0;
    for (int i = 0; i < 16; ++i)
        written += pixels[i] == 255 ? 1 : 0;
    // Exactly four bytes also proves that the refused calls above wrote nothing.
    EXPECT_EQ(written, 4);
    EXPECT_EQ(pixels[2 * 4 + 1], 255);
    EXPECT_EQ(pixels[3 * 4 + 2], 255);
    // SetPixels changes only the pixels in memory; the upload is a separate step.
    EXPECT_FALSE(texture->IsUploaded());
}

TEST_F(PixelAccessTest, ResizeReinitialisesUnlessTheFormatIsCompressed)
{
    Texture2D* texture = NewTexture(4, 4, kTexFormatRGB24, false);
    errors.Clear();
    EXPECT_FALSE(texture->Resize(8, 8, kTexFormatDXT1, false));
    EXPECT_TRUE(errors.HasErrorContaining("Can't resize to a compressed texture format"));
    // The refusal comes before the old storage is touched.
    EXPECT_EQ(texture->GetDataWidth(), 4);
    ASSERT_TRUE(texture->Resize(16, 8, kTexFormatARGB32, true));
    EXPECT_EQ(texture->GetDataWidth(), 16);
    EXPECT_EQ(texture->GetTextureFormat(), kTexFormatARGB32);
    // The longer side sets the count: 16, 8, 4, 2, 1.
    EXPECT_EQ(texture->CountMipmaps(), 5);
    texture->SetPixel(0, 15, 7, ColorRGBAf(0, 0, 1, 1));
    texture->UpdateImageData();
    EXPECT_TRUE(texture->IsUploaded());
}

TEST_F(PixelAccessTest, ReadPixelsCopiesTheScreenAndClipsTheRectangle)
{
    // Left half red, right half blue.
    ClearScreen(ColorRGBAf(1, 0, 0, 1));
    gfx->EnableScissor(true);
    gfx->SetScissorRect(32, 0, 32, 64);
    ClearScreen(ColorRGBAf(0, 0, 1, 1));
    // Left on, the scissor would confine later clears to the right half.
    gfx->EnableScissor(false);

    Texture2D* texture = NewTexture(64, 4, kTexFormatRGB24, false);
    // Neither clear colour produces a 7, so bytes that a read skipped stay recognisable.
    std::memset(texture->GetRawImageData(), 7, 64 * 4 * 3);
    // Ten columns left of the screen are cut off: 64 columns from screen column 0.
    texture->ReadPixels(0, -10, 0, 100, 4, 0, 0, false, false);
    // The cut columns do not shift the destination: screen column 0 lands in image column 0, and
    // the colour edge stays at 32.
    EXPECT_EQ(texture->GetPixel(0, 0, 0).r, 1.0f);
    EXPECT_EQ(texture->GetPixel(0, 31, 3).b, 0.0f);
    EXPECT_EQ(texture->GetPixel(0, 32, 3).b, 1.0f);
    EXPECT_EQ(texture->GetPixel(0, 63, 0).b, 1.0f);

    // A negative destination offset moves the source instead of writing before the image.
    std::memset(texture->GetRawImageData(), 7, 64 * 4 * 3);
    texture->ReadPixels(0, 0, 0, 64, 4, -32, 0, false, false);
    EXPECT_EQ(texture->GetPixel(0, 0, 0).b, 1.0f);
    // Only 64 - 32 = 32 columns remain, read from screen column 32 into image columns 0 to 31;
    // column 32 keeps its fill.
    EXPECT_EQ(texture->GetRawImageData()[32 * 3], 7);

    errors.Clear();
    Texture2D* alpha = NewTexture(4, 4, kTexFormatAlpha8, false);
    // Alpha8 is refused here although GetPixel and SetPixel accept it.
    alpha->ReadPixels(0, 0, 0, 4, 4, 0, 0, false, false);
    EXPECT_TRUE(errors.HasErrorContaining("Unsupported image format - the texture needs to be ARGB32 or RGB24"));
    texture->ReadPixels(2, 0, 0, 4, 4, 0, 0, false, false);
    EXPECT_TRUE(errors.HasErrorContaining("ReadPixels called on undefined image 2 (valid values are 0 - 0"));
}

TEST_F(PixelAccessTest, ReadPixelsCanFlipAndRebuildTheMipChain)
{
    // Bottom row white, the rest black.
    ClearScreen(ColorRGBAf(0, 0, 0, 1));
    gfx->EnableScissor(true);
    gfx->SetScissorRect(0, 0, 64, 1);
    ClearScreen(ColorRGBAf(1, 1, 1, 1));
    gfx->EnableScissor(false);

    Texture2D* texture = NewTexture(4, 4, kTexFormatARGB32, true);
    texture->ReadPixels(0, 0, 0, 4, 4, 0, 0, true, true);
    // The flip puts the screen's bottom row into the image's top row, 3.
    EXPECT_EQ(texture->GetPixel(0, 0, 3).r, 1.0f);
    EXPECT_EQ(texture->GetPixel(0, 0, 0).r, 0.0f);
    std::vector<ColorRGBAf> level2(1);
    ASSERT_TRUE(texture->GetPixels(0, 0, 1, 1, 2, level2.data()));
    // Level 2 is a single pixel. Four white pixels of 16 average to 0.25, and the loose limits
    // leave room for filtering and rounding.
    EXPECT_GT(level2[0].r, 0.1f);
    EXPECT_LT(level2[0].r, 0.5f);
}
