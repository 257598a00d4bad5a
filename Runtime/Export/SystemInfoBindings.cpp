// Internal calls of VorixEngine.SystemInfo: the device facts of the player and the graphics
// capabilities, with render-texture support behind the global render-texture switch.
#include "PlatformDependent/iPhonePlayer/iPhoneDeviceInfo.h"
#include "Runtime/Export/Generated/KeptInternalCallDeclarations.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Mono/ManagedStrings.h"

namespace
{
bool RenderTexturesUsable()
{
    return GetGraphicsCaps().hasRenderToTexture && RenderTexture::IsEnabled();
}

// Formats outside the capability table are not supported.
bool RenderTextureFormatSupported(int format)
{
    return format >= 0 && format < kRenderTextureFormatCount && GetGraphicsCaps().supportsRenderTextureFormat[format];
}
} // namespace

MonoString* SystemInfo_get_operatingSystem()
{
    return CreateManagedString(GetOperatingSystem());
}

MonoString* SystemInfo_get_processorType()
{
    return CreateManagedString(GetProcessorType());
}

int32_t SystemInfo_get_processorCount()
{
    return GetProcessorCount();
}

int32_t SystemInfo_get_systemMemorySize()
{
    return GetSystemMemorySize();
}

int32_t SystemInfo_get_graphicsMemorySize()
{
    return static_cast<int32_t>(GetGraphicsCaps().videoMemoryMB);
}

MonoString* SystemInfo_get_graphicsDeviceName()
{
    return CreateManagedString(GetGraphicsCaps().rendererName);
}

MonoString* SystemInfo_get_graphicsDeviceVendor()
{
    return CreateManagedString(GetGraphicsCaps().vendorName);
}

int32_t SystemInfo_get_graphicsDeviceID()
{
    return GetGraphicsCaps().deviceID;
}

int32_t SystemInfo_get_graphicsDeviceVendorID()
{
    return GetGraphicsCaps().vendorID;
}

MonoString* SystemInfo_get_graphicsDeviceVersion()
{
    return CreateManagedString(GetGraphicsCaps().versionString);
}

int32_t SystemInfo_get_graphicsShaderLevel()
{
    return GetGraphicsCaps().shaderLevel;
}

int32_t SystemInfo_get_graphicsPixelFillrate()
{
    return -1;
}

MonoBoolean SystemInfo_get_supportsShadows()
{
    return RenderTexturesUsable() && RenderTextureFormatSupported(1) && GetGraphicsCaps().supportsShadows;
}

MonoBoolean SystemInfo_get_supportsRenderTextures()
{
    return RenderTexturesUsable();
}

MonoBoolean SystemInfo_get_supportsImageEffects()
{
    return RenderTexturesUsable() && GetGraphicsCaps().imageEffectsLevel > 0;
}

MonoBoolean SystemInfo_get_supportsVertexPrograms()
{
    return GetGraphicsCaps().hasVertexPrograms;
}

MonoBoolean SystemInfo_SupportsRenderTextureFormat(int32_t format)
{
    return RenderTexturesUsable() && RenderTextureFormatSupported(format);
}
