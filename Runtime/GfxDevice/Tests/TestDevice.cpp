// The test run's one headless device.
#include "Runtime/GfxDevice/Tests/TestDevice.h"

#include "Platform/Host/HeadlessSurface.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/HostMessageLog.h"
#include "Runtime/Shaders/BuiltinTextures.h"
#include "Runtime/Shaders/Shader.h"

#include <memory>

namespace
{
// Holds the run's only surface in a function-local static, and its being non-null is what marks
// the test device as open. Opening fills it and publishes a device built on it; closing goes in
// reverse, with the error shader first, then the device, then the surface.
std::unique_ptr<HostSurface>& TestSurface()
{
    static std::unique_ptr<HostSurface> surface;
    return surface;
}
} // namespace

HostSurface* OpenTestDevice(int width, int height)
{
    std::unique_ptr<HostSurface>& surface = TestSurface();
    if (surface != nullptr)
        return surface.get();
    surface = HeadlessSurface::Create(width, height, LogHostMessage);
    if (surface == nullptr)
        return nullptr;
    SetGfxDevice(CreateGfxDevice(*surface));
    return surface.get();
}

HostSurface* OpenTestDeviceWithBuiltinTextures(int size)
{
    // The built-in textures are made only when this call opens the device; a surface already open
    // is returned as it is, whatever size was asked for.
    if (HasTestDevice())
        return TestSurface().get();
    HostSurface* surface = OpenTestDevice(size, size);
    if (surface != nullptr)
        CreateBuiltinTextures();
    return surface;
}

bool HasTestDevice()
{
    return TestSurface() != nullptr;
}

void CloseTestDevice()
{
    std::unique_ptr<HostSurface>& surface = TestSurface();
    if (surface == nullptr)
        return;
    DestroyErrorShader();
    SetGfxDevice(nullptr);
    surface.reset();
}
