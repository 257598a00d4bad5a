// Shared set-up of the render texture tests.
#include "Runtime/Graphics/Tests/RenderTextureTestFixture.h"

#include "Platform/Host/HeadlessSurface.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/GfxDevice/HostMessageLog.h"
#include "Runtime/Graphics/GraphicsClassRegistration.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTextureClassRegistration.h"
#include "Runtime/Graphics/RenderTextureHooks.h"
#include "Runtime/Misc/SaveAndLoadHelper.h"
#include "Runtime/Misc/Tests/EngineTestStartup.h"

#include <GLES/gl.h>

#include <cstdlib>

namespace
{
// Sets up and takes down what each render texture test runs on. The classes are registered through
// a test environment added during static initialisation. SetUp then makes a headless surface,
// reads the capabilities, publishes a device and creates the temporary buffer pool, and TearDown
// takes these apart from the pool back to the surface. The drawing and reading helpers go through
// the gfx pointer, so they work only between the two.
void RegisterRenderTextureTestClasses()
{
    RegisterAllClasses();
    RegisterGraphicsClasses();
    RegisterRenderTextureClasses();
}

::testing::Environment* const kEnvironment = AddEngineTestEnvironment(&RegisterRenderTextureTestClasses);
} // namespace

void RenderTextureTest::SetUp()
{
    surface = HeadlessSurface::Create(kScreenSize, kScreenSize, LogHostMessage);
    ASSERT_NE(surface, nullptr);
    // Copied before InitGLESCaps overwrites the global, so that TearDown can also undo changes a
    // test makes to it.
    savedCaps = GetGraphicsCaps();
    InitGLESCaps(GetGraphicsCaps());
    ASSERT_TRUE(GetGraphicsCaps().hasRenderToTexture) << "the headless context has no framebuffer objects";
    auto device = std::make_unique<GfxDevice>(*surface);
    device->SetViewport(0, 0, kScreenSize, kScreenSize);
    device->SetViewMatrix(Matrix4x4f::identity);
    // The raw pointer is taken before the move hands ownership to SetGfxDevice; reading it from
    // device afterwards would give null.
    gfx = device.get();
    SetGfxDevice(std::move(device));
    RenderBufferManager::Create();
}

void RenderTextureTest::TearDown()
{
    // Goes first, because releasing a texture that is still active logs an error.
    RenderTexture::SetActive(nullptr);
    RenderTexture::SetEnabled(true);
    GetRenderTextureHooks().Clear();
    GetRenderBufferManager()->DestroyAll();
    RenderBufferManager::Destroy();
    // IDs are kept rather than pointers, since a test may have destroyed a texture itself and a
    // lookup by ID can't dangle.
    for (int32_t instanceID : created)
        DestroyObjectNow(InstanceIDToObject(instanceID));
    created.clear();
    // The device was built on a reference to the surface, so it goes before the surface does.
    SetGfxDevice(nullptr);
    gfx = nullptr;
    surface.reset();
    GetGraphicsCaps() = savedCaps;
}

RenderTexture* RenderTextureTest::NewRenderTexture(int width, int height, int depthFormat)
{
    auto* texture =
        static_cast<RenderTexture*>(Object::Produce(ClassID::RenderTexture, 0, nullptr, kCreateObjectDefault));
    texture->Reset();
    texture->SetWidth(width);
    texture->SetHeight(height);
    texture->SetDepthFormat(depthFormat);
    // Runs after the setters, because it adjusts the size and wrap mode they leave behind.
    texture->PostLoadAwake(kAwakeCreatedFromCode);
    created.push_back(texture->GetInstanceID());
    return texture;
}

void RenderTextureTest::Clear(const ColorRGBAf& color)
{
    gfx->Clear(kGfxClearColor | kGfxClearDepth, color, 1.0f, 0);
}

void RenderTextureTest::DrawQuad(int targetSize, float x0, float y0, float x1, float y1, const ColorRGBAf& color)
{
    Matrix4x4f projection;
    // One unit equals one pixel when the viewport has the target's size, with y growing upwards.
    projection.SetOrthoMatrix(0.0f, float(targetSize), 0.0f, float(targetSize), -1.0f, 1.0f);
    gfx->SetProjectionMatrix(projection);
    gfx->SetViewMatrix(Matrix4x4f::identity);
    // Keeps a texture left on unit 0 from colouring the quad.
    gfx->DisableTextureUnit(0);
    gfx->SetColor(color);
    gfx->ImmediateBegin(kPrimitiveQuads);
    gfx->ImmediateColor(color.r, color.g, color.b, color.a);
    gfx->ImmediateVertex(x0, y0, 0);
    gfx->ImmediateVertex(x0, y1, 0);
    gfx->ImmediateVertex(x1, y1, 0);
    gfx->ImmediateVertex(x1, y0, 0);
    gfx->ImmediateEnd();
}

void RenderTextureTest::DrawTextureOnScreen(unsigned textureID)
{
    Matrix4x4f projection;
    // With a unit square as projection, vertices and texture coordinates share the same 0 to 1
    // values and the quad fills the viewport.
    projection.SetOrthoMatrix(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 1.0f);
    gfx->SetProjectionMatrix(projection);
    gfx->SetViewMatrix(Matrix4x4f::identity);
    gfx->SetTexture(0, textureID, kTexDim2D);
    gfx->SetColor(ColorRGBAf(1, 1, 1, 1));
    gfx->ImmediateBegin(kPrimitiveQuads);
    gfx->ImmediateColor(1, 1, 1, 1);
    gfx->ImmediateTexCoordAll(0, 0);
    gfx->ImmediateVertex(0, 0, 0);
    gfx->ImmediateTexCoordAll(0, 1);
    gfx->ImmediateVertex(0, 1, 0);
    gfx->ImmediateTexCoordAll(1, 1);
    gfx->ImmediateVertex(1, 1, 0);
    gfx->ImmediateTexCoordAll(1, 0);
    gfx->ImmediateVertex(1, 0, 0);
    gfx->ImmediateEnd();
    gfx->DisableTextureUnit(0);
}

RGBA RenderTextureTest::ReadPixel(int x, int y)
{
    // Zeroed, so a failed read returns black. The check is an EXPECT because gtest's ASSERT macros
    // can't be used in a function that returns a value.
    unsigned char bytes[4] = {};
    EXPECT_TRUE(gfx->ReadPixels(x, y, 1, 1, bytes));
    return RGBA{bytes[0], bytes[1], bytes[2], bytes[3]};
}

::testing::AssertionResult RenderTextureTest::PixelNear(const RGBA& actual, const RGBA& expected, int tolerance)
{
    // Alpha is left out, so pixels that differ only there count as near. The tolerance is
    // inclusive and applies to each channel by itself.
    if (std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
        std::abs(actual.b - expected.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.r << ", " << actual.g << ", " << actual.b << ") is not near ("
                                         << expected.r << ", " << expected.g << ", " << expected.b << ")";
}
