// Shared set-up of the device tests.
#include "Runtime/GfxDevice/Tests/GfxDeviceTestFixture.h"

#include "Platform/Host/HeadlessSurface.h"
#include "Runtime/GfxDevice/HostMessageLog.h"

#include <cstdlib>

// Gives each device test its own surface and device, and puts the global capabilities back
// afterwards. The remaining helpers read a pixel back and compare it, printing both colours on
// failure.
std::ostream& operator<<(std::ostream& out, const Pixel& pixel)
{
    return out << "(" << pixel.r << ", " << pixel.g << ", " << pixel.b << ", " << pixel.a << ")";
}

::testing::AssertionResult PixelNear(const Pixel& actual, const Pixel& expected, int tolerance)
{
    // The channels are ints, so a difference can go negative before abs; a difference equal to the
    // tolerance still passes.
    const bool near = std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
                      std::abs(actual.b - expected.b) <= tolerance && std::abs(actual.a - expected.a) <= tolerance;
    if (near)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual << " is not within " << tolerance << " of " << expected;
}

Pixel ReadPixelGL(int x, int y)
{
    unsigned char bytes[4] = {};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, bytes);
    return Pixel{bytes[0], bytes[1], bytes[2], bytes[3]};
}

void GfxDeviceTest::SetUp()
{
    // Must precede InitGLESCaps, which overwrites the global that TearDown restores.
    savedCaps = GetGraphicsCaps();
    surface = HeadlessSurface::Create(kSize, kSize, LogHostMessage);
    ASSERT_NE(surface, nullptr);
    InitGLESCaps(GetGraphicsCaps());
    CreateDevice();
}

void GfxDeviceTest::TearDown()
{
    // The device was built on a reference to the surface, so it has to go first.
    device.reset();
    surface.reset();
    GetGraphicsCaps() = savedCaps;
}

void GfxDeviceTest::CreateDevice()
{
    // Destroys the old device before the new one is constructed; assignment alone would let both
    // exist briefly.
    device.reset();
    device = std::make_unique<GfxDevice>(*surface);
    device->SetViewport(0, 0, kSize, kSize);
    UsePixelProjection();
}

void GfxDeviceTest::UsePixelProjection()
{
    Matrix4x4f projection;
    projection.SetOrthoMatrix(0.0f, float(kSize), 0.0f, float(kSize), -1.0f, 1.0f);
    device->SetProjectionMatrix(projection);
    device->SetViewMatrix(Matrix4x4f::identity);
}

void GfxDeviceTest::ClearScreen(const ColorRGBAf& color)
{
    device->Clear(kGfxClearColor | kGfxClearDepth, color, 1.0f, 0);
}
