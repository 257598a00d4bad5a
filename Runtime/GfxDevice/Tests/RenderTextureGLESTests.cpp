// Render surfaces on the headless device: creation refusals and byte counts, drawing into a
// target and reading it back, switching back to the screen, copying from the screen, mip
// chains refreshed when a target is left, and destroying the active target.
#include "Runtime/GfxDevice/Tests/GfxDeviceTestFixture.h"
#include "Runtime/GfxDevice/opengles/RenderTextureGLES.h"

#include <GLES/glext.h>

namespace
{
// Creates render surfaces through the device, draws or copies into them and checks the result by
// reading pixels, byte counts and the bound framebuffer. The fixture publishes its device
// process-wide and keeps a plain pointer to it, and the surfaces made by its helpers are listed so
// that TearDown can destroy them while the device still exists. A target is activated as a colour
// and depth pair, and two null pointers mean the screen. Tests that depend on a capability set its
// flag in the shared GraphicsCaps before creating the surface.
const Pixel kRed{255, 0, 0, 255};
const Pixel kGreen{0, 255, 0, 255};
const Pixel kBlue{0, 0, 255, 255};
const Pixel kYellow{255, 255, 0, 255};

// The surface code reaches the device through the process-wide accessor, so the fixture's
// device is published there for the test.
class RenderTextureTest : public GfxDeviceTest
{
protected:
    void SetUp() override
    {
        GfxDeviceTest::SetUp();
        // The plain pointer must be taken before the move, which leaves the fixture's own device
        // pointer empty; tests here go through gfx.
        gfx = device.get();
        SetGfxDevice(std::move(device));
    }

    void TearDown() override
    {
        // The screen is made active first so that no surface is destroyed while it is the target,
        // which would log a warning. The surfaces go next, and the device last because it is what
        // destroys them.
        gfx->SetActiveRenderTexture(nullptr, nullptr, 0);
        // Iterating by reference lets DestroyRenderTexture null the list's own entry. Entries may
        // already be null, from a refused creation or a test that destroyed its surface.
        for (RenderTextureGLES*& surface : surfaces)
            gfx->DestroyRenderTexture(surface, 0);
        SetGfxDevice(nullptr);
        GfxDeviceTest::TearDown();
    }

    // Clears whatever target is active, which is the screen only when no render texture is set.
    void ClearScreen(const ColorRGBAf& color) { gfx->Clear(kGfxClearColor | kGfxClearDepth, color, 1.0f, 0); }

    // One unit equals one pixel of the kSize screen. A target of another size needs its own
    // projection and viewport.
    void UsePixelProjection()
    {
        Matrix4x4f projection;
        projection.SetOrthoMatrix(0.0f, float(kSize), 0.0f, float(kSize), -1.0f, 1.0f);
        gfx->SetProjectionMatrix(projection);
        gfx->SetViewMatrix(Matrix4x4f::identity);
    }

    RenderTextureGLES* MakeColor(int width, int height, bool mipMaps = false)
    {
        int bytes = 0;
        // A power of two has a single bit set, so clearing its lowest bit leaves zero: 64 & 63 is
        // 0, but 24 & 23 is 16.
        const bool powerOfTwo = (width & (width - 1)) == 0 && (height & (height - 1)) == 0;
        RenderTextureGLES* surface = gfx->CreateRenderTextureColor(static_cast<unsigned>(gfx->CreateTextureID()), width,
                                                                   height, powerOfTwo, false, mipMaps, 0, bytes);
        surfaces.push_back(surface);
        return surface;
    }

    // Depth format 1 costs 2 bytes a pixel, as the byte counts in CreationRefusalsAndBytes show.
    RenderTextureGLES* MakeDepth(int width, int height)
    {
        int bytes = 0;
        RenderTextureGLES* surface = gfx->CreateRenderTextureDepth(0, width, height, 1, true, bytes);
        surfaces.push_back(surface);
        return surface;
    }

    void DrawQuad(float x0, float y0, float x1, float y1, const ColorRGBAf& color)
    {
        // DrawSurfaceOnScreen leaves its texture on unit 0, which would otherwise tint the flat
        // colour.
        gfx->DisableTextureUnit(0);
        gfx->SetColor(color);
        gfx->ImmediateBegin(kPrimitiveQuads);
        gfx->ImmediateVertex(x0, y0, 0);
        gfx->ImmediateVertex(x0, y1, 0);
        gfx->ImmediateVertex(x1, y1, 0);
        gfx->ImmediateVertex(x1, y0, 0);
        gfx->ImmediateEnd();
    }

    // Draws the surface's texture over the whole screen at the given size in pixels.
    void DrawSurfaceOnScreen(const RenderTextureGLES& surface, float size)
    {
        gfx->SetTexture(0, surface.textureID, kTexDim2D);
        gfx->SetColor(ColorRGBAf(1, 1, 1, 1));
        gfx->ImmediateBegin(kPrimitiveQuads);
        // Each corner serves as the texture coordinate and, times size, as the position, so the
        // whole texture always fits the square.
        const float corners[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        for (const auto& corner : corners)
        {
            gfx->ImmediateTexCoord(0, corner[0], corner[1]);
            gfx->ImmediateVertex(corner[0] * size, corner[1] * size, 0.0f);
        }
        gfx->ImmediateEnd();
    }

    // Not owned: the device belongs to the process-wide accessor from SetUp until TearDown.
    GfxDevice* gfx = nullptr;
    std::vector<RenderTextureGLES*> surfaces;
};

TEST_F(RenderTextureTest, CreationRefusalsAndBytes)
{
    struct Case
    {
        const char* name;
        int width, height;
        bool powerOfTwo, cubeMap, mipMaps;
        int format;
        bool npotCap, mipCap, fboCap;
        bool created;
        int bytes;
    };
    // A missing npot or framebuffer capability refuses the surface, while a missing mip capability
    // only drops the mip chain. Storage is 4 bytes a pixel, and a mip chain adds a third: 256 x
    // 256 x 4 = 262144, plus 262144 / 3 = 87381. Format 1 is created but counts no bytes.
    const Case cases[] = {
        {"plain 64 x 32", 64, 32, true, false, false, 0, false, false, true, true, 64 * 32 * 4},
        {"100 x 100 without npot support", 100, 100, false, false, false, 0, false, false, true, false, 0},
        {"100 x 100 with npot support", 100, 100, false, false, false, 0, true, false, true, true, 40000},
        {"cube map", 64, 64, true, true, false, 0, true, true, true, false, 0},
        {"unsupported format 2", 64, 64, true, false, false, 2, true, true, true, false, 0},
        {"no framebuffer objects", 64, 64, true, false, false, 0, true, true, false, false, 0},
        {"depth-only colour format has no storage", 64, 64, true, false, false, 1, true, true, true, true, 0},
        {"256 with mip maps", 256, 256, true, false, true, 0, true, true, true, true, 262144 + 87381},
        {"mip maps the device cannot make", 256, 256, true, false, true, 0, true, false, true, true, 262144},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.hasNonPowerOfTwoRenderTextures = c.npotCap;
        caps.hasMipmappedRenderTextures = c.mipCap;
        caps.hasRenderToTexture = c.fboCap;
        const int before = gfx->GetFrameStats().GetMemoryStats().renderTextureBytes;
        // Starting from -1 shows that creation writes the count even when it refuses and returns
        // null.
        int bytes = -1;
        RenderTextureGLES* surface =
            gfx->CreateRenderTextureColor(static_cast<unsigned>(gfx->CreateTextureID()), c.width, c.height,
                                          c.powerOfTwo, c.cubeMap, c.mipMaps, c.format, bytes);
        EXPECT_EQ(surface != nullptr, c.created);
        EXPECT_EQ(bytes, c.bytes);
        EXPECT_EQ(gfx->GetFrameStats().GetMemoryStats().renderTextureBytes, before + c.bytes);
        // For refused rows this passes a null surface and 0 bytes, which must leave the statistics
        // unchanged.
        gfx->DestroyRenderTexture(surface, bytes);
        EXPECT_EQ(surface, nullptr);
        EXPECT_EQ(gfx->GetFrameStats().GetMemoryStats().renderTextureBytes, before);
    }

    GetGraphicsCaps().hasRenderToTexture = true;
    // 32 x 16 is 512 pixels, giving 1024 bytes at format 1 and 2048 at format 2. Format 0 has no
    // depth storage, so its render buffer stays 0.
    const int depthBytes[3] = {0, 32 * 16 * 2, 32 * 16 * 4};
    for (int format = 0; format < 3; ++format)
    {
        int bytes = -1;
        RenderTextureGLES* depth = gfx->CreateRenderTextureDepth(0, 32, 16, format, true, bytes);
        ASSERT_NE(depth, nullptr);
        EXPECT_FALSE(depth->color);
        EXPECT_EQ(bytes, depthBytes[format]) << "depth format " << format;
        EXPECT_EQ(depth->renderBuffer != 0, format != 0);
        gfx->DestroyRenderTexture(depth, bytes);
    }
}

TEST_F(RenderTextureTest, DrawsIntoTheTargetAndSwitchesBackToTheScreen)
{
    ClearScreen(ColorRGBAf(0, 0, 1, 1));
    RenderTextureGLES* color = MakeColor(32, 32);
    RenderTextureGLES* depth = MakeDepth(32, 32);
    ASSERT_NE(color, nullptr);
    ASSERT_NE(depth, nullptr);

    gfx->GetFrameStats().ResetFrame();
    EXPECT_TRUE(gfx->SetActiveRenderTexture(color, depth, 0));
    // Setting the same pair again is recognised and returns false, so the statistics count one
    // change, not two.
    EXPECT_FALSE(gfx->SetActiveRenderTexture(color, depth, 0)) << "the same pair and face";
    EXPECT_EQ(gfx->GetFrameStats().GetChanges().counts[GfxDeviceStats::kStateRenderTarget], 1);
    EXPECT_EQ(gfx->GetActiveRenderTexture(), color);
    EXPECT_EQ(gfx->GetActiveRenderDepthSurface(), depth);
    // The name surface here means the fixture's host surface, which supplies the extension entry
    // points and the screen's framebuffer.
    const GLESExtensions& ext = surface->GetExtensions();
    EXPECT_EQ(ext.glCheckFramebufferStatusOES(GL_FRAMEBUFFER_OES), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE_OES));

    gfx->SetViewport(0, 0, 32, 32);
    Matrix4x4f projection;
    projection.SetOrthoMatrix(0, 32, 0, 32, -1, 1);
    gfx->SetProjectionMatrix(projection);
    gfx->Clear(kGfxClearColor | kGfxClearDepth, ColorRGBAf(1, 0, 0, 1), 1.0f, 0);
    // Fills the left half, so x = 4 reads green and x = 28 still shows the red clear.
    DrawQuad(0, 0, 16, 32, ColorRGBAf(0, 1, 0, 1));
    EXPECT_EQ(ReadPixelGL(4, 16), kGreen);
    EXPECT_EQ(ReadPixelGL(28, 16), kRed);

    EXPECT_TRUE(gfx->SetActiveRenderTexture(nullptr, nullptr, 0));
    EXPECT_EQ(gfx->GetActiveRenderTexture(), nullptr);
    GLint bound = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &bound);
    // The screen is drawn through the host surface's own framebuffer, so the binding is compared
    // with that and not with 0.
    EXPECT_EQ(static_cast<GLuint>(bound), surface->GetRenderFramebuffer());
    EXPECT_EQ(ReadPixelGL(48, 48), kBlue) << "the screen keeps its own picture";

    // What was rendered is the surface's texture.
    gfx->SetViewport(0, 0, kSize, kSize);
    UsePixelProjection();
    // The 32 texels spread over 64 pixels, two pixels each: pixel 8 shows texel 4, in the green
    // half, and pixel 56 shows texel 28, in the red.
    gfx->SetTextureParams(color->textureID, kTexDim2D, kTexFilterNearest, kTexWrapClamp, 1, false);
    DrawSurfaceOnScreen(*color, float(kSize));
    EXPECT_EQ(ReadPixelGL(8, 32), kGreen);
    EXPECT_EQ(ReadPixelGL(56, 32), kRed);
}

TEST_F(RenderTextureTest, CopiesFromTheScreen)
{
    // A power-of-two surface copies into its storage; a non-power-of-two one redefines level 0.
    GetGraphicsCaps().hasNonPowerOfTwoRenderTextures = true;
    for (int size : {32, 24})
    {
        SCOPED_TRACE(size);
        gfx->SetViewport(0, 0, kSize, kSize);
        UsePixelProjection();
        ClearScreen(ColorRGBAf(1, 1, 0, 1));
        // A blue patch in one corner of a yellow screen reveals a copy that is shifted or flipped.
        DrawQuad(0, 0, 8, 8, ColorRGBAf(0, 0, 1, 1));
        RenderTextureGLES* color = MakeColor(size, size);
        RenderTextureGLES* depth = MakeDepth(size, size);
        ASSERT_NE(color, nullptr);
        gfx->CopyScreenToRenderTexture(color, 0, 0, size, size);

        // Activating the copy makes the pixel reads come from it instead of the screen.
        ASSERT_TRUE(gfx->SetActiveRenderTexture(color, depth, 0));
        EXPECT_EQ(ReadPixelGL(2, 2), kBlue);
        EXPECT_EQ(ReadPixelGL(size - 2, size - 2), kYellow);
        // The next size copies from the screen again, so the screen must be the active target by
        // then.
        gfx->SetActiveRenderTexture(nullptr, nullptr, 0);
    }

    errors.Clear();
    int bytes = 0;
    RenderTextureGLES* depthOnly = gfx->CreateRenderTextureColor(static_cast<unsigned>(gfx->CreateTextureID()), 24, 24,
                                                                 false, false, false, 1, bytes);
    surfaces.push_back(depthOnly);
    // A format 1 surface exists but cannot receive colour, so the copy logs an error. The null
    // surface after it only has to be tolerated.
    gfx->CopyScreenToRenderTexture(depthOnly, 0, 0, 24, 24);
    EXPECT_TRUE(errors.HasErrorContaining("Unsupported render texture format :1"));
    gfx->CopyScreenToRenderTexture(nullptr, 0, 0, 24, 24);
}

TEST_F(RenderTextureTest, LeavingAMipMappedTargetRefreshesItsMipChain)
{
    // Must be set before creation, since without it the surface is made with no mip chain.
    GetGraphicsCaps().hasMipmappedRenderTextures = true;
    RenderTextureGLES* color = MakeColor(64, 64, true);
    RenderTextureGLES* depth = MakeDepth(64, 64);
    ASSERT_TRUE(color->mipMaps);
    ASSERT_TRUE(gfx->SetActiveRenderTexture(color, depth, 0));
    // The clear reaches level 0 only; the smaller levels turn green when the target is left on the
    // next line.
    gfx->Clear(kGfxClearColor, ColorRGBAf(0, 1, 0, 1), 1.0f, 0);
    gfx->SetActiveRenderTexture(nullptr, nullptr, 0);

    // Drawn 2 pixels wide, the texture is read from its smallest levels.
    ClearScreen(ColorRGBAf(0, 0, 1, 1));
    gfx->SetTextureParams(color->textureID, kTexDim2D, kTexFilterNearest, kTexWrapClamp, 1, true);
    // 64 texels over 2 pixels is 32 texels a pixel, which selects level 5, since 2 to the power 5
    // is 32. The blue background would show through if that level could not be sampled.
    DrawSurfaceOnScreen(*color, 2.0f);
    EXPECT_EQ(ReadPixelGL(0, 0), kGreen);
}

TEST_F(RenderTextureTest, DestroyingTheActiveTargetGoesBackToTheScreen)
{
    RenderTextureGLES* color = MakeColor(32, 32);
    RenderTextureGLES* depth = MakeDepth(32, 32);
    ASSERT_TRUE(gfx->SetActiveRenderTexture(color, depth, 0));
    errors.Clear();
    // The list's entry is passed, not the local pointer, so the null written back is what TearDown
    // sees. The local color still holds the old address and must not be used again.
    gfx->DestroyRenderTexture(surfaces[0], 32 * 32 * 4);
    EXPECT_TRUE(errors.HasErrorContaining(
        "RenderTexture warning: Destroying active render texture. Switching to main context."));
    EXPECT_EQ(surfaces[0], nullptr);
    EXPECT_EQ(gfx->GetActiveRenderTexture(), nullptr);
    // Destroying the colour half also detaches the depth surface, which stays alive until
    // TearDown.
    EXPECT_EQ(gfx->GetActiveRenderDepthSurface(), nullptr);
    GLint bound = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), surface->GetRenderFramebuffer());
    ClearScreen(ColorRGBAf(1, 0, 0, 1));
    // (60, 60) lies outside the 32 x 32 target, so red there means the clear reached the full
    // screen.
    EXPECT_EQ(ReadPixelGL(60, 60), kRed);
}

// Follows IsActiveRenderTargetColor through three states: the screen counts as colour, a format 1
// surface does not, and returning to the screen restores the answer.
TEST_F(RenderTextureTest, DepthOnlyTargetIsNotClearedInColour)
{
    EXPECT_TRUE(IsActiveRenderTargetColor());
    int bytes = 0;
    RenderTextureGLES* depthOnly = gfx->CreateRenderTextureColor(static_cast<unsigned>(gfx->CreateTextureID()), 32, 32,
                                                                 true, false, false, 1, bytes);
    surfaces.push_back(depthOnly);
    RenderTextureGLES* depth = MakeDepth(32, 32);
    gfx->SetActiveRenderTexture(depthOnly, depth, 0);
    EXPECT_FALSE(IsActiveRenderTargetColor());
    gfx->SetActiveRenderTexture(nullptr, nullptr, 0);
    EXPECT_TRUE(IsActiveRenderTargetColor());
}
} // namespace
