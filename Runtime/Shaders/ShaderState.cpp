// Applying a pass's fixed-function state through the graphics device.
#include "Runtime/Shaders/ShaderState.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/PassDefaultFogMode.h"
#include "Runtime/Shaders/ProgramVariants.h"

namespace Tessarine
{
ShaderState::ShaderState() = default;

ShaderState::~ShaderState()
{
    for (ProgramVariants*& variants : programs)
    {
        if (variants != nullptr)
            variants->Release();
        variants = nullptr;
    }
}

void ShaderState::Apply(const PropertySheet* sheet) const
{
    GfxDevice& device = GetGfxDevice();
    const int mode = fogMode == kFogModeGlobal ? GetPassDefaultFogMode() : fogMode;
    if (mode != kFogDisabled)
    {
        GfxFogParams fog;
        fog.mode = static_cast<FogMode>(mode);
        fog.color = fogColor.Resolve(sheet);
        fog.start = fogStart.Resolve(sheet);
        fog.end = fogEnd.Resolve(sheet);
        fog.density = fogDensity.Resolve(sheet);
        device.EnableFog(fog);
    }
    else
        device.DisableFog();

    device.SetLighting(lighting, separateSpecular, static_cast<ColorMaterialMode>(colorMaterial));
    if (lighting || programs[kVertexProgram] != nullptr)
        device.SetMaterial(ambient.Resolve(sheet), diffuse.Resolve(sheet), specular.Resolve(sheet),
                           emission.Resolve(sheet), shininess.Resolve(sheet));
    device.SetColor(color.Resolve(sheet));
    device.SetBlendState(blendState, alphaTestRef.Resolve(sheet));
    device.SetDepthState(depthState);
    device.SetRasterState(rasterState);
}
} // namespace Tessarine
