// The data builder's graphics device on a headless surface.
#include "tools/DataBuilder/BuilderGraphics.h"

#include "Platform/Host/HeadlessSurface.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/HostMessageLog.h"
#include "Runtime/Shaders/BuiltinTextures.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
constexpr int kSurfaceSize = 16;
} // namespace

bool BuilderGraphics::Start()
{
    std::unique_ptr<HeadlessSurface> surface = HeadlessSurface::Create(kSurfaceSize, kSurfaceSize, LogHostMessage);
    if (surface == nullptr)
        return false;
    // The capabilities are filled in before the device is constructed.
    InitGLESCaps(GetGraphicsCaps());
    SetGfxDevice(std::make_unique<GfxDevice>(*surface));
    // Stored only once the device exists, so a non-null surface tells the destructor there is a
    // device to take down.
    m_Surface = std::move(surface);
    CreateBuiltinTextures();
    return true;
}

BuilderGraphics::~BuilderGraphics()
{
    if (m_Surface == nullptr)
        return;
    // The error shader goes while its device still exists; the surface, a member, outlives both.
    DestroyErrorShader();
    SetGfxDevice(nullptr);
}
