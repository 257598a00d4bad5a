// The projector: its registration with the render manager, its frustum and texture-space
// matrices, and the drawing of the renderers inside both its frustum and the camera's.
#include "Runtime/Camera/Projector.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Culler.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/Camera/SceneSlot.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/Intersection.h"
#include "Runtime/Math/Plane.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/IntShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/SubShader.h"

namespace
{
// Draws the projector's material over renderers that are already part of the scene. AddToManager
// registers the projector under a queue derived from its material. Render then gathers the
// camera's planes and the texture-space matrices into one context and has the scene cull against
// the projector's frustum. The callback tests each renderer found against the camera's planes too,
// makes sure it has a slot, and passes it to DrawRenderer, which draws it again with the
// projector's passes. The matrices are rebuilt from the fields and the transform on each Render,
// so nothing derived needs refreshing after a change.
constexpr int kOpaqueDefaultQueue = 2000;

// What the per-renderer callback needs of one Render call.
struct ProjectorRenderContext
{
    Vorix::Material* material = nullptr;
    int passCount = 0;
    // The last plane is rewritten for each renderer, so its original distance is kept separately
    // below.
    Plane cameraPlanes[6];
    float cameraFarDistance = 0.0f;
    float cameraLayerFarOffsets[Camera::kLayerCount] = {};
    Matrix4x4f projection;
    Matrix4x4f distance;
    Matrix4x4f clip;
};

Matrix4x4f ScaleMatrix(float x, float y, float z)
{
    Matrix4x4f matrix;
    matrix.SetScaleMatrix(Vector3f(x, y, z));
    return matrix;
}

Matrix4x4f TranslateMatrix(float x, float y, float z)
{
    Matrix4x4f matrix;
    matrix.SetTranslateMatrix(Vector3f(x, y, z));
    return matrix;
}

// The identity with its first row replaced by (0, 0, 1, 0): x receives z.
Matrix4x4f ZToXMatrix()
{
    Matrix4x4f matrix = Matrix4x4f::identity;
    matrix.Get(0, 0) = 0.0f;
    matrix.Get(0, 2) = 1.0f;
    return matrix;
}

// Zero for a missing shader, parsed form or subshader, which makes the pass loop draw nothing.
int FirstSubShaderPassCount(const Vorix::Material& material)
{
    const Shader* shader = material.GetShader();
    const IntShader* parsed = shader != nullptr ? shader->GetParsedForm() : nullptr;
    if (parsed == nullptr || parsed->GetSubShaders().empty())
        return 0;
    return parsed->GetSubShaders().front()->GetPassCount();
}

// Materials whose shader opts out of projections are not drawn again.
bool IgnoresProjectors(BaseRenderer& renderer, int materialIndex)
{
    const Vorix::Material* material = renderer.GetMaterial(materialIndex);
    const Shader* shader = material != nullptr ? material->GetShader() : nullptr;
    const IntShader* parsed = shader != nullptr ? shader->GetParsedForm() : nullptr;
    // A missing material or shader does not count as opting out, so that subset is still drawn.
    return parsed != nullptr && parsed->GetIgnoreProjector();
}

int CurrentCullingFrame()
{
    const auto* time = static_cast<const TimeManager*>(GetManagerFromContext(ManagerContext::kTimeManager));
    // Keeps the low 16 bits as a signed number: frame 40000 becomes -25536. Values repeat after
    // 65536 frames.
    return time != nullptr ? static_cast<int16_t>(time->GetSceneFrameCounter() & 0xFFFF) : 0;
}

void DrawRenderer(ProjectorRenderContext& context, SceneSlot& slot, BaseRenderer& renderer)
{
    static const FastPropertyName projectorName("_Projector");
    static const FastPropertyName distanceName("_ProjectorDistance");
    static const FastPropertyName clipName("_ProjectorClip");
    Vorix::Material& material = *context.material;
    const Matrix4x4f& world = slot.worldMatrix;
    // Each matrix is combined with the object's world matrix, so it applies directly to
    // object-space positions. That makes the values specific to this renderer, and they must be
    // set again for the next one.
    material.SetMatrix(projectorName.index, context.projection * world);
    material.SetMatrix(distanceName.index, context.distance * world);
    material.SetMatrix(clipName.index, context.clip * world);

    GfxDevice& device = GetGfxDevice();
    // Setting up the object's matrix changes the device's state, so both matrices are saved first.
    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    SetupObjectMatrix(world, slot.transformType);
    const int materialCount = renderer.GetMaterialCount();
    for (int pass = 0; pass < context.passCount; ++pass)
    {
        const VertexChannelBindings* channels = material.SetPass(pass);
        // A pass that yields no channels is skipped; the later ones are still tried.
        if (channels == nullptr)
            continue;
        for (int m = 0; m < materialCount; ++m)
        {
            if (!IgnoresProjectors(renderer, m))
                renderer.Render(renderer.GetSubsetIndex(m), channels);
        }
    }
    // Setting the view resets the world matrix, so the world comes back last.
    device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
}

// Called by the scene for each renderer inside the projector's frustum.
void ProjectorCullCallback(void* userData, SceneNode& node, const Plane* /*planes*/, int frameCount, int kind)
{
    auto& context = *static_cast<ProjectorRenderContext*>(userData);
    // A layer out of range is treated as layer 0, which keeps the index below valid.
    const int layer = node.layer >= 0 && node.layer < Camera::kLayerCount ? node.layer : 0;
    // Starts from the saved distance because the context is shared by all renderers of the call.
    // With 1000 saved and an offset of -700 the plane gets 300, and a following layer with offset
    // 0 gets 1000 again.
    context.cameraPlanes[5].d = context.cameraFarDistance + context.cameraLayerFarOffsets[layer];
    if (!IntersectAABBPlanes(node.GetWorldAABB(), context.cameraPlanes))
        return;
    // One-frame renderers come with their slot; renderers of the scene may not have one yet.
    const bool seenThisFrame = node.slot != nullptr && node.slot->IsStampedFor(frameCount);
    if (kind == Culler::kSceneRenderer && !seenThisFrame)
        Culler::MakeSlotVisible(node, frameCount);
    // Tested only after the step above, which may have given the node its slot.
    if (node.slot == nullptr || node.renderer == nullptr)
        return;
    DrawRenderer(context, *node.slot, *node.renderer);
}
} // namespace

Projector::~Projector()
{
    // Covers a projector destroyed while still registered; the manager may be absent by then.
    if (RenderManager* manager = GetRenderManagerIfExists())
        manager->RemoveRenderable(*this);
}

void Projector::Reset()
{
    Super::Reset();
    m_NearClipPlane = 0.1f;
    m_FarClipPlane = 100.0f;
    m_FieldOfView = 60.0f;
    m_AspectRatio = 1.0f;
    m_Orthographic = false;
    m_OrthographicSize = 10.0f;
    m_Material = PPtr<Vorix::Material>();
    // No ignored layers means that the projector falls on every layer.
    m_IgnoreLayers.m_Bits = 0u;
}

int Projector::GetRenderQueue() const
{
    Vorix::Material* material = m_Material;
    if (material == nullptr)
        return kDefaultRenderQueue;
    const int queue = material->GetRenderQueue();
    // A material left at queue 2000 gets the projector's own default queue, while any other value,
    // such as 3000, is used as it is.
    return queue == kOpaqueDefaultQueue ? kDefaultRenderQueue : queue;
}

void Projector::AddToManager()
{
    RenderManager* manager = GetRenderManagerIfExists();
    if (manager == nullptr)
        return;
    // Removing first lets a repeated call move the projector to its current queue without
    // registering it twice.
    manager->RemoveRenderable(*this);
    manager->AddRenderable(*this, GetRenderQueue());
}

void Projector::RemoveFromManager()
{
    if (RenderManager* manager = GetRenderManagerIfExists())
        manager->RemoveRenderable(*this);
}

void Projector::GetProjectionMatrix(Matrix4x4f& out) const
{
    if (m_Orthographic)
    {
        // The orthographic size is half the height: size 10 with aspect 1.5 gives a volume 30 wide
        // and 20 high.
        const float halfWidth = m_OrthographicSize * m_AspectRatio;
        out.SetOrthoMatrix(-halfWidth, halfWidth, -m_OrthographicSize, m_OrthographicSize, m_NearClipPlane,
                           m_FarClipPlane);
    }
    else
    {
        out.SetPerspectiveMatrix(m_FieldOfView, m_AspectRatio, m_NearClipPlane, m_FarClipPlane);
    }
}

Matrix4x4f Projector::GetViewProjectionMatrix() const
{
    Matrix4x4f projection;
    GetProjectionMatrix(projection);
    const Matrix4x4f worldToLocal = GetGameObject().QueryComponent<Transform>()->GetWorldToLocalMatrixNoScale();
    // Applied from right to left. The projector looks along its local +z and the projection
    // expects -z in front, hence the flip between them.
    return projection * ScaleMatrix(1.0f, 1.0f, -1.0f) * worldToLocal;
}

void Projector::GetTextureSpaceMatrices(Matrix4x4f& projection, Matrix4x4f& distance, Matrix4x4f& clip) const
{
    Matrix4x4f perspective;
    GetProjectionMatrix(perspective);
    const Matrix4x4f worldToLocal = GetGameObject().QueryComponent<Transform>()->GetWorldToLocalMatrixNoScale();
    const Matrix4x4f flip = ScaleMatrix(1.0f, 1.0f, -1.0f);
    // Halving x and y and then adding 0.5 maps the frustum's -1 to 1 range onto 0 to 1. The shift
    // comes after the projection, where it is scaled by w and so survives the perspective divide:
    // an edge at 1 becomes 0.5, then 1.
    projection = TranslateMatrix(0.5f, 0.5f, 0.0f) * perspective * flip * ScaleMatrix(0.5f, 0.5f, 1.0f) * worldToLocal;

    const Matrix4x4f zToX = ZToXMatrix();
    const float invFar = 1.0f / m_FarClipPlane;
    // Leaves z / far in x, so with far 100 a point at depth 25 gets 0.25. The far plane must not
    // be 0.
    distance = zToX * ScaleMatrix(invFar, invFar, invFar) * worldToLocal;
    const float invDepth = 1.0f / (m_FarClipPlane - m_NearClipPlane);
    const float nearPlane = m_NearClipPlane;
    // Leaves (z - near) / (far - near) in x: 0 at the near plane and 1 at the far one. With near
    // 10 and far 110, depth 60 gives 0.5. The two planes must differ.
    clip = zToX * ScaleMatrix(invDepth, invDepth, invDepth) * TranslateMatrix(-nearPlane, -nearPlane, -nearPlane) *
           worldToLocal;
}

void Projector::Render()
{
    Vorix::Material* material = m_Material;
    RenderManager* manager = GetRenderManagerIfExists();
    Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
    Vorix::Scene* scene = GetScenePtr();
    if (material == nullptr || camera == nullptr || scene == nullptr)
        return;
    // This tests the layer of the projector's own object against the camera, not the layers it
    // falls on.
    if ((camera->GetCullingMask() & GetGameObject().GetLayerMask()) == 0)
        return;

    Plane projectorPlanes[6];
    ExtractFrustumPlanes(GetViewProjectionMatrix(), projectorPlanes);
    ProjectorRenderContext context;
    context.material = material;
    context.passCount = FirstSubShaderPassCount(*material);
    ExtractFrustumPlanes(camera->GetWorldToClipMatrix(), context.cameraPlanes);
    // Saved before culling starts, because the callback overwrites the plane's distance.
    context.cameraFarDistance = context.cameraPlanes[5].d;
    camera->GetLayerFarPlaneOffsets(context.cameraLayerFarOffsets);
    GetTextureSpaceMatrices(context.projection, context.distance, context.clip);

    DisableAllLights();
    // Every layer gets the projector's own far distance here; the camera's per-layer distances are
    // applied in the callback.
    float layerFarDistances[Vorix::Scene::kLayerCount];
    for (float& far : layerFarDistances)
        far = projectorPlanes[5].d;
    // The ignore layers alone choose what the projector falls on; the camera's frustum planes
    // in the per-renderer callback keep it to what lies in the camera's view.
    const uint32_t layerMask = ~m_IgnoreLayers.m_Bits;
    const Vector3f position = GetGameObject().QueryComponent<Transform>()->GetPosition();
    scene->Cull(position, &ProjectorCullCallback, &context, projectorPlanes, layerMask, layerFarDistances, nullptr,
                false, CurrentCullingFrame());
}

// Like the other setters, stores the value without a range check and marks the object dirty; the
// next Render uses it.
void Projector::SetNearClipPlane(float value)
{
    m_NearClipPlane = value;
    SetDirty();
}

void Projector::SetFarClipPlane(float value)
{
    m_FarClipPlane = value;
    SetDirty();
}

void Projector::SetFieldOfView(float value)
{
    m_FieldOfView = value;
    SetDirty();
}

void Projector::SetAspectRatio(float value)
{
    m_AspectRatio = value;
    SetDirty();
}

void Projector::SetOrthographic(bool value)
{
    m_Orthographic = value;
    SetDirty();
}

void Projector::SetOrthographicSize(float value)
{
    m_OrthographicSize = value;
    SetDirty();
}

// A set bit excludes its layer, as Render inverts the mask: 256 excludes layer 8 alone.
void Projector::SetIgnoreLayers(uint32_t layers)
{
    m_IgnoreLayers.m_Bits = layers;
    SetDirty();
}

VORIX_IMPLEMENT_OBJECT_SERIALIZE(Projector)
