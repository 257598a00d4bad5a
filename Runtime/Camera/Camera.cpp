// The camera's properties, matrices, rectangles, clearing, culling and rendering, its shader
// globals, stand-alone renders and point conversions.
#include "Runtime/Camera/Camera.h"

#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/CameraRenderable.h"
#include "Runtime/Camera/CameraUtility.h"
#include "Runtime/Camera/Culler.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/RenderLoops/ReplacementRenderLoop.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/Skybox.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Misc/ScreenManager.h"
#include "Runtime/Shaders/BuiltinShaderProperties.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace
{
constexpr float kPi = 3.14159265358979323846f;

// A component without a game object has no transform, so callers have to handle null: the world
// position then falls back to the origin and the view matrix to the bare z flip.
Transform* TransformOf(const Component& component)
{
    GameObject* gameObject = component.GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
}

// The cast is unchecked and relies on InitializeClass registering this handler under Camera's
// class ID.
void TransformChangedHandler(Object* receiver, int32_t /*messageID*/, MessageData* /*data*/)
{
    static_cast<Camera*>(receiver)->TransformChanged();
}

// The camera looks down its negative z axis.
const Matrix4x4f& FlipZMatrix()
{
    static const Matrix4x4f matrix = Matrix4x4f().SetScaleMatrix(Vector3f(1.0f, 1.0f, -1.0f));
    return matrix;
}

struct CameraTimeProperties
{
    FastPropertyName time{"_Time"};
    FastPropertyName sinTime{"_SinTime"};
    FastPropertyName cosTime{"_CosTime"};
    FastPropertyName piTime{"_PiTime"};
    FastPropertyName worldSpaceCameraPos{"_WorldSpaceCameraPos"};
    FastPropertyName projectionParams{"_ProjectionParams"};
    FastPropertyName screenParams{"_ScreenParams"};
    FastPropertyName zBufferParams{"_ZBufferParams"};
};

const CameraTimeProperties& TimeProperties()
{
    static const CameraTimeProperties properties;
    return properties;
}

// The name ids of the values a camera writes to the global sheet, in WriteCameraShaderProps's order.
struct CameraShaderPropertyIds
{
    CameraShaderPropertyIds()
    {
        const CameraTimeProperties& names = TimeProperties();
        const BuiltinShaderProperties& builtins = GetBuiltinShaderProperties();
        // Ids and values are paired by index alone: this order has to match the vectors array
        // built in SetCameraShaderProps, and the matrix order below has to match the matrices
        // filled there. A new entry must go into the same position in both.
        const int vectorIds[] = {names.worldSpaceCameraPos.index,
                                 names.time.index,
                                 names.sinTime.index,
                                 names.cosTime.index,
                                 names.piTime.index,
                                 names.projectionParams.index,
                                 names.screenParams.index,
                                 names.zBufferParams.index};
        const int matrixIds[] = {builtins.worldToCamera.index, builtins.cameraToWorld.index, builtins.reflection.index};
        std::copy(std::begin(vectorIds), std::end(vectorIds), vectors);
        std::copy(std::begin(matrixIds), std::end(matrixIds), matrices);
    }
    int vectors[8] = {};
    int matrices[3] = {};
};

const CameraShaderPropertyIds& ShaderPropertyIds()
{
    static const CameraShaderPropertyIds ids;
    return ids;
}

// Device clear bits for the camera's clear flags; 0 clears nothing.
uint32_t DeviceClearBits(uint32_t clearFlags, bool hasSkybox)
{
    switch (clearFlags)
    {
    case Camera::kClearDepthOnly:
        return kGfxClearDepth | kGfxClearStencil;
    case Camera::kClearNothing:
        return 0;
    case Camera::kClearSkybox:
        // With a skybox to draw, the colour is left alone and only depth and stencil are cleared;
        // without one, the background colour has to fill the rectangle as it does for a solid
        // colour.
        return hasSkybox ? kGfxClearDepth | kGfxClearStencil : kGfxClearAll;
    // Solid colour ends up here, and so does any value outside the known flags.
    default:
        return kGfxClearAll;
    }
}

void ClearWithFlags(uint32_t clearFlags, const Rectf& rect, const ColorRGBAf& color, bool hasSkybox, float depth,
                    int stencil)
{
    const uint32_t bits = DeviceClearBits(clearFlags, hasSkybox);
    if (bits == 0)
        return;
    int pixels[4];
    RoundRectToPixels(rect, pixels);
    FlipRectForScreen(pixels);
    GfxDevice& device = GetGfxDevice();
    // The scissor rectangle confines the clear to this camera's part of the target, so what other
    // cameras drew beside it stays. Scissoring is left switched off afterwards, whatever it was
    // before.
    device.EnableScissor(true);
    device.SetScissorRect(pixels[0], pixels[1], pixels[2], pixels[3]);
    device.Clear(bits, color, depth, stencil);
    device.EnableScissor(false);
}

void SetViewportFromRect(const Rectf& rect)
{
    int viewport[4];
    RoundRectToPixels(rect, viewport);
    FlipRectForScreen(viewport);
    GetGfxDevice().SetViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
}
} // namespace

Camera::Camera(BaseAllocator* allocator, ObjectCreationMode mode)
    : Behaviour(allocator, mode), m_RenderLoop(CreateRenderLoop(*this), &DeleteRenderLoop)
{
    m_VisibleList.reserve(200);
}

Camera::~Camera()
{
    // Temporary buffers, the manager's entry and the queued one-frame renderers are all given up
    // here, before the members themselves are destroyed. The render manager is looked up with a
    // check because it may not exist at this point.
    ReleaseDepthTextures();
    if (RenderManager* manager = GetRenderManagerIfExists())
        manager->RemoveCamera(*this);
    ClearIntermediateRenderers();
    // The culler flushes itself and leaves the set of cullers as it is deleted.
    m_Culler.reset();
}

void Camera::InitializeClass()
{
    GameObject::RegisterMessageHandler(ClassID::Camera, GetEngineMessages().transformChanged, &TransformChangedHandler,
                                       IntParameter);
}

void Camera::Reset()
{
    Super::Reset();
    m_NormalizedViewPortRect = Rectf(0.0f, 0.0f, 1.0f, 1.0f);
    m_BackGroundColor = ColorRGBAf(49.0f / 255.0f, 77.0f / 255.0f, 121.0f / 255.0f, 5.0f / 255.0f);
    m_Depth = 0.0f;
    m_Aspect = 1.0f;
    m_NearClip = 0.3f;
    m_FarClip = 1000.0f;
    // -1 means that GetRenderingPath takes the path from the player settings.
    m_RenderingPath = -1;
    m_Orthographic = false;
    m_OrthographicSize = 100.0f;
    m_FieldOfView = 60.0f;
    m_ClearFlags = kClearSkybox;
    MarkMatricesDirty();
}

void Camera::PostLoadAwake(AwakeFromLoadMode mode)
{
    Super::PostLoadAwake(mode);
    // A loaded camera's depth or target may differ from when it was filed.
    if ((mode & 1) == 0 && IsAddedToManager())
    {
        GetRenderManager().RemoveCamera(*this);
        GetRenderManager().AddCamera(*this);
    }
    // Loading writes the fields without going through the setters, so nothing has marked the
    // matrices as stale yet. The aspect follows, since it depends on the loaded viewport rectangle
    // and target.
    MarkMatricesDirty();
    UpdateImplicitAspect();
    UpgradeClearFlags();
}

// Near is corrected before far because far's lower limit is built on it: a perspective camera with
// near 0 and far 0 ends up with 0.01 and 0.02. An orthographic camera may keep a near plane of
// zero or below. The single setters do not apply these limits, which is why CanRender tests the
// planes again.
void Camera::CheckConsistency()
{
    m_RenderingPath = std::clamp(m_RenderingPath, -1, 2);
    if (!m_Orthographic && m_NearClip < 0.01f)
        m_NearClip = 0.01f;
    if (m_FarClip < m_NearClip + 0.01f)
        m_FarClip = m_NearClip + 0.01f;
}

void Camera::AddToManager()
{
    if (RenderManager* manager = GetRenderManagerIfExists())
        manager->AddCamera(*this);
    UpdateImplicitAspect();
    // Starting from the present position keeps the first Render from reporting the distance to
    // some older position as velocity.
    m_LastPosition = GetWorldPosition();
    m_Velocity = Vector3f(0.0f, 0.0f, 0.0f);
}

void Camera::RemoveFromManager()
{
    // GetCuller creates the culler on demand, so this also works for a camera that has never
    // culled.
    GetCuller().FlushCamera();
    if (RenderManager* manager = GetRenderManagerIfExists())
        manager->RemoveCamera(*this);
}

// Flags already in the current range are kept, so a second call changes nothing. Other values are
// translated: 256 becomes depth only, 16384 and 16640 become solid colour, 0 becomes nothing and
// the rest skybox. A perspective camera with an enabled Skybox component in a level that has a
// skybox material becomes a skybox camera before any of these are looked at.
void Camera::UpgradeClearFlags()
{
    if (m_ClearFlags >= kClearSkybox && m_ClearFlags <= kClearNothing)
        return;
    GameObject* gameObject = GetGameObjectPtr();
    const Skybox* skybox = gameObject != nullptr ? gameObject->QueryComponent<Skybox>() : nullptr;
    RenderSettings* settings = GetRenderSettingsIfExists();
    const bool levelSkybox = settings != nullptr && settings->GetSkyboxMaterial().GetInstanceID() != 0;
    if (skybox != nullptr && skybox->GetEnabled() && levelSkybox && !m_Orthographic)
        m_ClearFlags = kClearSkybox;
    else if (m_ClearFlags == 256)
        m_ClearFlags = kClearDepthOnly;
    else if (m_ClearFlags == 16384 || m_ClearFlags == 16640)
        m_ClearFlags = kClearSolidColor;
    else if (m_ClearFlags == 0)
        m_ClearFlags = kClearNothing;
    else
        m_ClearFlags = kClearSkybox;
}

// Only marks; the getters recompute on demand. A matrix that was set explicitly survives, because
// the getters also require its implicit flag.
void Camera::MarkMatricesDirty()
{
    m_DirtyWorldToCamera = m_DirtyProjection = m_DirtyWorldToClip = true;
}

// ---- Properties

void Camera::SetClearFlags(uint32_t flags)
{
    m_ClearFlags = flags;
    SetDirty();
}

void Camera::SetBackgroundColor(const ColorRGBAf& color)
{
    m_BackGroundColor = color;
    SetDirty();
}

void Camera::SetCullingMask(uint32_t mask)
{
    m_CullingMask.m_Bits = mask;
    SetDirty();
}

// The clip planes, field of view and orthographic settings affect the projection and the combined
// matrix but not the view matrix, so the setters in this group leave the view's flag alone.
void Camera::SetNear(float nearClip)
{
    m_NearClip = nearClip;
    m_DirtyProjection = m_DirtyWorldToClip = true;
    SetDirty();
}

void Camera::SetFar(float farClip)
{
    m_FarClip = farClip;
    m_DirtyProjection = m_DirtyWorldToClip = true;
    SetDirty();
}

void Camera::SetFov(float fov)
{
    m_FieldOfView = fov;
    m_DirtyProjection = m_DirtyWorldToClip = true;
    SetDirty();
}

void Camera::SetOrthographicSize(float size)
{
    m_OrthographicSize = size;
    m_DirtyProjection = m_DirtyWorldToClip = true;
    SetDirty();
}

void Camera::SetOrthographic(bool orthographic)
{
    m_Orthographic = orthographic;
    m_DirtyProjection = m_DirtyWorldToClip = true;
    SetDirty();
}

void Camera::SetDepth(float depth)
{
    m_Depth = depth;
    SetDirty();
    // The manager files a camera by its depth, so a changed depth only counts after leaving and
    // joining again. Going through AddToManager also resets the velocity and the last position.
    if (IsActive() && GetEnabled())
    {
        RemoveFromManager();
        AddToManager();
    }
}

void Camera::SetRenderingPath(int path)
{
    m_RenderingPath = path;
    SetDirty();
}

// -1 is replaced by the player setting, or by 0 when there are no settings. Paths 1 and 2 both
// come back as 0, so callers comparing the result with 2 get false on this device.
int Camera::GetRenderingPath() const
{
    int path = m_RenderingPath;
    if (path == -1)
    {
        const PlayerSettings* settings = GetPlayerSettingsIfExists();
        path = settings != nullptr ? settings->GetRenderingPath() : 0;
    }
    return path == 1 || path == 2 ? 0 : path;
}

RenderTexture* Camera::GetTargetTexture() const
{
    return m_TargetTexture.Dereference();
}

void Camera::SetTargetTexture(RenderTexture* texture)
{
    RenderTexture* old = GetTargetTexture();
    if (old == texture)
        return;
    m_TargetTexture = PPtr<RenderTexture>(texture);
    SetDirty();
    if (!IsAddedToManager())
        return;
    RenderManager& manager = GetRenderManager();
    // Asked before the camera is removed, since afterwards the manager may no longer name it as
    // current. The role is given back only when one texture replaces another, not when the camera
    // moves to or from the screen.
    const bool wasCurrent = manager.GetCurrentCamera() == this;
    manager.RemoveCamera(*this);
    manager.AddCamera(*this);
    if (wasCurrent && old != nullptr && texture != nullptr)
        manager.SetCurrentCamera(this);
}

void Camera::SetNormalizedViewportRect(const Rectf& rect)
{
    m_NormalizedViewPortRect = rect;
    SetDirty();
    // An aspect set through SetAspect stays as it is; only an implicit one follows the new
    // rectangle.
    UpdateImplicitAspect();
}

void Camera::SetAspect(float aspect)
{
    m_Aspect = aspect;
    m_DirtyProjection = m_DirtyWorldToClip = true;
    // From here on changes of viewport, target or window no longer touch the aspect, until
    // ResetAspect makes it implicit again.
    m_ImplicitAspect = false;
}

void Camera::ResetAspect()
{
    const Rectf rect = GetPixelRect();
    // Taken from the clipped pixel rectangle: half the width of an 800 by 600 target gives 400 /
    // 600, about 0.667.
    m_Aspect = rect.width / rect.height;
    m_DirtyProjection = m_DirtyWorldToClip = true;
    m_ImplicitAspect = true;
}

void Camera::UpdateImplicitAspect()
{
    if (m_ImplicitAspect)
        ResetAspect();
}

// The given matrix is used until ResetWorldToCameraMatrix. Moving the transform still sets the
// dirty flag, but the getter ignores that flag while the implicit one is off. Only the combined
// matrix has to be rebuilt.
void Camera::SetWorldToCameraMatrix(const Matrix4x4f& matrix)
{
    m_WorldToCameraMatrix = matrix;
    m_ImplicitWorldToCamera = false;
    m_DirtyWorldToClip = true;
}

void Camera::ResetWorldToCameraMatrix()
{
    m_ImplicitWorldToCamera = true;
    m_DirtyWorldToCamera = m_DirtyWorldToClip = true;
}

// Recomputes nothing, so several moves within a frame cost one rebuild at the next read.
void Camera::TransformChanged()
{
    m_DirtyWorldToCamera = m_DirtyWorldToClip = true;
}

void Camera::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_ProjectionMatrix = matrix;
    m_ImplicitProjection = false;
    m_DirtyWorldToClip = true;
}

void Camera::ResetProjectionMatrix()
{
    m_ImplicitProjection = true;
    m_DirtyProjection = m_DirtyWorldToClip = true;
}

// This pair is a default: Render uses it only when its caller passes no shader, and a null shader
// here means normal rendering.
void Camera::SetReplacementShader(Shader* shader, const std::string& tag)
{
    m_ReplacementShader = shader;
    m_ReplacementTag = tag;
}

void Camera::SetLayerCullDistances(const float distances[kLayerCount])
{
    std::copy(distances, distances + kLayerCount, m_LayerCullDistances);
}

void Camera::GetLayerFarPlaneOffsets(float offsets[kLayerCount]) const
{
    // An offset is relative to the camera's far plane: with far 1000, a layer distance of 50 gives
    // -950. Distance 0 means the layer has no limit of its own and gives offset 0.
    for (int i = 0; i < kLayerCount; ++i)
        offsets[i] = m_LayerCullDistances[i] != 0.0f ? m_LayerCullDistances[i] - m_FarClip : 0.0f;
}

// ---- Matrices

Matrix4x4f Camera::GetProjectionMatrixForAspect(float aspect) const
{
    Matrix4x4f projection;
    // The orthographic size is half the height of the view: size 5 with aspect 2 covers -10 to 10
    // across and -5 to 5 upwards.
    if (m_Orthographic)
        projection.SetOrthoMatrix(-m_OrthographicSize * aspect, m_OrthographicSize * aspect, -m_OrthographicSize,
                                  m_OrthographicSize, m_NearClip, m_FarClip);
    else
        projection.SetPerspectiveMatrix(m_FieldOfView, aspect, m_NearClip, m_FarClip);
    return projection;
}

const Matrix4x4f& Camera::GetProjectionMatrix() const
{
    // The cache is refreshed inside a const getter, so a returned reference shows a later value
    // once the matrix has been rebuilt. An explicit matrix is never overwritten here, even while
    // the dirty flag is set.
    if (m_DirtyProjection && m_ImplicitProjection)
    {
        m_ProjectionMatrix = GetProjectionMatrixForAspect(m_Aspect);
        m_DirtyProjection = false;
    }
    return m_ProjectionMatrix;
}

const Matrix4x4f& Camera::GetWorldToCameraMatrix() const
{
    if (m_DirtyWorldToCamera && m_ImplicitWorldToCamera)
    {
        const Transform* transform = TransformOf(*this);
        // The transform's scale is left out, so a scaled camera object does not stretch the
        // picture. The flip is applied last, turning the transform's forward axis into the
        // negative z axis of view space.
        m_WorldToCameraMatrix =
            transform != nullptr ? FlipZMatrix() * transform->GetWorldToLocalMatrixNoScale() : FlipZMatrix();
        m_DirtyWorldToCamera = false;
    }
    return m_WorldToCameraMatrix;
}

const Matrix4x4f& Camera::GetWorldToClipMatrix() const
{
    // An input's dirty flag counts only while that input is implicit. For an explicit matrix the
    // flag can stay set indefinitely, and testing it alone would rebuild the product at each call.
    if (m_DirtyWorldToClip || (m_DirtyProjection && m_ImplicitProjection) ||
        (m_DirtyWorldToCamera && m_ImplicitWorldToCamera))
    {
        // The two getters refresh their own matrices first; the view is applied to a point before
        // the projection.
        m_WorldToClipMatrix = GetProjectionMatrix() * GetWorldToCameraMatrix();
        m_DirtyWorldToClip = false;
    }
    return m_WorldToClipMatrix;
}

Matrix4x4f Camera::GetCameraToWorldMatrix() const
{
    Matrix4x4f result;
    InvertMatrix4x4(GetWorldToCameraMatrix(), result);
    return result;
}

Matrix4x4f Camera::GetClipToWorldMatrix() const
{
    Matrix4x4f result;
    InvertMatrix4x4(GetWorldToClipMatrix(), result);
    return result;
}

Vector3f Camera::GetWorldPosition() const
{
    Transform* transform = TransformOf(*this);
    return transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
}

// ---- Rectangles

void Camera::GetTargetSize(float& width, float& height) const
{
    if (const RenderTexture* target = GetTargetTexture())
    {
        width = static_cast<float>(target->GetWidth());
        height = static_cast<float>(target->GetHeight());
        return;
    }
    const RenderManager* manager = GetRenderManagerIfExists();
    // Without a render manager a window of 128 by 128 stands in, so the size is never zero for
    // that reason.
    const Rectf window = manager != nullptr ? manager->GetWindowRect() : Rectf(0.0f, 0.0f, 128.0f, 128.0f);
    width = window.width;
    height = window.height;
}

Rectf Camera::GetPixelRect() const
{
    float width = 0.0f;
    float height = 0.0f;
    GetTargetSize(width, height);
    const Rectf& n = m_NormalizedViewPortRect;
    const float x = n.x * width;
    const float y = n.y * height;
    // Both edges are clipped to the target. For x -0.25 and width 0.5 on an 800 wide target the
    // edges are -200 and 200, which leaves x 0 and width 200. A rectangle wholly outside gets size
    // 0 instead of a negative one.
    const float x0 = std::max(x, 0.0f);
    const float y0 = std::max(y, 0.0f);
    const float w = std::max(0.0f, std::min(x + n.width * width, width) - x0);
    const float h = std::max(0.0f, std::min(y + n.height * height, height) - y0);
    return Rectf(x0, y0, w, h);
}

void Camera::SetPixelRect(const Rectf& rect)
{
    float width = 0.0f;
    float height = 0.0f;
    GetTargetSize(width, height);
    // Avoids dividing by an empty target. The empty rectangle stored instead makes CanRender
    // refuse the camera.
    if (width <= 0.0f || height <= 0.0f)
    {
        SetNormalizedViewportRect(Rectf(0.0f, 0.0f, 0.0f, 0.0f));
        return;
    }
    SetNormalizedViewportRect(Rectf(rect.x / width, rect.y / height, rect.width / width, rect.height / height));
}

Rectf Camera::GetScreenViewportRect() const
{
    Rectf rect = GetPixelRect();
    // The mirroring below is for the screen only; while a render texture is active, the pixel
    // rectangle is used as it is.
    if (RenderTexture::GetActive() != nullptr)
        return rect;
    const RenderManager* manager = GetRenderManagerIfExists();
    const Rectf window = manager != nullptr ? manager->GetWindowRect() : Rectf(0.0f, 0.0f, 128.0f, 128.0f);
    const int orientation = GetScreenManager().GetOrientation();
    // Orientation 2 mirrors both axes, 3 only x and 4 only y. In a window 800 wide, a rectangle at
    // x 0 with width 200 moves to x 600.
    if (orientation == 2 || orientation == 3)
        rect.x = window.width - (rect.x + rect.width);
    if (orientation == 4 || orientation == 2)
        rect.y = window.height - (rect.y + rect.height);
    return rect;
}

Rectf Camera::GetCameraRect() const
{
    // While the camera draws into a texture other than its own target, as for image filters, it
    // covers that texture completely. The result depends on m_CurrentTarget, which SetupRender
    // chooses.
    if (m_CurrentTarget != nullptr && m_CurrentTarget != GetTargetTexture())
        return Rectf(0.0f, 0.0f, static_cast<float>(m_CurrentTarget->GetWidth()),
                     static_cast<float>(m_CurrentTarget->GetHeight()));
    return GetScreenViewportRect();
}

// ---- Culling and rendering

bool Camera::CanRender() const
{
    const Rectf& r = m_NormalizedViewPortRect;
    if (r.width <= 1.0e-5f || r.height <= 1.0e-5f)
        return false;
    // The normalized rectangle may stick out of the target, but has to touch the range 0 to 1 on
    // both axes.
    if (r.x > 1.0f || r.x + r.width < 0.0f || r.y > 1.0f || r.y + r.height < 0.0f)
        return false;
    if (m_NearClip >= m_FarClip)
        return false;
    if (m_Orthographic)
        return std::fabs(m_OrthographicSize) >= 1.0e-6f;
    // A perspective camera also needs a near plane in front of it and a field of view that is not
    // practically zero; an orthographic one needs a usable size instead.
    return m_NearClip > 0.0f && std::fabs(m_FieldOfView) >= 1.0e-6f;
}

Culler& Camera::GetCuller()
{
    if (m_Culler == nullptr)
        m_Culler = std::make_unique<Culler>();
    return *m_Culler;
}

void Camera::Cull(bool force)
{
    // Cleared before the check, so a camera that cannot render is left with an empty list and not
    // with the objects of its previous cull.
    m_VisibleList.clear();
    if (!CanRender())
        return;
    SetCullerRenderingActive(true);
    // Sent before the enabled state, position and matrices are read, so a handler can still move,
    // change or disable the camera for this very cull.
    SendNativeMessage(GetEngineMessages().preCull, nullptr);
    // Force is what lets StandaloneRender cull for a disabled or inactive camera.
    if ((IsActive() && GetEnabled()) || force)
    {
        float offsets[kLayerCount];
        GetLayerFarPlaneOffsets(offsets);
        const TimeManager* time = static_cast<TimeManager*>(GetManagerFromContext(ManagerContext::kTimeManager));
        // Keeps the low 16 bits of the counter as a signed number, so the count wraps: frame 40000
        // is passed on as -25536. Without a time manager it is 0.
        const int frameCount = time != nullptr ? static_cast<int16_t>(time->GetSceneFrameCounter() & 0xFFFF) : 0;
        GetCuller().Cull(GetWorldPosition(), GetWorldToClipMatrix(), m_CullingMask.m_Bits, offsets,
                         &m_IntermediateRenderers, m_VisibleList, true, frameCount);
    }
    SetCullerRenderingActive(false);
}

// A camera qualifies only without a target texture and with flags that keep the existing colour,
// such as depth only, so it draws on top of what is already there. Cameras that clear to a skybox
// or a colour ask the image filters for their target instead.
bool Camera::RendersDirectlyToScreen() const
{
    if (GetRenderingPath() == 2 || GetTargetTexture() != nullptr)
        return false;
    // This device reports no multisampling, so the anti-aliasing setting never applies.
    return m_ClearFlags != kClearSkybox && m_ClearFlags != kClearSolidColor;
}

void Camera::SetupRender(int flags)
{
    const bool deferred = GetRenderingPath() == 2;
    RenderTexture* target = GetTargetTexture();
    if (flags & kRenderFlagPrepareImageFilters)
        m_ImageFilters.Prepare(target, deferred);
    // Texel heights are never made negative on this device (its texture coordinates follow
    // the GL convention), so the target's texel size needs no correction.
    m_CurrentTarget = RendersDirectlyToScreen() ? nullptr : m_ImageFilters.GetPassTarget(0, target, deferred);

    int viewport[4];
    // The manager receives the rectangle before it is flipped for the screen; only the device gets
    // the flipped copy made further down.
    RoundRectToPixels(GetScreenViewportRect(), viewport);
    RenderManager& manager = GetRenderManager();
    manager.SetCurrentViewport(viewport);

    GfxDevice& device = GetGfxDevice();
    // Without this flag the active texture and the device viewport stay as they are.
    // RenderStateBackup::Restore relies on that: it passes 0 and puts both back itself.
    if (flags & kRenderFlagSetupTarget)
    {
        if (m_CurrentTarget != nullptr)
        {
            // A face is named only for a cube map; -1 stands for an ordinary texture.
            RenderTexture::SetActive(m_CurrentTarget, m_CurrentTarget->IsCubemap() ? m_CurrentCubeFace : -1);
            SetViewportFromRect(GetCameraRect());
        }
        else
        {
            // The device already draws to the screen when no render texture is active; asking
            // again would make it detach the screen framebuffer's own surfaces.
            if (RenderTexture::GetActive() != nullptr)
                RenderTexture::SetActive(nullptr, -1);
            int screen[4] = {viewport[0], viewport[1], viewport[2], viewport[3]};
            FlipRectForScreen(screen);
            device.SetViewport(screen[0], screen[1], screen[2], screen[3]);
        }
    }
    device.SetProjectionMatrix(GetProjectionMatrix());
    device.SetViewMatrix(GetWorldToCameraMatrix());
    // Comes after the target is active, because the sign in the projection parameters depends on
    // whether the device is drawing to a texture.
    SetCameraShaderProps();
}

void Camera::SetupCurrent()
{
    GetRenderManager().SetCurrentCamera(this);
    SetupRender(kRenderFlagStandalone | kRenderFlagSetupTarget);
}

void Camera::SetCameraShaderProps()
{
    Transform* transform = TransformOf(*this);
    const Vector3f position = GetWorldPosition();
    // This device keeps no table of built-in vectors: they live in the global sheet.
    Matrix4x4f matrices[ShaderPropertyPlaces::kMatrixCount];
    if (transform != nullptr)
    {
        const Matrix4x4f localToWorld = transform->GetLocalToWorldMatrixNoScale();
        matrices[0] = transform->GetWorldToLocalMatrixNoScale();
        matrices[1] = localToWorld;
        Matrix4x4f reflection = localToWorld;
        // Dropping the position leaves only the rotation, and the scale on the right negates y
        // before that rotation is applied.
        reflection.SetPosition(Vector3f(0.0f, 0.0f, 0.0f));
        matrices[2] = reflection * Matrix4x4f().SetScaleMatrix(Vector3f(1.0f, -1.0f, 1.0f));
    }
    const TimeManager* time = static_cast<TimeManager*>(GetManagerFromContext(ManagerContext::kTimeManager));
    const float t = time != nullptr ? static_cast<float>(time->GetCurTime()) : 0.0f;
    const float projectionSign = GetGfxDevice().IsRenderingToTexture() ? -1.0f : 1.0f;
    const Rectf pixels = GetPixelRect();
    // Computed in double and narrowed only when stored. Near 0.3 and far 1000 give a ratio of
    // about 3333.3, so the z-buffer vector starts with about -3332.3 and 3333.3.
    const double ratio = static_cast<double>(m_FarClip) / static_cast<double>(m_NearClip);
    const double farClip = m_FarClip;
    // Listed in the order of the ids in CameraShaderPropertyIds. For a rectangle 800 pixels wide,
    // the third screen parameter is 1 + 1/800 = 1.00125.
    const Vector4f vectors[ShaderPropertyPlaces::kVectorCount] = {
        Vector4f(position.x, position.y, position.z, 0.0f),
        Vector4f(t / 20.0f, t, 2.0f * t, 3.0f * t),
        Vector4f(std::sin(t / 8.0f), std::sin(t / 4.0f), std::sin(t / 2.0f), std::sin(t)),
        Vector4f(std::cos(t / 8.0f), std::cos(t / 4.0f), std::cos(t / 2.0f), std::cos(t)),
        Vector4f(std::fmod(t, kPi), std::fmod(2.0f * t, kPi), std::fmod(3.0f * t, kPi), std::fmod(4.0f * t, kPi)),
        Vector4f(projectionSign, m_NearClip, m_FarClip, 1.0f / m_FarClip),
        Vector4f(pixels.width, pixels.height, 1.0f + 1.0f / pixels.width, 1.0f + 1.0f / pixels.height),
        Vector4f(static_cast<float>(1.0 - ratio), static_cast<float>(ratio),
                 static_cast<float>((1.0 - ratio) / farClip), static_cast<float>(ratio / farClip))};
    // Null for a camera without a transform: the matrices already in the sheet are then left
    // untouched while the vectors are still written.
    WriteCameraShaderProps(vectors, transform != nullptr ? matrices : nullptr);
}

// Has two routes to the same result. The fast one writes straight through pointers into the sheet
// remembered from an earlier call; the slow one sets each value by id and then looks the pointers
// up again. The pointers count only for the same sheet with an unchanged layout version, since a
// new layout may move the values they point at.
void Camera::WriteCameraShaderProps(const Vector4f* vectors, const Matrix4x4f* matrices)
{
    constexpr int kVectors = ShaderPropertyPlaces::kVectorCount;
    constexpr int kMatrices = ShaderPropertyPlaces::kMatrixCount;
    const CameraShaderPropertyIds& ids = ShaderPropertyIds();
    static_assert(sizeof(CameraShaderPropertyIds::vectors) == kVectors * sizeof(int) &&
                  sizeof(CameraShaderPropertyIds::matrices) == kMatrices * sizeof(int));
    PropertySheet& sheet = GetGlobalPropertySheet();
    ShaderPropertyPlaces& places = m_ShaderPropertyPlaces;
    // The matrices are found only once a camera with a transform has written them.
    if (places.sheet == &sheet && places.layoutVersion == sheet.GetLayoutVersion() &&
        (matrices == nullptr || places.matrices[0] != nullptr))
    {
        for (int i = 0; i < kVectors; ++i)
            *places.vectors[i] = vectors[i];
        for (int i = 0; matrices != nullptr && i < kMatrices; ++i)
            *places.matrices[i] = matrices[i];
        return;
    }
    sheet.SetVector(ids.vectors[0], vectors[0]);
    for (int i = 0; matrices != nullptr && i < kMatrices; ++i)
        sheet.SetMatrix(ids.matrices[i], matrices[i]);
    for (int i = 1; i < kVectors; ++i)
        sheet.SetVector(ids.vectors[i], vectors[i]);
    places.sheet = &sheet;
    // Read after the values are set, so a layout change caused by these very writes is already
    // included and the places stored next are valid for it.
    places.layoutVersion = sheet.GetLayoutVersion();
    for (int i = 0; i < kVectors; ++i)
        places.vectors[i] = sheet.FindVector(ids.vectors[i]);
    for (int i = 0; i < kMatrices; ++i)
        places.matrices[i] = sheet.FindMatrix(ids.matrices[i]);
}

void Camera::UpdateDepthTextures()
{
    // Depth textures need shader level 20; this device has level 6, so none is ever rendered
    // and only the soft-particles keyword is kept right.
    const ShaderKeyword softParticles = GetBuiltinShaderProperties().softParticlesOn;
    // The keyword set is global, so it is switched off first; otherwise a state left by another
    // camera would carry over.
    GetGlobalShaderKeywordSet().Disable(softParticles);
    const QualitySettings* quality =
        static_cast<QualitySettings*>(GetManagerFromContext(ManagerContext::kQualitySettings));
    if (quality != nullptr && quality->GetCurrent().softParticles && GetRenderingPath() == 2)
        GetGlobalShaderKeywordSet().Enable(softParticles);
}

void Camera::ReleaseDepthTextures()
{
    RenderBufferManager* buffers = GetRenderBufferManager();
    if (buffers == nullptr)
        return;
    buffers->ReleaseTempBuffer(m_DepthTexture);
    buffers->ReleaseTempBuffer(m_DepthNormalsTexture);
    // Runs at the end of Render and again in the destructor. Resetting the pointers keeps the
    // second run from returning a buffer that was already given back.
    m_DepthTexture = nullptr;
    m_DepthNormalsTexture = nullptr;
}

// A shader passed in and the camera's own replacement shader act differently. The passed one also
// turns off the preRender and postRender messages, the image filters and the GUI layer. The
// camera's own turns off only the layers around the scene and the render-object callbacks. The
// list drawn is the one left by the last Cull, so Cull has to run first.
void Camera::Render(int flags, Shader* replacementShader, const std::string& replacementTag)
{
    if (!CanRender())
        return;
    const bool explicitShader = replacementShader != nullptr;
    Shader* shader = replacementShader;
    std::string tag = replacementTag;
    if (!explicitShader)
    {
        shader = m_ReplacementShader;
        tag = m_ReplacementTag;
    }
    SetCullerRenderingActive(true);

    const Vector3f position = GetWorldPosition();
    const TimeManager* time = static_cast<TimeManager*>(GetManagerFromContext(ManagerContext::kTimeManager));
    const float inverseDelta = time != nullptr ? time->GetInvDeltaTime() : 0.0f;
    // Distance since the last Render times the inverse frame time: a move of 0.5 at 60 frames per
    // second gives 30 units per second. Without a time manager the velocity is zero.
    m_Velocity = (position - m_LastPosition) * inverseDelta;
    m_LastPosition = position;

    // Set before the layers, messages and shader values below, so whatever they call finds this
    // camera as the current one.
    GetRenderManager().SetCurrentCamera(this);
    UpdateDepthTextures();
    SetupRender(flags | (explicitShader ? 0 : kRenderFlagPrepareImageFilters));
    if (shader == nullptr)
        RenderLayersBeforeScene();
    DoRender(explicitShader, shader, tag);

    // A disabled camera rendered without the stand-alone flag draws its scene but skips the later
    // layers, the image filters and the GUI layer.
    const bool standalone = (flags & kRenderFlagStandalone) != 0 || GetEnabled();
    RenderTexture* target = GetTargetTexture();
    if (standalone)
    {
        if (shader == nullptr)
        {
            RenderLayersAfterScene();
            GetRenderManager().InvokeOnRenderObject();
        }
        if (!explicitShader)
        {
            const bool deferred = GetRenderingPath() == 2;
            // Has to precede the filters: a camera that drew straight to the screen has nothing in
            // their input buffer until the screen is copied there.
            GrabScreenForImageFilters(deferred);
            m_ImageFilters.Render(target, deferred);
        }
    }
    m_ImageFilters.ReleaseBuffers();
    // The filters' buffers have just been released, so the current target must no longer refer to
    // one of them. The GUI layer below is drawn after the filters and is therefore not affected by
    // them.
    m_CurrentTarget = target;
    if (standalone && !explicitShader)
        RenderGUILayer();

    SetCullerRenderingActive(false);
    // One-frame renderers last for a single render; anything that is to be drawn again has to be
    // queued again. When CanRender refuses at the top, this point is not reached and they stay
    // queued.
    ClearIntermediateRenderers();
    ReleaseRenderLoopTempBuffers(*m_RenderLoop);
    ReleaseDepthTextures();
}

void Camera::DoRender(bool explicitShader, Shader* shader, const std::string& tag)
{
    // Asked a second time because code run by the layers since Render's own check may have changed
    // the viewport or the clip planes.
    if (!CanRender())
        return;
    if (!explicitShader)
        SendNativeMessage(GetEngineMessages().preRender, nullptr);
    // With a replacement shader the skybox counts as absent, so a skybox camera then clears its
    // colour as well.
    ClearWithFlags(m_ClearFlags, GetCameraRect(), m_BackGroundColor,
                   shader == nullptr && GetSkyboxMaterial() != nullptr, 1.0f, 0);
    if (shader != nullptr)
        RenderWithReplacementShader(m_VisibleList, *shader, tag);
    else
        DoRenderLoop(*this, *m_RenderLoop, GetRenderingPath(), m_VisibleList);
    GetGfxDevice().SetNormalizationMirror(kNormalizationDisabled, false);
    if (!explicitShader)
        SendNativeMessage(GetEngineMessages().postRender, nullptr);
}

void Camera::GrabScreenForImageFilters(bool deferred)
{
    // Needed only when filters exist and the scene went straight to the screen; in the other cases
    // the scene was already drawn into the filters' first pass target.
    if (m_ImageFilters.IsEmpty() || !RendersDirectlyToScreen())
        return;
    RenderTexture* buffer = m_ImageFilters.GetPassTarget(0, GetTargetTexture(), deferred);
    if (buffer == nullptr)
        return;
    int rect[4];
    RoundRectToPixels(GetScreenViewportRect(), rect);
    buffer->GrabPixels(rect[0], rect[1], rect[2], rect[3]);
}

void Camera::RenderGUILayer()
{
    GameObject* gameObject = GetGameObjectPtr();
    Component* component = gameObject != nullptr ? gameObject->FindComponentByClassID(ClassID::GUILayer) : nullptr;
    // The component is found by class ID and reached through two interfaces: Behaviour for the
    // enabled state, CameraRenderable for drawing. Both casts give null for a missing component,
    // so one test covers every failure.
    const auto* behaviour = dynamic_cast<Behaviour*>(component);
    auto* layer = dynamic_cast<CameraRenderable*>(component);
    if (behaviour != nullptr && layer != nullptr && behaviour->GetEnabled())
        layer->RenderAfterScene();
}

void Camera::StandaloneRender(int flags, Shader* replacementShader, const std::string& replacementTag)
{
    // Renderers with pending changes are brought up to date first, so the cull below works on
    // their present state.
    UpdateDirtyRenderers();
    auto render = [&]() {
        // Set ahead of Cull as well as inside Render, so preCull handlers already see this camera
        // as current.
        GetRenderManager().SetCurrentCamera(this);
        UpdateImplicitAspect();
        Cull(true);
        Render(flags | kRenderFlagStandalone, replacementShader, replacementTag);
    };
    if (flags & kRenderFlagDontRestoreState)
    {
        render();
        return;
    }
    // Saved before and restored after, so a render requested in the middle of another camera's
    // work leaves that camera's target, viewport and matrices in place.
    RenderStateBackup backup;
    backup.Save();
    render();
    backup.Restore();
}

void Camera::Clear()
{
    ClearWithFlags(m_ClearFlags, GetCameraRect(), m_BackGroundColor, GetSkyboxMaterial() != nullptr, 1.0f, 0);
    // Does nothing unless the clear flags ask for a skybox, and it runs after the clear so the sky
    // is not wiped.
    RenderSkybox();
}

// Draws the sky whatever the clear flags say, unlike RenderSkybox. Without a skybox material
// nothing happens at all, not even the depth clear.
void Camera::ClearWithSkybox(bool clearDepth)
{
    Vorix::Material* material = GetSkyboxMaterial();
    if (material == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    // The matrices are set here because this can be called outside a render, when the device may
    // still hold those of another camera.
    device.SetProjectionMatrix(GetProjectionMatrix());
    device.SetViewMatrix(GetWorldToCameraMatrix());
    if (clearDepth)
        device.Clear(kGfxClearDepth | kGfxClearStencil, ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f), 1.0f, 0);
    ::RenderSkybox(material, *this);
}

void Camera::RenderSkybox()
{
    if (m_ClearFlags != kClearSkybox)
        return;
    if (Vorix::Material* material = GetSkyboxMaterial())
        ::RenderSkybox(material, *this);
}

// An enabled Skybox component on the camera's own object comes first. If it is missing, disabled
// or has no material, the level's skybox material is used; null means there is no sky to draw.
Vorix::Material* Camera::GetSkyboxMaterial() const
{
    GameObject* gameObject = GetGameObjectPtr();
    if (const Skybox* skybox = gameObject != nullptr ? gameObject->QueryComponent<Skybox>() : nullptr)
        if (skybox->GetEnabled())
            if (Vorix::Material* material = skybox->GetMaterial())
                return material;
    const RenderSettings* settings = GetRenderSettingsIfExists();
    if (settings == nullptr)
        return nullptr;
    return dynamic_cast<Vorix::Material*>(PPtrDereference(settings->GetSkyboxMaterial().GetInstanceID()));
}

void Camera::CopyFrom(const Camera& other)
{
    Transform* transform = TransformOf(*this);
    Transform* otherTransform = TransformOf(other);
    if (transform != nullptr && otherTransform != nullptr)
    {
        // Position and rotation are copied in world space, so cameras under different parents
        // still end up in the same place; the scale is copied as the local value.
        transform->SetLocalScale(otherTransform->GetLocalScale());
        transform->SetPosition(otherTransform->GetPosition());
        transform->SetRotation(otherTransform->GetRotation());
    }
    if (GetGameObjectPtr() != nullptr && other.GetGameObjectPtr() != nullptr)
        GetGameObject().SetLayer(static_cast<int32_t>(other.GetGameObject().GetLayer()));
    m_ClearFlags = other.m_ClearFlags;
    m_BackGroundColor = other.m_BackGroundColor;
    m_NormalizedViewPortRect = other.m_NormalizedViewPortRect;
    m_CullingMask = other.m_CullingMask;
    m_Depth = other.m_Depth;
    m_Velocity = other.m_Velocity;
    m_LastPosition = other.m_LastPosition;
    m_OrthographicSize = other.m_OrthographicSize;
    m_FieldOfView = other.m_FieldOfView;
    m_NearClip = other.m_NearClip;
    m_FarClip = other.m_FarClip;
    m_Aspect = other.m_Aspect;
    // The cached matrices travel together with their dirty and implicit flags below. A matrix
    // copied without its flags could pass for current while stale, or lose its explicit setting.
    // This comes after the transform is changed, so flags raised by that change are replaced too.
    m_WorldToCameraMatrix = other.m_WorldToCameraMatrix;
    m_ProjectionMatrix = other.m_ProjectionMatrix;
    m_WorldToClipMatrix = other.m_WorldToClipMatrix;
    m_DirtyWorldToCamera = other.m_DirtyWorldToCamera;
    m_DirtyProjection = other.m_DirtyProjection;
    m_DirtyWorldToClip = other.m_DirtyWorldToClip;
    m_ImplicitWorldToCamera = other.m_ImplicitWorldToCamera;
    m_ImplicitAspect = other.m_ImplicitAspect;
    m_Orthographic = other.m_Orthographic;
    m_TargetTexture = other.m_TargetTexture;
    m_CurrentTarget = other.m_CurrentTarget;
    m_ReplacementShader = other.m_ReplacementShader;
    m_ReplacementTag = other.m_ReplacementTag;
    m_DepthTextureMode = other.m_DepthTextureMode;
    SetDirty();
}

// Only the address is kept, so a layer has to be removed before it is destroyed. A layer added
// twice is drawn twice, and RemoveRenderLayer takes out one entry per call.
void Camera::AddRenderLayer(CameraRenderable& layer)
{
    m_RenderLayers.push_back(&layer);
}

void Camera::RemoveRenderLayer(CameraRenderable& layer)
{
    auto found = std::find(m_RenderLayers.begin(), m_RenderLayers.end(), &layer);
    if (found != m_RenderLayers.end())
        m_RenderLayers.erase(found);
}

void Camera::RenderLayersBeforeScene()
{
    // Runs backwards here and forwards after the scene, so the layer added first is drawn last in
    // this pass and first in the later one.
    for (auto it = m_RenderLayers.rbegin(); it != m_RenderLayers.rend(); ++it)
        (*it)->RenderBeforeScene();
}

void Camera::RenderLayersAfterScene()
{
    for (CameraRenderable* layer : m_RenderLayers)
        layer->RenderAfterScene();
}

void Camera::ClearIntermediateRenderers()
{
    // Each one-frame renderer returns its storage through its own deleting destructor.
    IntermediateRendererList renderers;
    // The list is moved aside before anything is deleted, so a destructor that reaches this camera
    // finds an empty list and not one being walked.
    renderers.swap(m_IntermediateRenderers);
    for (BaseRenderer* renderer : renderers)
        delete renderer;
    renderers.clear();
    // Hands the emptied vector back so its capacity is reused, unless new renderers were queued
    // during the deletions; those have to be kept.
    if (m_IntermediateRenderers.empty())
        m_IntermediateRenderers.swap(renderers);
}

// ---- Conversions

Vector3f Camera::WorldToScreenPoint(const Vector3f& point) const
{
    int rect[4];
    RoundRectToPixels(GetPixelRect(), rect);
    Vector3f clip;
    // A point that cannot be divided by its w has no place on the screen and yields the zero
    // vector.
    if (!PerspectiveMultiplyPoint(GetWorldToClipMatrix(), point, clip))
        return Vector3f(0.0f, 0.0f, 0.0f);
    const Matrix4x4f cameraToWorld = GetCameraToWorldMatrix();
    // Distance along the viewing direction, not from the camera's position. It is negated because
    // the camera looks down its negative z axis, so points in front get a positive depth.
    const float depth = -Dot(cameraToWorld.GetAxisZ(), point - cameraToWorld.GetPosition());
    // Clip coordinates from -1 to 1 are mapped onto the rectangle: clip x 0 in a rectangle at 0
    // with width 800 gives 400.
    return Vector3f(rect[0] + (clip.x + 1.0f) * rect[2] * 0.5f, rect[1] + (clip.y + 1.0f) * rect[3] * 0.5f, depth);
}

// Gathers the rectangle and both inverted matrices once, so callers that convert two points do not
// invert twice and both points use the same state.
Camera::ScreenUnprojection Camera::GetScreenUnprojection() const
{
    ScreenUnprojection unprojection;
    RoundRectToPixels(GetPixelRect(), unprojection.rect);
    unprojection.clipToWorld = GetClipToWorldMatrix();
    unprojection.cameraToWorld = GetCameraToWorldMatrix();
    return unprojection;
}

// Works in two steps: it unprojects the pixel at one fixed depth to get some point q on its line
// of sight, then moves along that line until the depth equals point.z. On failure the result is
// the zero vector, which callers that ignore the return value then pass on.
bool Camera::UnprojectScreenPoint(const ScreenUnprojection& unprojection, const Vector3f& point, Vector3f& result)
{
    result = Vector3f(0.0f, 0.0f, 0.0f);
    const int* rect = unprojection.rect;
    const Vector3f normalized((point.x - rect[0]) * 2.0f / rect[2] - 1.0f, (point.y - rect[1]) * 2.0f / rect[3] - 1.0f,
                              0.95f);
    const Matrix4x4f& clipToWorld = unprojection.clipToWorld;
    Vector3f q;
    if (!PerspectiveMultiplyPoint(clipToWorld, normalized, q))
        return false;
    const Vector3f position = unprojection.cameraToWorld.GetPosition();
    const Vector3f zAxis = unprojection.cameraToWorld.GetAxisZ();
    // The depth of q in front of the camera. It is a divisor below, so a value close to zero is
    // refused.
    const float t = -Dot(zAxis, q - position);
    if (std::fabs(t) < 1.0e-6f)
        return false;
    // A bottom row of 0, 0, 0, 1 means the matrix does no perspective division, so the lines of
    // sight are parallel.
    const bool perspective =
        clipToWorld[3] != 0.0f || clipToWorld[7] != 0.0f || clipToWorld[11] != 0.0f || clipToWorld[15] != 1.0f;
    // In perspective the offset from the camera is scaled: with q at depth 20 and 10 wanted, the
    // result lies halfway. In a parallel view q slides along the z axis instead, here by 10 back
    // towards the camera.
    result = perspective ? position + (q - position) * (point.z / t) : q + zAxis * (t - point.z);
    return true;
}

Vector3f Camera::ScreenToWorldPoint(const Vector3f& point) const
{
    Vector3f result;
    UnprojectScreenPoint(GetScreenUnprojection(), point, result);
    return result;
}

Vector3f Camera::ScreenToViewportPoint(const Vector3f& point) const
{
    const Rectf rect = GetPixelRect();
    // Lower left becomes 0, 0 and upper right 1, 1; z is a depth in world units and passes through
    // unchanged, as it does in ViewportToScreenPoint.
    return Vector3f((point.x - rect.x) / rect.width, (point.y - rect.y) / rect.height, point.z);
}

Vector3f Camera::ViewportToScreenPoint(const Vector3f& point) const
{
    const Rectf rect = GetPixelRect();
    return Vector3f(rect.x + point.x * rect.width, rect.y + point.y * rect.height, point.z);
}

Vector3f Camera::WorldToViewportPoint(const Vector3f& point) const
{
    return ScreenToViewportPoint(WorldToScreenPoint(point));
}

Vector3f Camera::ViewportToWorldPoint(const Vector3f& point) const
{
    return ScreenToWorldPoint(ViewportToScreenPoint(point));
}

// The ray starts on the near plane and points towards a second point one unit deeper under the
// same pixel. That suits both projections: perspective rays spread out, orthographic ones stay
// parallel. If either point fails, the ray starts at the camera and points along the world's z
// axis.
Ray Camera::ScreenPointToRay(const Vector2f& point) const
{
    // Both points of the ray unproject with the same matrices.
    const ScreenUnprojection unprojection = GetScreenUnprojection();
    const Ray failed(unprojection.cameraToWorld.GetPosition(), Vector3f(0.0f, 0.0f, 1.0f));
    Vector3f a;
    Vector3f b;
    if (!UnprojectScreenPoint(unprojection, Vector3f(point.x, point.y, m_NearClip), a) ||
        !UnprojectScreenPoint(unprojection, Vector3f(point.x, point.y, m_NearClip + 1.0f), b))
        return failed;
    return Ray(a, NormalizeVector3(b - a));
}

Ray Camera::ViewportPointToRay(const Vector2f& point) const
{
    // The depth of 0 is a filler; ScreenPointToRay takes only x and y and supplies its own depths.
    const Vector3f screen = ViewportToScreenPoint(Vector3f(point.x, point.y, 0.0f));
    return ScreenPointToRay(Vector2f(screen.x, screen.y));
}

float Camera::GetFarPlaneWorldWidth() const
{
    const Rectf rect = GetPixelRect();
    const ScreenUnprojection unprojection = GetScreenUnprojection();
    Vector3f left;
    Vector3f right;
    // Measures between the two lower corners of the rectangle, both taken at the far distance.
    UnprojectScreenPoint(unprojection, Vector3f(rect.x, rect.y, m_FarClip), left);
    UnprojectScreenPoint(unprojection, Vector3f(rect.x + rect.width, rect.y, m_FarClip), right);
    return Magnitude(right - left);
}

// Returns false in both cases; only a missing texture or one that is not a cube map also logs an
// error.
bool Camera::RenderToCubemap(RenderTexture* texture, int /*faceMask*/)
{
    if (texture == nullptr || !texture->IsCubemap())
    {
        ErrorString("Render texture must be a cubemap");
        return false;
    }
    // This device has no cube-map textures.
    return false;
}

// ---- Render state backup

void RenderStateBackup::Save()
{
    GfxDevice& device = GetGfxDevice();
    device.GetViewport(m_Viewport);
    RenderTexture* active = RenderTexture::GetActive();
    // Instance IDs are kept in place of pointers, as the texture or camera may be destroyed before
    // Restore. The lookup there then gives null; 0 stands for none.
    m_ActiveTextureID = active != nullptr ? active->GetInstanceID() : 0;
    Camera* current = GetRenderManager().GetCurrentCamera();
    m_CurrentCameraID = current != nullptr ? current->GetInstanceID() : 0;
    m_World = device.GetWorldMatrix();
    m_View = device.GetViewMatrix();
    m_Projection = device.GetProjectionMatrix();
}

// The order matters: setting up the saved camera writes its own projection and view matrices, so
// the saved device state goes in last and wins.
void RenderStateBackup::Restore()
{
    auto* camera = dynamic_cast<Camera*>(InstanceIDToObject(m_CurrentCameraID));
    GetRenderManager().SetCurrentCamera(camera);
    if (camera != nullptr)
        camera->SetupRender(0);
    auto* texture = dynamic_cast<RenderTexture*>(InstanceIDToObject(m_ActiveTextureID));
    // Skipped when no texture was saved and none is active, so the screen is not asked for again
    // while already in use.
    if (texture != nullptr || RenderTexture::GetActive() != nullptr)
        RenderTexture::SetActive(texture, -1);
    GfxDevice& device = GetGfxDevice();
    device.SetViewport(m_Viewport[0], m_Viewport[1], m_Viewport[2], m_Viewport[3]);
    device.SetViewMatrix(m_View);
    device.SetWorldMatrix(m_World);
    device.SetProjectionMatrix(m_Projection);
}

VORIX_IMPLEMENT_OBJECT_SERIALIZE(Camera)
