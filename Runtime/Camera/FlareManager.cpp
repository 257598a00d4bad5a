// The flare manager: entries by handle, the per-camera fades driven by visibility rays, and the
// drawing of the visible flares with the built-in flare material.
#include "Runtime/Camera/FlareManager.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/HideFlags.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GUI/GUIBuiltinResources.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/Ray.h"
#include "Runtime/Shaders/BuiltinShaderProperties.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

#include <algorithm>

namespace
{
// Keeps a list of flare entries and, for each registered camera, a parallel list of fades, so that
// one index means the same flare in both. Adding and removing entries edits the fade lists in
// step. RenderFlares first moves the current camera's fades towards 0 or 1, by testing whether the
// light is in view and unblocked, then draws the flares whose fade is not zero. A camera must have
// gone through AddCamera before that, or nothing is drawn for it.
constexpr int kInternalHideFlags = kHideAndDontSave;
constexpr const char* kFlareShaderFile = "Internal-Flare.shader";

Vector3f CameraPosition(const Camera& camera)
{
    Transform* transform = camera.GetGameObject().QueryComponent<Transform>();
    return transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
}

void BindFlareTexture(GfxDevice& device, Texture* texture)
{
    if (texture != nullptr)
        device.SetTexture(0, texture->GetTextureID(), static_cast<TextureDimension>(texture->GetDimension()));
    else
        device.SetTexture(0, 0, kTexDim2D);
}
} // namespace

FlareManager& FlareManager::Instance()
{
    static FlareManager manager;
    return manager;
}

FlareManager& FlareManager::Get()
{
    FlareManager& manager = Instance();
    manager.LoadMaterialIfMissing();
    return manager;
}

void FlareManager::LoadMaterialIfMissing()
{
    if (m_Material.Dereference() != nullptr)
        return;
    m_Material = CreateBuiltinMaterial(kFlareShaderFile, kInternalHideFlags);
}

Vorix::Material* FlareManager::GetMaterial() const
{
    return m_Material.Dereference();
}

int32_t FlareManager::AddFlare()
{
    Entry entry;
    // New entries go at the end, so handles ascend through the list and the last one plus 1 is
    // free. With handles 1, 2 and 3, removing 2 makes the next handle 4, while removing 3 makes it
    // 3 again.
    entry.handle = m_Entries.empty() ? 1 : m_Entries.back().handle + 1;
    m_Entries.push_back(entry);
    for (auto& [camera, fades] : m_Fades)
        fades.push_back(0.0f);
    return entry.handle;
}

void FlareManager::RemoveFlare(int32_t handle)
{
    const auto it = std::find_if(m_Entries.begin(), m_Entries.end(),
                                 [handle](const Entry& entry) { return entry.handle == handle; });
    if (it == m_Entries.end())
        return;
    // Taken before the erase, which invalidates the iterator; the same index then finds the
    // flare's fade in each camera's list.
    const auto index = it - m_Entries.begin();
    m_Entries.erase(it);
    for (auto& [camera, fades] : m_Fades)
    {
        if (index < static_cast<std::ptrdiff_t>(fades.size()))
            fades.erase(fades.begin() + index);
    }
}

void FlareManager::UpdateFlare(int32_t handle, Flare* flare, const Vector3f& position, bool directional,
                               float brightness, const ColorRGBAf& color, int32_t layerBit, int32_t ignoreLayers)
{
    for (Entry& entry : m_Entries)
    {
        if (entry.handle != handle)
            continue;
        entry.position = position;
        entry.flare = flare;
        entry.directional = directional;
        entry.brightness = brightness;
        entry.color = color;
        entry.layerBit = layerBit;
        entry.ignoreLayers = ignoreLayers;
        return;
    }
}

void FlareManager::AddCamera(const Camera& camera)
{
    m_Fades[&camera].assign(m_Entries.size(), 0.0f);
}

void FlareManager::RemoveCamera(const Camera& camera)
{
    m_Fades.erase(&camera);
}

const std::vector<float>* FlareManager::GetFades(const Camera& camera) const
{
    const auto it = m_Fades.find(&camera);
    return it != m_Fades.end() ? &it->second : nullptr;
}

void FlareManager::UpdateVisibility()
{
    if (const Camera* camera = GetRenderManager().GetCurrentCamera())
        UpdateVisibility(*camera);
}

// The far plane (for lights with a position) and the view rectangle are tested first, so a ray is
// cast only for lights that pass. Without a physics manager nothing can block, and such a light
// counts as visible.
float FlareManager::VisibilityTarget(const Camera& camera, const Vector3f& cameraPosition, const Entry& entry) const
{
    const Vector3f point = entry.directional ? cameraPosition + entry.position : entry.position;
    const Vector3f viewport = camera.WorldToViewportPoint(point);
    if (!entry.directional && viewport.z >= camera.GetFar())
        return 0.0f;
    if (!(viewport.x > 0.0f && viewport.x < 1.0f && viewport.y > 0.0f && viewport.y < 1.0f))
        return 0.0f;
    GameManager* physics = LookupManagerFromContext(ManagerContext::kPhysicsManager);
    if (physics == nullptr)
        return 1.0f;
    // The ray takes the layers to test, so the ignored ones are inverted: ignoreLayers 4 clears
    // bit 2, and objects on layer 2 no longer block.
    const int layerMask = ~entry.ignoreLayers;
    if (entry.directional)
    {
        // The entry holds the direction the light shines in, so the ray runs against it; the
        // second argument of NormalizeSafe serves when that direction has no length.
        const Ray ray(cameraPosition, NormalizeSafe(-entry.position, Vector3f(0.0f, 0.0f, -1.0f)));
        return physics->RaycastAny(ray, kDirectionalRayLength, layerMask) ? 0.0f : 1.0f;
    }
    const Vector3f toLight = entry.position - cameraPosition;
    const float distance = Magnitude(toLight);
    // A light at the camera has nothing between them.
    if (distance <= 0.0f)
        return 1.0f;
    // The ray ends at the light, so objects behind it do not count. The division relies on the
    // zero check above.
    return physics->RaycastAny(Ray(cameraPosition, toLight / distance), distance, layerMask) ? 0.0f : 1.0f;
}

// Each call advances the fades by one frame's step, so a second call in the same frame doubles the
// speed. With a delta time of 0.1 the step is 0.3: a fade of 0.5 rises to 0.8, or falls by half a
// step to 0.35.
void FlareManager::UpdateVisibility(const Camera& camera)
{
    const auto it = m_Fades.find(&camera);
    if (it == m_Fades.end())
        return;
    std::vector<float>& fades = it->second;
    const float step = kFadeInRate * GetTimeManager().GetDeltaTime();
    const Vector3f cameraPosition = CameraPosition(camera);
    const size_t count = std::min(fades.size(), m_Entries.size());
    for (size_t i = 0; i < count; ++i)
    {
        const Entry& entry = m_Entries[i];
        // Skips a flare whose own layer is ignored, leaving its fade as it stands. An entry not
        // yet updated has -1 in both masks, so it is skipped too and its fade stays 0.
        if ((entry.layerBit & entry.ignoreLayers) != 0)
            continue;
        const float target = VisibilityTarget(camera, cameraPosition, entry);
        float& fade = fades[i];
        if (target > fade)
            fade = std::min(fade + step, 1.0f);
        else if (target < fade)
            fade = std::max(fade - step * 0.5f, 0.0f);
    }
}

void FlareManager::RenderFlares()
{
    Vorix::Material* material = GetMaterial();
    const Camera* camera = GetRenderManager().GetCurrentCamera();
    if (material == nullptr || material->GetShader() == nullptr || camera == nullptr)
        return;
    UpdateVisibility(*camera);
    const std::vector<float>* fades = GetFades(*camera);
    if (fades == nullptr)
        return;

    GfxDevice& device = GetGfxDevice();
    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    // Positions are taken to view space by worldToCamera below, so the device's view matrix must
    // be identity or the view transform would apply twice.
    device.SetViewMatrix(Matrix4x4f::identity);

    const Matrix4x4f& worldToCamera = camera->GetWorldToCameraMatrix();
    // Sets the distance of directional flares: with a near plane of 0.3 they sit 0.6 units from
    // the camera, opposite to the light's forward direction.
    const float nearClip = camera->GetNear();
    const VertexChannelBindings* bindings = nullptr;
    bool passApplied = false;
    Texture* boundTexture = nullptr;
    const size_t count = std::min(fades->size(), m_Entries.size());
    for (size_t i = 0; i < count; ++i)
    {
        const float fade = (*fades)[i];
        const Entry& entry = m_Entries[i];
        Flare* flare = entry.flare;
        if (fade == 0.0f || flare == nullptr)
            continue;
        // A directional light's flare sits twice the near plane away, towards the light.
        const Vector3f viewPosition = entry.directional
                                          ? worldToCamera.MultiplyVector3(entry.position * (-2.0f * nearClip))
                                          : worldToCamera.MultiplyPoint3(entry.position);
        Texture* texture = flare->GetTexture();
        if (!passApplied)
        {
            // The texture must be in the material before SetPass, so that the pass is applied with
            // it. Later flares reuse the pass and replace only the texture in slot 0, and only
            // when it differs.
            material->SetTexture(GetBuiltinShaderProperties().flareTexture.index, texture);
            bindings = material->SetPass(0);
            passApplied = true;
            boundTexture = texture;
        }
        else if (texture != boundTexture)
        {
            BindFlareTexture(device, texture);
            boundTexture = texture;
        }
        if (bindings != nullptr)
            flare->Render(viewPosition, fade * entry.brightness, entry.color, *bindings);
    }
    device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
}
