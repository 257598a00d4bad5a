// The light component: a directional, point or spot light of the fixed-function pipeline with
// its stored settings, its registration with the level's light manager and its cached GL record.
#pragma once

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Camera/Flare.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/UnbuiltClass.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Serialize/SerializeUtility.h"

#include <cstdint>

// A layer mask as stored in files: one word named "m_Bits" under the type "BitField".
struct LightLayerMask
{
    uint32_t m_Bits = 0xFFFFFFFFu;
};

template <> struct SerializeTraits<LightLayerMask> : PlainMathSerializeTraits<LightLayerMask, 4>
{
    static const char* GetTypeString() { return "BitField"; }
    template <class TransferFunction> static void Transfer(LightLayerMask& value, TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.TransferUInt32(value.m_Bits, "m_Bits", 1);
    }
};

// Shadow settings are stored and settable; this device draws no shadows.
struct ShadowSettings
{
    int32_t m_Type = 0;
    int32_t m_Resolution = -1;
    float m_Strength = 1.0f;
    int32_t m_Projection = 1;
    float m_Bias = 0.05f;

    static const char* GetTypeString() { return "ShadowSettings"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Type, "m_Type", 2048);
        transfer.Transfer(m_Resolution, "m_Resolution");
        transfer.Transfer(m_Strength, "m_Strength");
        transfer.Transfer(m_Projection, "m_Projection");
        transfer.Transfer(m_Bias, "m_Bias");
    }
};

// The light's lens flare asset.
using FlareReference = PPtr<Flare>;

enum LightType : int32_t
{
    kLightSpot = 0,
    kLightDirectional = 1,
    kLightPoint = 2,
};

class Light : public Behaviour
{
    VORIX_OBJECT_CLASS(Light, Behaviour)

public:
    // What SetupGLLight hands to the device; rebuilt only when the change count moved.
    struct GLLight
    {
        Vector4f position;
        Vector4f spotDirection;
        ColorRGBAf color;
        float range = 0.0f;
        float quadAtten = 0.0f;
        // -1: no spot cone.
        float spotAngle = -1.0f;
        int32_t type = kLightPoint;
    };

    Light(BaseAllocator* allocator, ObjectCreationMode mode);
    ~Light() override;

    // The class init callback: the transform-changed handler.
    static void InitializeClass();

    void Reset() override;
    void PostLoadAwake(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // Settings; each setter marks the light dirty and counts a change.
    int32_t GetType() const { return m_Type; }
    void SetType(int32_t type);
    const ColorRGBAf& GetColor() const { return m_Color; }
    void SetColor(const ColorRGBAf& color);
    float GetIntensity() const { return m_Intensity; }
    // Clamped to 0..8.
    void SetIntensity(float intensity);
    float GetRange() const { return m_Range; }
    // Negative values become 0.
    void SetRange(float range);
    float GetSpotAngle() const { return m_SpotAngle; }
    // Clamped to 1..179 by the consistency check.
    void SetSpotAngle(float angle);
    float GetCookieSize() const { return m_CookieSize; }
    Texture* GetCookie() const { return m_Cookie; }
    void SetCookie(Texture* cookie);
    FlareReference GetFlare() const { return m_Flare; }
    void SetFlare(FlareReference flare);
    int32_t GetShadows() const { return m_Shadows.m_Type; }
    void SetShadows(int32_t type);
    float GetShadowStrength() const { return m_Shadows.m_Strength; }
    void SetShadowStrength(float strength);
    const ShadowSettings& GetShadowSettings() const { return m_Shadows; }
    int32_t GetRenderMode() const { return m_RenderMode; }
    void SetRenderMode(int32_t mode);
    uint32_t GetCullingMask() const { return m_CullingMask.m_Bits; }
    void SetCullingMask(uint32_t mask);
    bool GetDrawHalo() const { return m_DrawHalo; }
    void SetDrawHalo(bool drawHalo);
    bool IsActuallyLightmapped() const { return m_ActuallyLightmapped; }
    void SetActuallyLightmapped(bool lightmapped);
    int32_t GetLightmappingSetting() const { return m_Lightmapping; }
    void SetLightmappingSetting(int32_t mode);
    // "m_Lightmapping" when the light was baked, else 0. 2: only in lightmaps; 1: lights the
    // objects that are not lightmapped.
    int32_t GetEffectiveLightmapping() const { return m_ActuallyLightmapped ? m_Lightmapping : 0; }

    float GetSpotCotangent() const { return m_SpotCotangent; }
    // The transform's world-to-local matrix without scale, as of the last registration,
    // load or move.
    const Matrix4x4f& GetWorldToLocalMatrix() const { return m_WorldToLocal; }
    Vector3f GetWorldPosition() const;
    // The direction of the light's local +z axis in world space.
    Vector3f GetWorldDirection() const;
    int32_t GetChangeCount() const { return m_ChangeCount; }
    int32_t GetHaloHandle() const { return m_HaloHandle; }
    int32_t GetFlareHandle() const { return m_FlareHandle; }

    // Spot cotangent, halo and flare from the current settings.
    void Refresh();
    void UpdateHalo();
    void UpdateFlare();
    // The halo and flare after the render settings' strengths changed; the render settings
    // reach it through the light hooks.
    void RefreshHaloAndFlare();
    // "OnTransformChanged".
    void TransformChanged();

    // Fills the GL record from the settings and the transform.
    void ComputeGLLight(GLLight& record);
    // Loads the light into GL light index, skipping the load when that GL light still holds
    // this light's current version.
    void SetupGLLight(int index);

    VORIX_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    void CacheWorldToLocal();
    void UpdateSpotCotangent();
    // Counts a change and marks the light dirty.
    void Changed();
    // The light manager's bounds for this light, when it is registered.
    void UpdateManagerBounds();
    // Drops the light's entry in the halo manager, if it has one.
    void RemoveHaloEntry();
    // Drops the light's entry in the flare manager, if it has one.
    void RemoveFlareEntry();

    int32_t m_Type = kLightPoint;
    ColorRGBAf m_Color{1.0f, 1.0f, 1.0f, 1.0f};
    float m_Intensity = 1.0f;
    float m_Range = 10.0f;
    float m_SpotAngle = 30.0f;
    float m_CookieSize = 10.0f;
    ShadowSettings m_Shadows;
    PPtr<Texture> m_Cookie;
    bool m_DrawHalo = false;
    bool m_ActuallyLightmapped = false;
    FlareReference m_Flare;
    int32_t m_RenderMode = 0;
    LightLayerMask m_CullingMask;
    int32_t m_Lightmapping = 1;

    Matrix4x4f m_WorldToLocal;
    float m_SpotCotangent = 0.0f;
    int32_t m_HaloHandle = 0;
    int32_t m_FlareHandle = 0;
    GLLight m_GLLight;
    int32_t m_GLLightVersion = -1;
    int32_t m_ChangeCount = 0;
};

template <class TransferFunction> inline void Light::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_Type, "m_Type", 2048);
    transfer.Transfer(m_Color, "m_Color", 2048);
    transfer.Transfer(m_Intensity, "m_Intensity");
    transfer.Transfer(m_Range, "m_Range", 2048);
    transfer.Transfer(m_SpotAngle, "m_SpotAngle", 2048);
    transfer.Transfer(m_CookieSize, "m_CookieSize");
    transfer.Transfer(m_Shadows, "m_Shadows");
    transfer.Transfer(m_Cookie, "m_Cookie");
    transfer.Transfer(m_DrawHalo, "m_DrawHalo", 2048);
    transfer.Transfer(m_ActuallyLightmapped, "m_ActuallyLightmapped");
    transfer.Align();
    transfer.Transfer(m_Flare, "m_Flare");
    transfer.Transfer(m_RenderMode, "m_RenderMode");
    transfer.Transfer(m_CullingMask, "m_CullingMask");
    transfer.Transfer(m_Lightmapping, "m_Lightmapping");
}

// The light's share at a squared normalized distance: 1 / (1 + 25 d²), faded linearly to 0
// between d² = 0.64 and 1, and 0 beyond.
float LightAttenuation(float sqrDistance);

// Loads the first min(count, device light count, 8) lights into GL lights 0, 1, ... and
// switches off the rest.
void SetupLights(int count, Light* const* lights);
void DisableAllLights();
// The script API's vertex-light set-up: every light off, the ambient colour from the render
// settings (colour halved, alpha kept), then each non-null light of the list in turn, but for
// point and spot lights of range 0, which light nothing.
void SetupVertexLights(int count, Light* const* lights);
