// The light component: settings with their clamps, registration with the light manager, the
// cached GL light record and the loading of lights into the device's GL lights.
#include "Runtime/Camera/Light.h"

#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/Camera/FlareManagerHooks.h"
#include "Runtime/Camera/HaloManagerHooks.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/MathUtility.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cmath>

namespace
{
// Keeps a light's settings and passes on what derives from them to the light, halo and flare
// managers and the GL device. A typical setter stores its value, calls Changed, then Refresh for
// the spot cotangent, halo and flare, and UpdateManagerBounds for the culling box. The change
// count links this to drawing: SetupGLLight rebuilds its cached record once the count has moved.
// Halo and flare handles are 0 while no entry is held. SetupLights and SetupVertexLights load
// whole lists through SetupGLLight.
constexpr float kMaxIntensity = 8.0f;
constexpr float kDegreesToRadians = 3.14159265358979f / 180.0f;
// Layers 1 and 2 do not block a light's own flare.
constexpr int32_t kLightFlareIgnoreLayers = 6;

// The cast relies on InitializeClass registering this handler under ClassID::Light.
void TransformChangedHandler(Object* receiver, int32_t /*messageID*/, MessageData* /*data*/)
{
    static_cast<Light*>(receiver)->TransformChanged();
}

// Null when the light has no game object or the object has no transform; callers then use a fixed
// default or keep their old value.
Transform* TransformOf(const Light& light)
{
    GameObject* gameObject = light.GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
}

int DeviceLightCount()
{
    return std::min<int>(GetGraphicsCaps().maxLights, kMaxSupportedVertexLights);
}

uint8_t ToByte(float value)
{
    // Adding 0.5 before the cast rounds to nearest: 0.5 gives 127.5 + 0.5 = 128. The clamp comes
    // first so that bright products such as 3.0 end at 255 instead of overflowing the byte.
    return static_cast<uint8_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
}
} // namespace

// The matrix stays the identity until a transform is cached, and the cotangent is derived at once
// so that it matches the default angle.
Light::Light(BaseAllocator* allocator, ObjectCreationMode mode) : Behaviour(allocator, mode)
{
    m_WorldToLocal.SetIdentity();
    UpdateSpotCotangent();
}

Light::~Light()
{
    // A light destroyed without leaving its managers must not stay behind in them.
    if (LightManager* manager = GetLightManagerIfExists())
        manager->RemoveLight(*this);
    RemoveHaloEntry();
    RemoveFlareEntry();
}

void Light::InitializeClass()
{
    GameObject::RegisterMessageHandler(ClassID::Light, GetEngineMessages().transformChanged, &TransformChangedHandler,
                                       IntParameter);
}

// The cookie, the flare, the halo switch and the baked flag keep their values. The cotangent is
// derived from the angle, so it is recomputed last.
void Light::Reset()
{
    Super::Reset();
    m_Type = kLightPoint;
    m_Color = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    m_Intensity = 1.0f;
    m_Range = 10.0f;
    m_SpotAngle = 30.0f;
    m_CookieSize = 10.0f;
    m_Shadows = ShadowSettings();
    m_RenderMode = 0;
    m_CullingMask.m_Bits = 0xFFFFFFFFu;
    m_Lightmapping = 1;
    UpdateSpotCotangent();
}

void Light::PostLoadAwake(AwakeFromLoadMode mode)
{
    Super::PostLoadAwake(mode);
    // UpdateManagerBounds tests for registration itself, so an enabled, active light that is not
    // yet in the manager passes through here without touching its bounds.
    if ((mode & kAwakeLoadedFromDisk) == 0 && GetEnabled() && IsActive())
    {
        CacheWorldToLocal();
        UpdateManagerBounds();
        UpdateHalo();
        UpdateFlare();
    }
    // The loaded values may differ from those in the cached GL record, so the count moves in every
    // mode.
    ++m_ChangeCount;
    Refresh();
}

void Light::CheckConsistency()
{
    Super::CheckConsistency();
    if (Texture* cookie = m_Cookie)
    {
        const bool isCubemap = cookie->IsDerivedFrom(ClassID::Cubemap);
        // A point light takes only a cubemap as its cookie, the other types only a texture that is
        // not one. A mismatch clears the cookie without a message.
        if (m_Type == kLightPoint ? !isCubemap : isCubemap)
        {
            m_Cookie = nullptr;
        }
        else if (m_Type == kLightSpot && cookie->GetDataWidth() != cookie->GetDataHeight())
        {
            ErrorString("Spotlight cookies must be square (width and height must be equal)", GetInstanceID());
            m_Cookie = nullptr;
        }
    }
    m_Range = std::max(m_Range, 0.0f);
    m_SpotAngle = std::clamp(m_SpotAngle, 1.0f, 179.0f);
    m_CookieSize = std::max(m_CookieSize, 0.0f);
    m_Shadows.m_Bias = std::clamp(m_Shadows.m_Bias, 0.0f, 10.0f);
}

// AddLight ignores a light that is already listed and computes the bounds from the transform
// itself, so it does not need the matrix cached after it.
void Light::AddToManager()
{
    if (LightManager* manager = GetLightManagerIfExists())
        manager->AddLight(*this);
    CacheWorldToLocal();
    UpdateHalo();
    UpdateFlare();
}

void Light::RemoveFromManager()
{
    if (LightManager* manager = GetLightManagerIfExists())
        manager->RemoveLight(*this);
    RemoveHaloEntry();
    RemoveFlareEntry();
}

void Light::Changed()
{
    SetDirty();
    // SetupGLLight compares this count with the version of its record and with the key of the
    // device light, so a setting the record uses must not change without it.
    ++m_ChangeCount;
}

void Light::UpdateManagerBounds()
{
    if (!IsAddedToManager())
        return;
    if (LightManager* manager = GetLightManagerIfExists())
        manager->UpdateLightBounds(*this);
}

// The type decides whether the flare gets a direction or a position, and whether the manager's
// bounds are the huge directional box or a cube of the light's range.
void Light::SetType(int32_t type)
{
    m_Type = type;
    Changed();
    Refresh();
    UpdateManagerBounds();
}

void Light::SetColor(const ColorRGBAf& color)
{
    m_Color = color;
    Changed();
    Refresh();
    UpdateManagerBounds();
}

void Light::SetIntensity(float intensity)
{
    m_Intensity = std::clamp(intensity, 0.0f, kMaxIntensity);
    Changed();
    Refresh();
    UpdateManagerBounds();
}

void Light::SetShadows(int32_t type)
{
    m_Shadows.m_Type = type;
    Changed();
    Refresh();
    UpdateManagerBounds();
}

void Light::SetCookie(Texture* cookie)
{
    // Counts a change and marks the light dirty even when the same cookie is set again; only the
    // check and refresh below are skipped.
    Changed();
    if (m_Cookie.GetInstanceID() == (cookie != nullptr ? cookie->GetInstanceID() : 0))
        return;
    m_Cookie = cookie;
    // Runs after the assignment because it may clear a cookie that does not suit the light's type.
    CheckConsistency();
    Refresh();
}

void Light::SetFlare(FlareReference flare)
{
    Changed();
    if (m_Flare.GetInstanceID() == flare.GetInstanceID())
        return;
    m_Flare = flare;
    // An unregistered light needs no update here, since AddToManager calls UpdateFlare.
    if (IsAddedToManager())
        UpdateFlare();
}

void Light::SetRange(float range)
{
    m_Range = std::max(range, 0.0f);
    Changed();
    Refresh();
    // The bounds follow the range, or objects the light now reaches would never be offered it.
    UpdateManagerBounds();
}

void Light::SetSpotAngle(float angle)
{
    m_SpotAngle = angle;
    Changed();
    // The clamp must come before Refresh, which derives the cotangent from the angle: 200 becomes
    // 179 first.
    CheckConsistency();
    Refresh();
}

// No refresh is needed: neither the cotangent, the halo nor the flare uses the mode, and the light
// manager reads it anew for each renderer. The same holds for the culling mask.
void Light::SetRenderMode(int32_t mode)
{
    m_RenderMode = mode;
    Changed();
}

void Light::SetCullingMask(uint32_t mask)
{
    m_CullingMask.m_Bits = mask;
    Changed();
}

void Light::SetShadowStrength(float strength)
{
    m_Shadows.m_Strength = strength;
    Changed();
}

// The change count stays as it is, because the GL record holds nothing about the halo. The
// lightmapping setters below leave it alone for the same reason.
void Light::SetDrawHalo(bool drawHalo)
{
    m_DrawHalo = drawHalo;
    SetDirty();
    UpdateHalo();
}

void Light::SetActuallyLightmapped(bool lightmapped)
{
    m_ActuallyLightmapped = lightmapped;
    SetDirty();
}

void Light::SetLightmappingSetting(int32_t mode)
{
    m_Lightmapping = mode;
    SetDirty();
}

Vector3f Light::GetWorldPosition() const
{
    Transform* transform = TransformOf(*this);
    return transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
}

Vector3f Light::GetWorldDirection() const
{
    Transform* transform = TransformOf(*this);
    return transform != nullptr ? transform->TransformDirection(Vector3f(0.0f, 0.0f, 1.0f))
                                : Vector3f(0.0f, 0.0f, 1.0f);
}

// The light manager's spot test uses this matrix, so it must be renewed whenever the light moves.
// Without a transform the last matrix is kept.
void Light::CacheWorldToLocal()
{
    if (Transform* transform = TransformOf(*this))
        m_WorldToLocal = transform->GetWorldToLocalMatrixNoScale();
}

void Light::UpdateSpotCotangent()
{
    // The cone angle is the full opening, hence the half: 30 degrees gives 1 / tan(15°), about
    // 3.73. The light manager uses the result as the scale of its spot projection.
    m_SpotCotangent = 1.0f / std::tan(m_SpotAngle * 0.5f * kDegreesToRadians);
}

void Light::Refresh()
{
    UpdateSpotCotangent();
    UpdateHalo();
    UpdateFlare();
}

void Light::RefreshHaloAndFlare()
{
    UpdateHalo();
    UpdateFlare();
}

void Light::UpdateHalo()
{
    const HaloManagerHooks& halos = GetHaloManagerHooks();
    const bool haloManager = HaloManagerHooksAvailable();
    const RenderSettings* settings = GetRenderSettingsIfExists();
    // If any condition fails, control reaches RemoveHaloEntry at the end, so switching off the
    // halo or disabling the light also drops its entry.
    if (m_DrawHalo && IsActive() && GetEnabled() && haloManager && settings != nullptr)
    {
        if (m_HaloHandle == 0)
            m_HaloHandle = halos.addHalo();
        // A handle of 0 means that no entry was obtained; the next update tries again.
        if (m_HaloHandle == 0)
            return;
        const float strength = settings->GetHaloStrength();
        // Strength scales both brightness and size. With strength 0.5, intensity 1, range 10 and
        // colour (1, 0.5, 0, 1), f is 0.5, the bytes are 128, 64, 0, 128 and the size is 5.
        const float f = strength * m_Intensity * m_Color.a;
        const ColorRGBA32 color(ToByte(f * m_Color.r), ToByte(f * m_Color.g), ToByte(f * m_Color.b),
                                ToByte(f * m_Color.a));
        halos.updateHalo(m_HaloHandle, GetWorldPosition(), color, strength * m_Range,
                         static_cast<int>(GetGameObject().GetLayerMask()));
        return;
    }
    RemoveHaloEntry();
}

void Light::RemoveHaloEntry()
{
    if (m_HaloHandle == 0)
        return;
    if (HaloManagerHooksAvailable())
        GetHaloManagerHooks().deleteHalo(m_HaloHandle);
    // Cleared even when the hooks are unavailable, so that a later update asks for a new entry.
    m_HaloHandle = 0;
}

void Light::UpdateFlare()
{
    const FlareManagerHooks& hooks = GetFlareManagerHooks();
    // An instance ID of 0 means that no flare is assigned. An unset addFlare hook is treated like
    // a disabled light.
    if (m_Flare.GetInstanceID() == 0 || !IsActive() || !GetEnabled() || hooks.addFlare == nullptr)
    {
        RemoveFlareEntry();
        return;
    }
    if (m_FlareHandle == 0)
        m_FlareHandle = hooks.addFlare();
    const bool directional = m_Type == kLightDirectional;
    const RenderSettings* settings = GetRenderSettingsIfExists();
    const float brightness = settings != nullptr ? settings->GetFlareStrength() : 1.0f;
    // The colour goes through 8-bit channels, which also clamps it to 0..1.
    const ColorRGBAf scaled(m_Intensity * m_Color.r, m_Intensity * m_Color.g, m_Intensity * m_Color.b,
                            m_Intensity * m_Color.a);
    const ColorRGBAf color(ColorRGBA32{scaled});
    const bool drawn = hooks.updateFlare(m_FlareHandle, m_Flare, directional ? GetWorldDirection() : GetWorldPosition(),
                                         directional, brightness, color,
                                         static_cast<int32_t>(GetGameObject().GetLayerMask()), kLightFlareIgnoreLayers);
    // When the manager reports the flare as not drawn, the entry is given up; the next UpdateFlare
    // asks for a new one.
    if (!drawn)
        RemoveFlareEntry();
}

void Light::RemoveFlareEntry()
{
    if (m_FlareHandle == 0)
        return;
    if (const FlareManagerHooks& hooks = GetFlareManagerHooks(); hooks.removeFlare != nullptr)
        hooks.removeFlare(m_FlareHandle);
    m_FlareHandle = 0;
}

void Light::TransformChanged()
{
    // The matrix and bounds serve only a registered light, and AddToManager derives both again on
    // registration.
    if (IsAddedToManager())
    {
        CacheWorldToLocal();
        UpdateManagerBounds();
        Refresh();
    }
    // Counted even while unregistered, because the GL record holds the world position or direction
    // and must be rebuilt after a move.
    ++m_ChangeCount;
}

void Light::ComputeGLLight(GLLight& record)
{
    record.type = m_Type;
    switch (m_Type)
    {
    case kLightDirectional: {
        const Vector3f direction = GetWorldDirection();
        // As usual in GL, w = 0 marks a direction and w = 1, used below, a position.
        record.position = Vector4f(direction.x, direction.y, direction.z, 0.0f);
        record.spotDirection = Vector4f(1.0f, 0.0f, 0.0f, 0.0f);
        record.quadAtten = 0.0f;
        record.spotAngle = -1.0f;
        break;
    }
    case kLightPoint: {
        const Vector3f position = GetWorldPosition();
        record.position = Vector4f(position.x, position.y, position.z, 1.0f);
        record.spotDirection = Vector4f(1.0f, 0.0f, 0.0f, 0.0f);
        record.spotAngle = -1.0f;
        // Makes the falloff relative to the range: range 10 gives 0.25, so at distance 10 the
        // light keeps 1 / (1 + 0.25 * 100) = 1/26 of its brightness. The range must not be 0 here.
        record.quadAtten = 25.0f / (m_Range * m_Range);
        break;
    }
    case kLightSpot: {
        const Vector3f position = GetWorldPosition();
        const Vector3f direction = GetWorldDirection();
        record.position = Vector4f(position.x, position.y, position.z, 1.0f);
        record.spotDirection = Vector4f(direction.x, direction.y, direction.z, 0.0f);
        record.spotAngle = m_SpotAngle;
        record.quadAtten = 25.0f / (m_Range * m_Range);
        break;
    }
    default:
        ErrorString("Unsupported light type", GetInstanceID());
        break;
    }
    record.color = m_Color * m_Intensity;
    record.range = m_Range;
}

void Light::SetupGLLight(int index)
{
    GfxDevice& device = GetGfxDevice();
    AppliedKey& key = device.GetAppliedLightKey(index);
    const uint32_t identity = static_cast<uint32_t>(GetInstanceID());
    const uint32_t version = static_cast<uint32_t>(m_ChangeCount);
    // The index can be reused only if it holds this light at this version and was placed under the
    // current view. After a view change alone, the device is loaded again from the cached record
    // without recomputing it.
    if (key.identity == identity && key.changeCount == version && device.IsLightPlacedUnderView(index))
    {
        device.EnableLight(index);
        return;
    }
    if (m_GLLightVersion != m_ChangeCount)
    {
        ComputeGLLight(m_GLLight);
        m_GLLightVersion = m_ChangeCount;
    }
    GfxVertexLight data;
    data.position = m_GLLight.position;
    data.spotDirection = m_GLLight.spotDirection;
    data.color = m_GLLight.color;
    data.quadAtten = m_GLLight.quadAtten;
    data.spotAngle = m_GLLight.spotAngle;
    device.EnableLight(index);
    device.SetLight(index, data);
    // Notes what the index now holds, which lets a later call for the same light and version
    // return early.
    AppliedKey& loaded = device.GetAppliedLightKey(index);
    loaded.identity = identity;
    loaded.changeCount = version;
}

VORIX_IMPLEMENT_OBJECT_SERIALIZE(Light)

float LightAttenuation(float sqrDistance)
{
    const float kFadeStart = 0.8f * 0.8f;
    const float attenuation = 1.0f / (1.0f + 25.0f * sqrDistance);
    if (sqrDistance < kFadeStart)
        return attenuation;
    if (sqrDistance > 1.0f)
        return 0.0f;
    // Example: at a squared distance of 0.82 the plain value is 1 / 21.5, about 0.047, and the
    // fade is 1 - 0.18 / 0.36 = 0.5, giving about 0.023.
    return attenuation * (1.0f - (sqrDistance - kFadeStart) / (1.0f - kFadeStart));
}

void SetupLights(int count, Light* const* lights)
{
    // A negative count becomes 0, which switches every light off. The first n pointers must not be
    // null, since they are used unchecked.
    const int n = std::clamp(count, 0, DeviceLightCount());
    for (int i = 0; i < n; ++i)
        lights[i]->SetupGLLight(i);
    GetGfxDevice().DisableLights(n);
}

void DisableAllLights()
{
    GetGfxDevice().DisableLights(0);
}

void SetupVertexLights(int count, Light* const* lights)
{
    DisableAllLights();
    GfxDevice& device = GetGfxDevice();
    // Without render settings the device keeps the ambient colour it has.
    if (const RenderSettings* settings = GetRenderSettingsIfExists())
    {
        const ColorRGBAf& ambient = settings->GetAmbientLight();
        device.SetAmbient(ColorRGBAf(ambient.r * 0.5f, ambient.g * 0.5f, ambient.b * 0.5f, ambient.a));
    }
    const int maxLights = DeviceLightCount();
    int next = 0;
    for (int i = 0; i < count && next < maxLights; ++i)
    {
        // A point or spot light of range 0 lights nothing; its attenuation 25 / range² would
        // reach GL as infinity.
        const Light* light = lights[i];
        if (light == nullptr || (light->GetType() != kLightDirectional && !(light->GetRange() > 0.0f)))
            continue;
        // The index advances only for a loaded light, so skipped ones leave no gap: a null, a
        // point light of range 0 and a directional light put the last into GL light 0.
        lights[i]->SetupGLLight(next++);
    }
}
