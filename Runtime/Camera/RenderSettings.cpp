// Render settings: the level's fog, ambient light, halo and flare settings, applied to the
// global shader properties, the passes' default fog mode and the graphics device.
#include "Runtime/Camera/RenderSettings.h"

#include <cmath>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/LightHooks.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Shaders/BuiltinShaderProperties.h"
#include "Runtime/Shaders/BuiltinTextures.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/PassDefaultFogMode.h"
#include "Runtime/Shaders/PropertySheet.h"

namespace
{
// Stored with every field that describes the level's look (fog, ambient light, skybox).
constexpr TransferMetaFlags kLevelLookFieldFlags = 2048;

// The fog property names, resolved once, on first use.
struct FogPropertyNames
{
    FastPropertyName color{"vorix_FogColor"};
    FastPropertyName start{"vorix_FogStart"};
    FastPropertyName end{"vorix_FogEnd"};
    FastPropertyName density{"vorix_FogDensity"};
};

const FogPropertyNames& GetFogPropertyNames()
{
    static const FogPropertyNames names;
    return names;
}
} // namespace

RenderSettings::RenderSettings(BaseAllocator* allocator, ObjectCreationMode mode) : LevelGameManager(allocator, mode)
{
}

void RenderSettings::InitializeClass()
{
    // The built-in textures are uploaded, so they are made only where a device exists; the
    // player runs the class init callbacks after its device is up.
    if (IsGfxDevice())
        CreateBuiltinTextures();
}

void RenderSettings::Reset()
{
    Super::Reset();
    m_FogStart = 0.0f;
    m_FogEnd = 1000.0f;
    m_FogColor = ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f);
    m_FogDensity = 0.01f;
    m_Fog = false;
    UpdateFogMode();
    m_AmbientLight = ColorRGBAf(0.2f, 0.2f, 0.2f, 1.0f);
    m_FlareStrength = 1.0f;
    m_HaloStrength = 0.5f;
}

void RenderSettings::PostLoadAwake(AwakeFromLoadMode mode)
{
    Super::PostLoadAwake(mode);
    ApplyFogShaderProperties();
    ApplyHaloTexture();
    // Levels also load where no device exists (tools, tests); a device starts with every
    // light disabled.
    if (IsGfxDevice())
        GetGfxDevice().DisableLights(0);
    // Loaded lights recompute their halos and flares in their own awake.
    if ((mode & kAwakeLoadedFromDisk) == 0)
        RefreshAllLights();
}

void RenderSettings::ApplyFogShaderProperties() const
{
    const FogPropertyNames& names = GetFogPropertyNames();
    PropertySheet& sheet = GetGlobalPropertySheet();
    sheet.SetVector(names.color.index, Vector4f(m_FogColor.r, m_FogColor.g, m_FogColor.b, m_FogColor.a));
    sheet.SetFloat(names.start.index, m_FogStart);
    sheet.SetFloat(names.end.index, m_FogEnd);
    sheet.SetFloat(names.density.index, m_FogDensity);
    SetPassDefaultFogMode(m_FogMode);
}

void RenderSettings::ApplyHaloTexture() const
{
    // The halo texture is referenced by instance ID (Texture2DReference); one that cannot be
    // loaded, or is not a texture, gives way to the built-in falloff texture. Without either
    // (no device made the built-in textures) the property stays as it is.
    Texture* texture = dynamic_pptr_cast<Texture*>(PPtrDereference(m_HaloTexture.GetInstanceID()));
    if (texture == nullptr)
        texture = GetHaloFalloffTexture();
    if (texture != nullptr)
        GetGlobalPropertySheet().SetTexture(GetBuiltinShaderProperties().haloFalloff.index, texture);
}

void RenderSettings::RefreshAllLights() const
{
    // Every registered light recomputes its halo and flare from the strengths here.
    const LightHooks& hooks = GetLightHooks();
    if (hooks.refreshHaloAndFlare == nullptr)
        return;
    for (const LightManager::Entry& entry : m_LightManager.GetEntries())
        hooks.refreshHaloAndFlare(*entry.light);
}

void RenderSettings::ApplyDeviceAmbient() const
{
    GetGfxDevice().SetAmbient(m_AmbientLight * 0.5f);
}

float RenderSettings::FogFactorAtDistance(float distance) const
{
    if (!m_Fog)
        return 0.0f;
    return 1.0f - std::exp(-(m_FogDensity * m_FogDensity * distance * distance));
}

void RenderSettings::SetFog(bool fog)
{
    m_Fog = fog;
    UpdateFogMode();
    SetDirty();
    ApplyFogShaderProperties();
}

void RenderSettings::SetFogColor(const ColorRGBAf& color)
{
    m_FogColor = color;
    SetDirty();
    ApplyFogShaderProperties();
}

void RenderSettings::SetFogDensity(float density)
{
    m_FogDensity = density;
    SetDirty();
    ApplyFogShaderProperties();
}

void RenderSettings::SetAmbientLight(const ColorRGBAf& color)
{
    m_AmbientLight = color;
    SetDirty();
    ApplyFogShaderProperties();
}

void RenderSettings::SetHaloStrength(float strength)
{
    m_HaloStrength = strength;
    SetDirty();
    RefreshAllLights();
}

void RenderSettings::SetFlareStrength(float strength)
{
    m_FlareStrength = strength;
    SetDirty();
    RefreshAllLights();
}

void RenderSettings::SetSkyboxMaterial(const MaterialReference& material)
{
    m_SkyboxMaterial = material;
    SetDirty();
}

template <class TransferFunction> void RenderSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Fog, "m_Fog", kLevelLookFieldFlags);
    transfer.Align();
    transfer.Transfer(m_FogColor, "m_FogColor", kLevelLookFieldFlags);
    transfer.Transfer(m_FogDensity, "m_FogDensity", kLevelLookFieldFlags);
    transfer.Transfer(m_AmbientLight, "m_AmbientLight", kLevelLookFieldFlags);
    transfer.Transfer(m_SkyboxMaterial, "m_SkyboxMaterial", kLevelLookFieldFlags);
    transfer.Transfer(m_HaloStrength, "m_HaloStrength");
    transfer.Transfer(m_FlareStrength, "m_FlareStrength");
    transfer.Transfer(m_HaloTexture, "m_HaloTexture");
    transfer.Transfer(m_SpotCookie, "m_SpotCookie");
    if constexpr (TransferFunction::IsReading())
        UpdateFogMode();
}
VORIX_IMPLEMENT_OBJECT_SERIALIZE(RenderSettings)

RenderSettings& GetRenderSettings()
{
    return *static_cast<RenderSettings*>(GetManagerFromContext(ManagerContext::kRenderSettings));
}

RenderSettings* GetRenderSettingsIfExists()
{
    return static_cast<RenderSettings*>(LookupManagerFromContext(ManagerContext::kRenderSettings));
}
