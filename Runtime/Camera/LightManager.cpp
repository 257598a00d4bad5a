// The light manager: registration and bounds of the level's lights, and the choice of the
// lights that reach one object, ranked by their brightness at it.
#include "Runtime/Camera/LightManager.h"

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/SceneNode.h"
#include "Runtime/Camera/SceneSlot.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Math/Intersection.h"
#include "Runtime/Math/Plane.h"

#include <algorithm>

namespace
{
constexpr float kDirectionalExtent = 1000000.0f;
constexpr float kShadowedDirectionalFactor = 16.0f;

AABB ComputeLightBounds(const Light& light)
{
    if (light.GetType() == kLightDirectional)
        return AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(kDirectionalExtent, kDirectionalExtent, kDirectionalExtent));
    const float range = light.GetRange();
    return AABB(light.GetWorldPosition(), Vector3f(range, range, range));
}

// The culling mask of a light that reaches every layer.
constexpr uint32_t kEveryLayer = 0xFFFFFFFFu;

float RenderModeBias(int32_t mode)
{
    switch (mode)
    {
    case 1:
        return 1000.0f;
    case 2:
        return -1000.0f;
    default:
        return 0.0f;
    }
}

// The spot cone as a projection looking down -z, near 0.0001 and far at the range.
Matrix4x4f SpotProjection(float cotangent, float range)
{
    Matrix4x4f p;
    p.SetZero();
    p.Get(0, 0) = cotangent;
    p.Get(1, 1) = cotangent;
    p.Get(2, 2) = (range + 0.0001f) / (0.0001f - range);
    p.Get(3, 2) = -1.0f;
    p.Get(2, 3) = 0.0002f * range / (0.0001f - range);
    return p;
}

bool SpotReachesSlot(const Light& light, const SceneSlot& slot)
{
    Matrix4x4f flipZ;
    flipZ.SetScaleMatrix(Vector3f(1.0f, 1.0f, -1.0f));
    const Matrix4x4f toClip = SpotProjection(light.GetSpotCotangent(), light.GetRange()) * flipZ *
                              light.GetWorldToLocalMatrix() * slot.worldMatrix;
    Plane planes[6];
    ExtractFrustumPlanes(toClip, planes);
    return IntersectAABBPlanes(slot.bounds, planes);
}

bool PointReachesSlot(const Vector3f& lightPosition, float range, const SceneSlot& slot)
{
    const Matrix4x4f& m = slot.worldMatrix;
    const Vector3f d = lightPosition - m.GetPosition();
    const float e = slot.invScale;
    const Vector3f local = Vector3f(Dot(d, m.GetAxisX()), Dot(d, m.GetAxisY()), Dot(d, m.GetAxisZ())) * (e * e);
    return IntersectAABBSphere(slot.bounds, local, e * range);
}

float Luminance(const Light& light)
{
    const ColorRGBAf& c = light.GetColor();
    return (0.3f * c.r + 0.59f * c.g + 0.11f * c.b) * light.GetIntensity();
}
} // namespace

LightManager::Entry* LightManager::FindEntry(const Light& light)
{
    for (Entry& entry : m_Entries)
    {
        if (entry.light == &light)
            return &entry;
    }
    return nullptr;
}

void LightManager::AddLight(Light& light)
{
    if (FindEntry(light) != nullptr)
        return;
    m_Entries.push_back(Entry{ComputeLightBounds(light), &light});
}

void LightManager::RemoveLight(Light& light)
{
    m_Entries.erase(std::remove_if(m_Entries.begin(), m_Entries.end(),
                                   [&light](const Entry& entry) { return entry.light == &light; }),
                    m_Entries.end());
}

void LightManager::UpdateLightBounds(Light& light)
{
    if (Entry* entry = FindEntry(light))
        entry->bounds = ComputeLightBounds(light);
}

void LightManager::GetLightsForRenderer(const SceneNode& node, bool lightmapped, LightList& output,
                                        ScoreBuffer& scratch) const
{
    // The node's lines are read only when a light asks for them: a light of every layer needs
    // no layer, and a directional one neither the bounds nor the slot. The node's copy of the
    // renderer's layer: a node with a slot is in a scene, which keeps it current, and reading it
    // spares the renderer's game object.
    uint32_t layerMask = 0;
    const AABB* worldBounds = nullptr;
    const size_t start = scratch.size();

    for (const Entry& entry : m_Entries)
    {
        const Light& light = *entry.light;
        const int32_t lightmapping = light.GetEffectiveLightmapping();
        if (lightmapping == 2 || (lightmapping == 1 && lightmapped))
            continue;
        const uint32_t cullingMask = light.GetCullingMask();
        if (cullingMask != kEveryLayer)
        {
            if (layerMask == 0)
                layerMask = 1u << node.layer;
            if ((cullingMask & layerMask) == 0)
                continue;
        }

        const float luminance = Luminance(light);
        float score = luminance;
        const int32_t type = light.GetType();
        if (type == kLightDirectional)
        {
            if (light.GetShadows() != 0)
                score *= kShadowedDirectionalFactor;
        }
        else
        {
            if (worldBounds == nullptr)
                worldBounds = &node.GetWorldAABB();
            // A light without range reaches nothing; its attenuation 25 / range² would make the
            // score not a number, which the sort cannot order.
            if (!(light.GetRange() > 0.0f) || !IntersectAABBAABB(entry.bounds, *worldBounds))
                continue;
            const Vector3f& position = entry.bounds.m_Center;
            if (type == kLightSpot && !SpotReachesSlot(light, *node.slot))
                continue;
            if (type == kLightPoint && !PointReachesSlot(position, light.GetRange(), *node.slot))
                continue;
            const float range = light.GetRange();
            const float sqrDistance = SqrMagnitude(position - worldBounds->m_Center);
            score = luminance * (1.0f / (1.0f + (25.0f / (range * range)) * sqrDistance));
        }
        score += RenderModeBias(light.GetRenderMode());
        scratch.push_back(ScoredLight{entry.light, score});
    }

    // Most renderers are reached by one light, which needs no sort.
    const auto first = scratch.begin() + static_cast<std::ptrdiff_t>(start);
    if (scratch.size() - start > 1)
        std::sort(first, scratch.end(), [](const ScoredLight& a, const ScoredLight& b) { return a.score > b.score; });
    const int deviceLights = std::min<int>(GetGraphicsCaps().maxLights, kMaxSupportedVertexLights);
    const int count = std::min<int>(static_cast<int>(scratch.size() - start), std::min(deviceLights, 8));
    output.count = count;
    for (int i = 0; i < count; ++i)
        output.lights[i] = scratch[start + static_cast<size_t>(i)].light;
    scratch.resize(start);
}

LightManager* GetLightManagerIfExists()
{
    RenderSettings* settings = GetRenderSettingsIfExists();
    return settings != nullptr ? &settings->GetLightManager() : nullptr;
}
