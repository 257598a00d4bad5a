// The GUI drawing state: the clip texture and its matrix, the one-time set-up, the default
// font, and clipped drawing read back from the screen.
#include "Runtime/GUI/GUIClip.h"
#include "Runtime/GUI/GUIDrawingState.h"
#include "Runtime/GUI/Tests/GUIDrawTestFixture.h"
#include "Runtime/Shaders/BuiltinTextures.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/TexEnv.h"

namespace
{
// Sends a GUI point through the matrix that SetGUIClipRect leaves in the global property sheet,
// the same one the clip texture's environment names. The result is a texture coordinate on the
// 16-texel clip texture.
Vector2f ClipTextureCoordinate(float x, float y)
{
    const Matrix4x4f* matrix = GetGlobalPropertySheet().GetMatrix(FastPropertyName("_GUIClipTextureMatrix").index);
    const Vector3f mapped = matrix->MultiplyPoint3(Vector3f(x, y, 0.0f));
    return Vector2f(mapped.x, mapped.y);
}
} // namespace

// The opaque block spans texels 1 to 14, so its edges lie at 1/16 = 0.0625 and 15/16 = 0.9375. The
// clip rectangle's corners must land exactly there, which puts points outside it on the
// transparent ring.
TEST_F(GUIDrawTest, ClipRectangleMapsOntoTheOpaqueTexelsOfTheClipTexture)
{
    SetGUIClipRect(Rectf(0, 0, 320, 480));
    EXPECT_FLOAT_EQ(ClipTextureCoordinate(0, 0).x, 0.0625f);
    EXPECT_FLOAT_EQ(ClipTextureCoordinate(0, 0).y, 0.0625f);
    EXPECT_FLOAT_EQ(ClipTextureCoordinate(320, 480).x, 0.9375f);
    EXPECT_FLOAT_EQ(ClipTextureCoordinate(320, 480).y, 0.9375f);
    EXPECT_EQ(GetGUIClipRect(), Rectf(0, 0, 320, 480));

    // A rectangle without area sends every point to the transparent edge.
    SetGUIClipRect(Rectf(10, 10, 0, 20));
    // The first point lies on the collapsed rectangle and the second far to its right. Both get x
    // = 0, so a zero width cannot leave a visible sliver or divide by zero.
    EXPECT_FLOAT_EQ(ClipTextureCoordinate(10, 15).x, 0.0f);
    EXPECT_FLOAT_EQ(ClipTextureCoordinate(99, 15).x, 0.0f);
}

TEST_F(GUIDrawTest, ClipTextureIsATransparentRingAroundAnOpaqueBlockMadeOnce)
{
    SetupGUIClipTexture();
    Texture2D* texture = GetGUIDrawingState().clipTexture;
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetDataWidth(), 16);
    EXPECT_EQ(texture->GetFilterMode(), 0);
    EXPECT_EQ(texture->GetWrapMode(), 1);
    // One byte per texel, so texel (x, y) is byte y * 16 + x.
    const uint8_t* pixels = texture->GetRawImageData(0);
    auto alpha = [&](int x, int y) { return int(pixels[y * 16 + x]); };
    EXPECT_EQ(alpha(1, 1), 255);
    EXPECT_EQ(alpha(14, 14), 255);
    // One texel from the middle of each side of the ring; together with the two opaque corners
    // this pins the ring to a width of one texel.
    for (auto [x, y] : {std::pair{0, 5}, {15, 5}, {5, 0}, {5, 15}})
        EXPECT_EQ(alpha(x, y), 0) << x << "," << y;

    TexEnv* env = GetGlobalPropertySheet().GetTexEnv(FastPropertyName("_GUIClipTexture").index);
    ASSERT_NE(env, nullptr);
    EXPECT_EQ(env->GetTexGenMode(), 3);
    // The environment has to name the matrix that SetGUIClipRect writes, or moving the clip
    // rectangle would not move the mask.
    EXPECT_EQ(env->GetMatrixNameId(), FastPropertyName("_GUIClipTextureMatrix").index);
    EXPECT_FALSE(env->IsIdentity());

    // A repeated set-up must keep the existing texture, which the instance IDs show.
    SetupGUIClipTexture();
    EXPECT_EQ(GetGUIDrawingState().clipTexture.GetInstanceID(), texture->GetInstanceID());
    EXPECT_EQ(GetGUIClipMaterial(), GetGUIClipMaterial());
    EXPECT_NE(GetGUIBlitMaterial(), nullptr);
}

// A null font asks for the built-in one. That font is not available in this test, so the stored
// instance ID falls back to 0.
TEST_F(GUIDrawTest, DefaultFontFallsBackToNoneWithoutTheBuiltinFont)
{
    SetDefaultGUIFont(TestFont());
    EXPECT_EQ(GetGUIDrawingState().defaultFontInstanceID, TestFont()->GetInstanceID());
    SetDefaultGUIFont(nullptr);
    EXPECT_EQ(GetGUIDrawingState().defaultFontInstanceID, 0);
}

TEST_F(GUIDrawTest, ClippedTexturesShowOnlyInsideTheClipRectangle)
{
    struct Case
    {
        Rectf clip;
        int insideX, insideY;
        int outsideX, outsideY;
    };
    // The first rectangle covers x 8 to 39 and y 8 to 23, so (44, 10) is cut on the right and (30,
    // 28) below. The last case starts at y 32 and cuts (5, 20) above it.
    const Case cases[] = {
        {Rectf(8, 8, 32, 16), 10, 10, 44, 10},
        {Rectf(8, 8, 32, 16), 30, 20, 30, 28},
        {Rectf(0, 32, 64, 32), 5, 40, 5, 20},
    };
    InputEvent event = RepaintEvent();
    for (const Case& c : cases)
    {
        ClearScreen();
        // The root level gives one unit per screen pixel with y down.
        GetGUIClip().Begin(event, 7);
        // Set after Begin, so that the case's rectangle is the one in force for the draw, not one
        // applied while the stack opened.
        SetGUIClipRect(c.clip);
        // The quad covers the whole screen, so a black pixel can come only from clipping.
        DrawClippedTexture(Rectf(0, 0, 64, 64), GetWhiteTexture(), 0, 0, 0, 0, ColorRGBAf(1, 1, 1, 1));
        GetGUIClip().End(7);
        EXPECT_TRUE(PixelIs(ReadPixel(c.insideX, c.insideY), {255, 255, 255}));
        EXPECT_TRUE(PixelIs(ReadPixel(c.outsideX, c.outsideY), {0, 0, 0}));
    }
    ClearScreen();
    GetGUIClip().Begin(event, 7);
    SetGUIClipRect(Rectf(8, 8, 0, 32));
    DrawClippedTexture(Rectf(0, 0, 64, 64), GetWhiteTexture(), 0, 0, 0, 0, ColorRGBAf(1, 1, 1, 1));
    GetGUIClip().End(7);
    // This pixel sits on the left edge of the zero-width rectangle, where an edge texel would show
    // if one leaked through.
    EXPECT_TRUE(PixelIs(ReadPixel(8, 16), {0, 0, 0}));
    EXPECT_TRUE(PixelIs(ReadPixel(30, 16), {0, 0, 0}));
}

// The clip level is still opened and closed around the failed draw, so the stack stays balanced.
// The error goes to the log and the cleared screen stays black.
TEST_F(GUIDrawTest, DrawingANullTextureIsReportedAndDrawsNothing)
{
    ClearScreen();
    InputEvent event = RepaintEvent();
    GetGUIClip().Begin(event, 7);
    DrawClippedTexture(Rectf(0, 0, 64, 64), nullptr, 0, 0, 0, 0, ColorRGBAf(1, 1, 1, 1));
    GetGUIClip().End(7);
    EXPECT_TRUE(log.HasErrorContaining("DrawGUITexture: texture is null"));
    EXPECT_TRUE(PixelIs(ReadPixel(32, 32), {0, 0, 0}));
}
