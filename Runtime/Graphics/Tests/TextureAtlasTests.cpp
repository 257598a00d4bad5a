// Texture atlas packing: placements and atlas sizes of known layouts, no overlap for a mixed
// set, the compressed and ARGB32 atlas modes, duplicate and null entries, and the failure when
// the textures cannot fit.
#include "Runtime/Graphics/Tests/TextureTestFixture.h"
#include "Runtime/Graphics/TextureAtlas.h"
#include "Runtime/Graphics/TextureFormat.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Packs sets of textures with PackTextures and checks the rectangles it hands back, the atlas
// size, its format and some of its pixels. A test passes the atlas, a maximum size, the source
// pointers and a rectangle array with one entry for each source, then reads the rectangles as
// fractions of the atlas. Solid makes plain ARGB32 sources, and the compressed test takes its
// sources straight from NewTexture. The textures come from the fixture, which destroys them at
// tear-down, so a test frees nothing itself.
class TextureAtlasTest : public TextureTest
{
protected:
    // An ARGB32 texture of one colour.
    Texture2D* Solid(int width, int height, const ColorRGBAf& color)
    {
        Texture2D* texture = NewTexture(width, height, kTexFormatARGB32, false);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                texture->SetPixel(0, x, y, color);
        return texture;
    }
};

// Compares field by field, so that a failure names the coordinate that differs.
void ExpectRect(const Rectf& actual, const Rectf& expected)
{
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
    EXPECT_FLOAT_EQ(actual.width, expected.width);
    EXPECT_FLOAT_EQ(actual.height, expected.height);
}
} // namespace

TEST_F(TextureAtlasTest, KnownLayouts)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<int, int>> sizes;
        int padding;
        int maximum;
        int atlasWidth, atlasHeight;
        std::vector<Rectf> rects;
    };
    // Rectangles are fractions of the atlas. In the second case only the width is over the
    // maximum: 300 becomes 150 while 200 stays, hence 150 / 256 and 200 / 256. In the last case 30
    // plus padding 2 gives an atlas of 32, and the rectangle leaves the padding out: 30 / 32 =
    // 0.9375.
    const Case cases[] = {
        {"four 64 x 64",
         {{64, 64}, {64, 64}, {64, 64}, {64, 64}},
         0,
         1024,
         128,
         128,
         {{0, 0, 0.5f, 0.5f}, {0.5f, 0, 0.5f, 0.5f}, {0, 0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f, 0.5f}}},
        {"300 x 200 halved to fit 256", {{300, 200}}, 0, 256, 256, 256, {{0, 0, 150 / 256.0f, 200 / 256.0f}}},
        {"maximum 4 raised to 8", {{8, 8}}, 0, 4, 8, 8, {{0, 0, 1, 1}}},
        {"30 x 30 with padding 2 takes the whole root", {{30, 30}}, 2, 1024, 32, 32, {{0, 0, 0.9375f, 0.9375f}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<Texture2D*> textures;
        for (const auto& size : c.sizes)
            textures.push_back(Solid(size.first, size.second, ColorRGBAf(1, 0, 0, 1)));
        Texture2D* atlas = NewEmptyTexture();
        // PackTextures writes through a plain pointer, so the array must already hold one
        // rectangle for each source.
        std::vector<Rectf> rects(textures.size());
        ASSERT_TRUE(
            PackTextures(*atlas, c.maximum, int(textures.size()), textures.data(), rects.data(), c.padding, true));
        EXPECT_EQ(atlas->GetDataWidth(), c.atlasWidth);
        EXPECT_EQ(atlas->GetDataHeight(), c.atlasHeight);
        EXPECT_EQ(atlas->GetTextureFormat(), kTexFormatARGB32);
        // Equal areas are placed in no fixed order: compare the sets of rectangles.
        for (const Rectf& expected : c.rects)
        {
            // The expected rectangles of a case differ from one another and are as many as its
            // sources, so finding each of them accounts for the whole result.
            bool found = false;
            for (const Rectf& actual : rects)
                found = found || actual == expected;
            EXPECT_TRUE(found) << expected.x << ", " << expected.y << ", " << expected.width << ", " << expected.height;
        }
    }
}

TEST_F(TextureAtlasTest, MixedSizesDoNotOverlapAndKeepTheirPixels)
{
    // The two 8 x 8 entries are separate textures with different colours, so they must get
    // separate rectangles.
    const int sizes[][2] = {{40, 20}, {16, 16}, {64, 8}, {5, 37}, {33, 33}, {8, 8}, {8, 8}, {100, 3}, {12, 50}};
    const int count = int(std::size(sizes));
    std::vector<Texture2D*> textures;
    std::vector<ColorRGBAf> colors;
    for (int i = 0; i < count; ++i)
    {
        // Red follows i % 3 and green i / 3, so the nine red and green pairs are all different and
        // a swapped texture shows. For i = 5 the colour is red 1, green 0.5, blue 1.
        colors.push_back(ColorRGBAf((i % 3) / 2.0f, ((i / 3) % 3) / 2.0f, (i % 2) * 1.0f, 1.0f));
        textures.push_back(Solid(sizes[i][0], sizes[i][1], colors.back()));
    }
    Texture2D* atlas = NewEmptyTexture();
    std::vector<Rectf> rects(count);
    const int padding = 1;
    ASSERT_TRUE(PackTextures(*atlas, 1024, count, textures.data(), rects.data(), padding, false));
    // The atlas size turns the fractions back into texels for the checks below.
    const float w = float(atlas->GetDataWidth());
    const float h = float(atlas->GetDataHeight());
    for (int i = 0; i < count; ++i)
    {
        const Rectf& a = rects[i];
        // The maximum of 1024 leaves ample room, so each source must keep its full size; the
        // tolerance only absorbs the division and multiplication by the atlas size.
        EXPECT_NEAR(a.width * w, sizes[i][0], 1e-3f) << i;
        EXPECT_NEAR(a.height * h, sizes[i][1], 1e-3f) << i;
        EXPECT_LE(a.GetXMax(), 1.0f);
        EXPECT_LE(a.GetYMax(), 1.0f);
        for (int j = i + 1; j < count; ++j)
        {
            const Rectf& b = rects[j];
            // Two rectangles are apart when, along x or y, one ends at least the padding before
            // the other starts. With padding 1, a rectangle ending at texel 40 allows its
            // neighbour to start at 41. The 1e-3 absorbs float rounding.
            const bool apart =
                a.GetXMax() * w + padding <= b.x * w + 1e-3f || b.GetXMax() * w + padding <= a.x * w + 1e-3f ||
                a.GetYMax() * h + padding <= b.y * h + 1e-3f || b.GetYMax() * h + padding <= a.y * h + 1e-3f;
            EXPECT_TRUE(apart) << i << " and " << j << " overlap";
        }
        // The centre lies inside even the thinnest source: for 100 x 3 the row is the start plus
        // 1.5, cut down to the middle one.
        const int cx = int((a.x + a.width / 2) * w);
        const int cy = int((a.y + a.height / 2) * h);
        const ColorRGBAf pixel = atlas->GetPixel(0, cx, cy);
        // A channel of 0.5 has no exact value in eight bits, so the colours are compared with a
        // tolerance.
        EXPECT_NEAR(pixel.r, colors[i].r, 0.01f) << i;
        EXPECT_NEAR(pixel.g, colors[i].g, 0.01f) << i;
        EXPECT_NEAR(pixel.b, colors[i].b, 0.01f) << i;
    }
}

TEST_F(TextureAtlasTest, DuplicatesShareARectangleAndNullsGetNone)
{
    Texture2D* a = Solid(16, 16, ColorRGBAf(1, 0, 0, 1));
    Texture2D* b = Solid(16, 16, ColorRGBAf(0, 1, 0, 1));
    Texture2D* textures[4] = {a, nullptr, b, a};
    // The rectangles start with values no packing returns, so an entry left unwritten fails the
    // checks.
    Rectf rects[4] = {{9, 9, 9, 9}, {9, 9, 9, 9}, {9, 9, 9, 9}, {9, 9, 9, 9}};
    Texture2D* atlas = NewEmptyTexture();
    ASSERT_TRUE(PackTextures(*atlas, 1024, 4, textures, rects, 0, true));
    ExpectRect(rects[1], Rectf(0, 0, 0, 0));
    ExpectRect(rects[3], rects[0]);
    EXPECT_FALSE(rects[0] == rects[2]);
    // Two distinct 16 x 16 textures remain after the null and the repeat are dropped. Comparing
    // the area accepts 32 x 16 as well as 16 x 32.
    EXPECT_EQ(atlas->GetDataWidth() * atlas->GetDataHeight(), 32 * 16);
}

TEST_F(TextureAtlasTest, CompressedSourcesKeepACompressedAtlas)
{
    Texture2D* dxt1a = NewTexture(8, 8, kTexFormatDXT1, true);
    Texture2D* dxt1b = NewTexture(8, 8, kTexFormatDXT1, true);
    Texture2D* dxt5 = NewTexture(8, 8, kTexFormatDXT5, true);
    // A recognisable colour block in the first level of the first DXT1 source.
    uint8_t* data = dxt1a->GetRawImageData(0);
    // Eight bytes are one whole DXT1 block, covering the top-level texels 0 to 3 in x and y.
    for (int i = 0; i < 8; ++i)
        data[i] = uint8_t(0x10 + i);

    {
        Texture2D* textures[2] = {dxt1a, dxt1b};
        Rectf rects[2];
        Texture2D* atlas = NewEmptyTexture();
        ASSERT_TRUE(PackTextures(*atlas, 1024, 2, textures, rects, 0, false));
        EXPECT_EQ(atlas->GetTextureFormat(), kTexFormatDXT1);
        EXPECT_TRUE(atlas->HasMipMap());
    }
    {
        // A single DXT5 source among DXT1 ones is enough to make the whole atlas DXT5.
        Texture2D* textures[3] = {dxt1a, dxt1b, dxt5};
        Rectf rects[3];
        Texture2D* atlas = NewEmptyTexture();
        ASSERT_TRUE(PackTextures(*atlas, 1024, 3, textures, rects, 0, false));
        // The block arithmetic below relies on 16-byte blocks, so the test stops here on another
        // format.
        ASSERT_EQ(atlas->GetTextureFormat(), kTexFormatDXT5);
        // The DXT1 block reappears as the colour half of a DXT5 block with opaque alpha.
        const int x = int(rects[0].x * atlas->GetDataWidth());
        const int y = int(rects[0].y * atlas->GetDataHeight());
        // Blocks cover 4 x 4 texels and are stored row by row. In an atlas 16 wide, a rectangle at
        // x = 8, y = 0 starts at block 2, which is byte 32.
        const uint8_t* block = atlas->GetRawImageData(0) + ((x / 4) + (y / 4) * (atlas->GetDataWidth() / 4)) * 16;
        // A DXT5 block holds eight bytes of alpha and then eight of colour; its first byte is an
        // alpha endpoint, 255 for opaque.
        EXPECT_EQ(block[0], 0xFF);
        EXPECT_EQ(std::memcmp(block + 8, data, 8), 0);
    }
    {
        Texture2D* plain = NewTexture(8, 8, kTexFormatDXT1, false);
        Texture2D* textures[4] = {dxt1a, dxt1b, dxt5, plain};
        Rectf rects[4];
        Texture2D* atlas = NewEmptyTexture();
        ASSERT_TRUE(PackTextures(*atlas, 1024, 4, textures, rects, 0, false));
        EXPECT_EQ(atlas->GetTextureFormat(), kTexFormatARGB32) << "mip maps on some sources only";
    }
}

TEST_F(TextureAtlasTest, TexturesThatCannotFitFailAndLeaveTheAtlas)
{
    // Five 4 x 4 textures cannot shrink and need more than the 8 x 8 maximum.
    std::vector<Texture2D*> textures;
    for (int i = 0; i < 5; ++i)
        textures.push_back(Solid(4, 4, ColorRGBAf(1, 1, 1, 1)));
    // The atlas starts with a size and contents of its own, so that a failed call which resized it
    // would show.
    Texture2D* atlas = Solid(2, 2, ColorRGBAf(0, 0, 1, 1));
    std::vector<Rectf> rects(5);
    EXPECT_FALSE(PackTextures(*atlas, 8, 5, textures.data(), rects.data(), 0, true));
    EXPECT_EQ(atlas->GetDataWidth(), 2);
    EXPECT_EQ(atlas->GetTextureFormat(), kTexFormatARGB32);
    EXPECT_EQ(atlas->GetDataHeight(), 2);

    // Four fit exactly.
    EXPECT_TRUE(PackTextures(*atlas, 8, 4, textures.data(), rects.data(), 0, true));
    EXPECT_EQ(atlas->GetDataWidth(), 8);
}

TEST_F(TextureAtlasTest, LargeTexturesAreShrunkUntilTheyFit)
{
    std::vector<Texture2D*> textures;
    for (int i = 0; i < 3; ++i)
        textures.push_back(Solid(64, 64, ColorRGBAf(0, 1, 0, 1)));
    Texture2D* atlas = NewEmptyTexture();
    std::vector<Rectf> rects(3);
    // Two textures side by side need 2 * 36 = 72 texels at the third size, still over 64, and 2 *
    // 27 = 54 at the fourth.
    ASSERT_TRUE(PackTextures(*atlas, 64, 3, textures.data(), rects.data(), 0, true));
    EXPECT_EQ(atlas->GetDataWidth(), 64);
    EXPECT_EQ(atlas->GetDataHeight(), 64);
    // 64 -> 48 -> 36 -> 27: at 27 two fit side by side and the third above them.
    EXPECT_FLOAT_EQ(rects[0].width, 27.0f / 64.0f);
}
