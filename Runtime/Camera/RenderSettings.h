// The render settings: the level manager that holds the look of the loaded level (fog, ambient
// light, skybox material, halo and flare strength, halo texture, spot-light cookie) and pushes
// it into the global shader properties, the passes' default fog mode and the graphics device.
#pragma once

#include <cstdint>

#include "Runtime/BaseClasses/LevelGameManager.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Graphics/UnbuiltClass.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Serialize/SerializeUtility.h"

class RenderSettings : public LevelGameManager
{
    VORIX_OBJECT_CLASS(RenderSettings, LevelGameManager)

public:
    // Device fog mode while fog is on: exponential squared.
    static constexpr int32_t kFogModeOn = 3;

    RenderSettings(BaseAllocator* allocator, ObjectCreationMode mode);

    // The class init callback.
    static void InitializeClass();

    void Reset() override;
    void PostLoadAwake(AwakeFromLoadMode mode) override;

    // Fog colour, start, end and density into the global shader properties, then the fog
    // mode as the passes' default.
    void ApplyFogShaderProperties() const;
    // "_HaloFalloff" from the halo texture, else the built-in falloff texture.
    void ApplyHaloTexture() const;
    // Every loaded light recomputes its halo and flare.
    void RefreshAllLights() const;
    // The device's ambient colour becomes half the ambient light, alpha included.
    void ApplyDeviceAmbient() const;
    // 0 with fog off, else 1 - exp(-(density * distance)^2).
    float FogFactorAtDistance(float distance) const;

    // Setters of the script API; each marks the settings dirty.
    void SetFog(bool fog);
    void SetFogColor(const ColorRGBAf& color);
    // Stored as given, not clamped.
    void SetFogDensity(float density);
    void SetAmbientLight(const ColorRGBAf& color);
    // Stored as given, not clamped.
    void SetHaloStrength(float strength);
    void SetFlareStrength(float strength);
    void SetSkyboxMaterial(const MaterialReference& material);

    bool GetFog() const { return m_Fog; }
    int32_t GetFogMode() const { return m_FogMode; }
    const ColorRGBAf& GetFogColor() const { return m_FogColor; }
    float GetFogStart() const { return m_FogStart; }
    float GetFogEnd() const { return m_FogEnd; }
    float GetFogDensity() const { return m_FogDensity; }
    const ColorRGBAf& GetAmbientLight() const { return m_AmbientLight; }
    float GetHaloStrength() const { return m_HaloStrength; }
    float GetFlareStrength() const { return m_FlareStrength; }
    const MaterialReference& GetSkyboxMaterial() const { return m_SkyboxMaterial; }
    const Texture2DReference& GetHaloTexture() const { return m_HaloTexture; }
    const Texture2DReference& GetSpotCookie() const { return m_SpotCookie; }
    LightManager& GetLightManager() { return m_LightManager; }
    const LightManager& GetLightManager() const { return m_LightManager; }

    VORIX_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    void UpdateFogMode() { m_FogMode = m_Fog ? kFogModeOn : 0; }

    // The level's registered lights.
    LightManager m_LightManager;
    ColorRGBAf m_AmbientLight{0.2f, 0.2f, 0.2f, 1.0f};
    float m_HaloStrength = 0.5f;
    float m_FlareStrength = 1.0f;
    bool m_Fog = false;
    // kFogModeOn while m_Fog is on, else 0; follows every store and read of m_Fog.
    int32_t m_FogMode = 0;
    ColorRGBAf m_FogColor{0.5f, 0.5f, 0.5f, 1.0f};
    // Linear fog range; neither stored nor settable.
    float m_FogStart = 0.0f;
    float m_FogEnd = 1000.0f;
    float m_FogDensity = 0.01f;
    Texture2DReference m_SpotCookie;
    Texture2DReference m_HaloTexture;
    MaterialReference m_SkyboxMaterial;
};

// The loaded level's render settings; the level must have them.
RenderSettings& GetRenderSettings();
// Null while no level with render settings is loaded.
RenderSettings* GetRenderSettingsIfExists();
