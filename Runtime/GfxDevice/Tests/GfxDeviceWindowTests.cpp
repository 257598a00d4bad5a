// The windowed backend (an SDL2 window, under a private X server in ctest) draws the same
// picture as the headless one.
#include "Platform/Host/HeadlessSurface.h"
#include "Platform/Host/WindowSurface.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/HostMessageLog.h"
#include "Runtime/GfxDevice/Tests/GfxDeviceTestFixture.h"
#include "Runtime/GfxDevice/VertexStreamLayout.h"
#include "Runtime/Shaders/VertexChannelBindings.h"

#include <cstdlib>
#include <cstring>

namespace
{
// Draws one fixed scene on a headless surface and again in a window, then compares the two
// pictures byte by byte. DrawOn builds a device on the surface it is given, runs the scene and
// reads the pixels back, and the device is gone when it returns, before its surface is destroyed.
// The comparison alone would pass on two blank pictures, so two pixels are also checked against
// colours worked out by hand.
constexpr int kSize = 64;

// Clear, a colour-interpolated triangle from the dynamic buffer, a nearest-filtered texture,
// depth-tested rectangles and an alpha-blended one.
void DrawReferenceScene(GfxDevice& device)
{
    InitGLESCaps(GetGraphicsCaps());
    device.SetViewport(0, 0, kSize, kSize);
    Matrix4x4f projection;
    projection.SetOrthoMatrix(0, kSize, 0, kSize, -1, 1);
    device.SetProjectionMatrix(projection);
    device.SetViewMatrix(Matrix4x4f::identity);
    device.Clear(kGfxClearColor | kGfxClearDepth, ColorRGBAf(0.2f, 0.3f, 0.4f, 1.0f), 1.0f, 0);

    struct Vertex
    {
        float position[3];
        uint8_t color[4];
    };
    const Vertex triangle[3] = {
        {{4, 4, 0}, {255, 0, 0, 255}}, {{60, 4, 0}, {0, 255, 0, 255}}, {{4, 60, 0}, {0, 0, 255, 255}}};
    DynamicVBO& dynamic = device.GetDynamicVBO();
    // GetChunk fills in the write pointer, ReleaseChunk states how many vertices were written and
    // DrawChunk draws them, so the calls must stay in this order. Each vertex is 16 bytes, 12 of
    // position and 4 of colour, matching the two channels requested. A strip of three vertices is
    // one triangle.
    void* vertices = nullptr;
    uint16_t* indices = nullptr;
    ASSERT_TRUE(
        dynamic.GetChunk(kShaderChannelsVertex | kShaderChannelsColor, 3, 0, kDrawTriangleStrip, &vertices, &indices));
    std::memcpy(vertices, triangle, sizeof(triangle));
    dynamic.ReleaseChunk(3, 0);
    VertexChannelBindings bindings;
    bindings.Bind(kShaderChannelVertex, kVertexTargetPosition);
    bindings.Bind(kShaderChannelColor, kVertexTargetColor);
    dynamic.DrawChunk(bindings);

    const unsigned texture = static_cast<unsigned>(device.CreateTextureID());
    device.SetTexture(0, texture, kTexDim2D);
    const uint8_t texels[16] = {255, 255, 255, 255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255, 255};
    // The upload goes straight to GL and lands in whichever texture is bound, so SetTexture has to
    // come first.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    device.SetTextureParams(texture, kTexDim2D, kTexFilterNearest, kTexWrapRepeat, 1, false);
    device.SetColor(ColorRGBAf(1, 1, 0, 1));
    device.ImmediateBegin(kPrimitiveQuads);
    const float quad[4][2] = {{40, 40}, {40, 62}, {62, 62}, {62, 40}};
    for (const auto& corner : quad)
    {
        // Coordinates run from 0 to 22 / 11 = 2, so the 2 x 2 checker repeats twice each way and
        // each texel covers 5.5 pixels.
        device.ImmediateTexCoord(0, (corner[0] - 40) / 11.0f, (corner[1] - 40) / 11.0f);
        device.ImmediateVertex(corner[0], corner[1], 0.5f);
    }
    device.ImmediateEnd();
    device.DisableTextureUnit(0);

    DepthStateDesc depth;
    depth.depthFunc = kFuncLess;
    device.SetDepthState(device.CreateDepthState(depth));
    BlendStateDesc blend;
    blend.srcBlend = blend.srcBlendAlpha = kBlendSrcAlpha;
    blend.dstBlend = blend.dstBlendAlpha = kBlendOneMinusSrcAlpha;
    device.SetBlendState(device.CreateBlendState(blend), 0.0f);
    device.ImmediateBegin(kPrimitiveQuads);
    device.ImmediateColor(1, 1, 1, 0.5f);
    const float rect[4][2] = {{30, 10}, {30, 50}, {50, 50}, {50, 10}};
    for (const auto& corner : rect)
        device.ImmediateVertex(corner[0], corner[1], 0.0f);
    device.ImmediateEnd();
}

std::vector<uint8_t> DrawOn(HostSurface& surface)
{
    std::unique_ptr<GfxDevice> device = CreateGfxDevice(surface);
    DrawReferenceScene(*device);
    std::vector<uint8_t> pixels(kSize * kSize * 4);
    // Pixels are read before PresentFrame because a buffer swap may leave the back buffer
    // undefined. An ASSERT cannot be used in a function that returns a value, hence EXPECT.
    EXPECT_TRUE(device->ReadPixels(0, 0, kSize, kSize, pixels.data()));
    device->PresentFrame();
    return pixels;
}

// Tests only that a variable is set, not that a display answers; if none does, the test goes on to
// window creation and its assertion.
bool HasDisplay()
{
    return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
}
} // namespace

TEST(GfxDeviceWindow, DrawsTheSamePictureAsHeadless)
{
    if (!HasDisplay())
        GTEST_SKIP() << "no display";
    std::unique_ptr<HeadlessSurface> headless = HeadlessSurface::Create(kSize, kSize, LogHostMessage);
    ASSERT_NE(headless, nullptr);
    const std::vector<uint8_t> expected = DrawOn(*headless);
    headless.reset();

    std::unique_ptr<WindowSurface> window = WindowSurface::Create("Vorix device test", kSize, kSize, LogHostMessage);
    ASSERT_NE(window, nullptr);
    const std::vector<uint8_t> actual = DrawOn(*window);
    // DrawOn presents exactly once.
    EXPECT_EQ(window->GetPresentedFrameCount(), 1);

    // The headless screen is 16-bit colour; the window's visual may have more bits, so each
    // channel may differ by the 5- or 6-bit rounding.
    int worst = 0;
    int worstPixel = 0;
    for (size_t i = 0; i < actual.size(); ++i)
    {
        const int difference = std::abs(int(actual[i]) - int(expected[i]));
        if (difference > worst)
        {
            worst = difference;
            // Four bytes make a pixel: byte 16000 is pixel 4000, reported as (32, 62).
            worstPixel = int(i / 4);
        }
    }
    EXPECT_LE(worst, 8) << "at pixel (" << worstPixel % kSize << ", " << worstPixel / kSize << ")";
    // And the picture is really there: a white texel tinted yellow, and the same with the
    // half-transparent white rectangle over it.
    const auto at = [&](int x, int y) {
        const uint8_t* p = actual.data() + (y * kSize + x) * 4;
        return Pixel{p[0], p[1], p[2], p[3]};
    };
    // The centre 55.5 gives (55.5 - 40) / 11 = 1.41, which repeats to 0.41 and picks texel 0 on
    // both axes: white.
    EXPECT_EQ(at(55, 55), (Pixel{255, 255, 0, 255}));
    // Blue is 0 under the rectangle, and half of 255 over it gives 127.5, hence 128 with a
    // tolerance of 2.
    EXPECT_TRUE(PixelNear(at(45, 45), Pixel{255, 255, 128, 255}, 2));
}
