// The camera: the component through which the scene is seen. It keeps its projection, view,
// viewport rectangle, clear settings, culling mask, depth among the cameras and target render
// texture, culls through its culler and draws through the render loop; it also converts points
// between world, viewport and screen space.
#pragma once

#include <cstddef>

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/SceneSlot.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Ray.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Serialize/TransferFunctions/MathSerializeTraits.h"
#include "Runtime/Shaders/Shader.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CameraRenderable;
class Culler;
struct RenderLoop;
namespace Vorix
{
class Material;
}

// A layer mask as data files store it ("BitField" with one "m_Bits").
struct CameraLayerMask
{
    uint32_t m_Bits = 0xFFFFFFFFu;
};

template <> struct SerializeTraits<CameraLayerMask> : PlainMathSerializeTraits<CameraLayerMask, 4>
{
    static const char* GetTypeString() { return "BitField"; }
    template <class TransferFunction> static void Transfer(CameraLayerMask& value, TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.TransferUInt32(value.m_Bits, "m_Bits", 1);
    }
};

class Camera : public Behaviour
{
    VORIX_OBJECT_CLASS(Camera, Behaviour)

public:
    static constexpr int kLayerCount = 32;

    enum ClearFlags : uint32_t
    {
        kClearSkybox = 1,
        kClearSolidColor = 2,
        kClearDepthOnly = 3,
        kClearNothing = 4,
    };

    // Flags of Render and StandaloneRender.
    enum RenderFlags : int
    {
        // Render even when disabled, with the render layers and image filters.
        kRenderFlagStandalone = 1,
        // Select the render target and set the viewport.
        kRenderFlagSetupTarget = 2,
        // Prepare the image-filter buffers.
        kRenderFlagPrepareImageFilters = 4,
        // Stand-alone render only: do not save and restore the device state.
        kRenderFlagDontRestoreState = 8,
    };

    Camera(BaseAllocator* allocator, ObjectCreationMode mode);
    ~Camera() override;

    static void InitializeClass();

    void PostLoadAwake(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // Serialized properties.
    uint32_t GetClearFlags() const { return m_ClearFlags; }
    void SetClearFlags(uint32_t flags);
    const ColorRGBAf& GetBackgroundColor() const { return m_BackGroundColor; }
    void SetBackgroundColor(const ColorRGBAf& color);
    uint32_t GetCullingMask() const { return m_CullingMask.m_Bits; }
    void SetCullingMask(uint32_t mask);
    float GetNear() const { return m_NearClip; }
    void SetNear(float nearClip);
    float GetFar() const { return m_FarClip; }
    void SetFar(float farClip);
    float GetFov() const { return m_FieldOfView; }
    void SetFov(float fov);
    float GetOrthographicSize() const { return m_OrthographicSize; }
    void SetOrthographicSize(float size);
    bool GetOrthographic() const { return m_Orthographic; }
    void SetOrthographic(bool orthographic);
    float GetDepth() const { return m_Depth; }
    void SetDepth(float depth);
    int GetRenderingPathSetting() const { return m_RenderingPath; }
    void SetRenderingPath(int path);
    // The path that renders: the player setting for -1; the paths this device lacks give 0.
    int GetRenderingPath() const;
    // The target render texture; one that no longer resolves counts as none (the screen).
    RenderTexture* GetTargetTexture() const;
    void SetTargetTexture(RenderTexture* texture);
    const Rectf& GetNormalizedViewportRect() const { return m_NormalizedViewPortRect; }
    void SetNormalizedViewportRect(const Rectf& rect);

    float GetAspect() const { return m_Aspect; }
    void SetAspect(float aspect);
    void ResetAspect();
    void UpdateImplicitAspect();

    // Rectangles: in target pixels, in the device's screen orientation, and the one drawn into.
    Rectf GetPixelRect() const;
    void SetPixelRect(const Rectf& rect);
    Rectf GetScreenViewportRect() const;
    Rectf GetCameraRect() const;

    // Matrices (cached behind dirty flags unless set explicitly).
    const Matrix4x4f& GetWorldToCameraMatrix() const;
    const Matrix4x4f& GetProjectionMatrix() const;
    const Matrix4x4f& GetWorldToClipMatrix() const;
    Matrix4x4f GetCameraToWorldMatrix() const;
    Matrix4x4f GetClipToWorldMatrix() const;
    // The projection for another aspect, not cached (the skybox).
    Matrix4x4f GetProjectionMatrixForAspect(float aspect) const;
    void SetWorldToCameraMatrix(const Matrix4x4f& matrix);
    void ResetWorldToCameraMatrix();
    // The transform moved: the world-to-camera and world-to-clip matrices are dirty.
    void TransformChanged();
    void SetProjectionMatrix(const Matrix4x4f& matrix);
    void ResetProjectionMatrix();
    bool IsProjectionImplicit() const { return m_ImplicitProjection; }
    bool IsWorldToCameraImplicit() const { return m_ImplicitWorldToCamera; }
    bool IsAspectImplicit() const { return m_ImplicitAspect; }

    void SetReplacementShader(Shader* shader, const std::string& tag);
    Shader* GetReplacementShader() const { return m_ReplacementShader; }
    const std::string& GetReplacementTag() const { return m_ReplacementTag; }

    const float* GetLayerCullDistances() const { return m_LayerCullDistances; }
    void SetLayerCullDistances(const float distances[kLayerCount]);
    // For each layer with a cull distance d other than 0: d - far; else 0.
    void GetLayerFarPlaneOffsets(float offsets[kLayerCount]) const;
    int GetDepthTextureMode() const { return m_DepthTextureMode; }
    void SetDepthTextureMode(int mode) { m_DepthTextureMode = mode; }
    const Vector3f& GetVelocity() const { return m_Velocity; }

    // Culling and rendering.
    bool CanRender() const;
    void Cull(bool force);
    void Render(int flags, Shader* replacementShader, const std::string& replacementTag);
    void StandaloneRender(int flags, Shader* replacementShader, const std::string& replacementTag);
    void SetupRender(int flags);
    void SetupCurrent();
    void Clear();
    void ClearWithSkybox(bool clearDepth);
    void RenderSkybox();
    Vorix::Material* GetSkyboxMaterial() const;
    bool RendersDirectlyToScreen() const;
    void CopyFrom(const Camera& other);

    void AddRenderLayer(CameraRenderable& layer);
    void RemoveRenderLayer(CameraRenderable& layer);
    void RenderLayersBeforeScene();
    void RenderLayersAfterScene();
    const std::vector<CameraRenderable*>& GetRenderLayers() const { return m_RenderLayers; }
    IntermediateRendererList& GetIntermediateRenderers() { return m_IntermediateRenderers; }
    void ClearIntermediateRenderers();
    Culler& GetCuller();
    const VisibleSceneSlots& GetVisibleList() const { return m_VisibleList; }
    RenderLoop& GetRenderLoop() { return *m_RenderLoop; }
    ImageFilters& GetImageFilters() { return m_ImageFilters; }

    // The render texture drawn into during the current render (null: the screen).
    RenderTexture* GetCurrentTargetTexture() const { return m_CurrentTarget; }
    int GetCurrentCubeFace() const { return m_CurrentCubeFace; }

    // Conversions between world, screen (target pixels) and viewport (0..1) points; z of a
    // screen or viewport point is the distance in front of the camera.
    Vector3f WorldToScreenPoint(const Vector3f& point) const;
    Vector3f WorldToViewportPoint(const Vector3f& point) const;
    Vector3f ViewportToScreenPoint(const Vector3f& point) const;
    Vector3f ScreenToViewportPoint(const Vector3f& point) const;
    Vector3f ScreenToWorldPoint(const Vector3f& point) const;
    Vector3f ViewportToWorldPoint(const Vector3f& point) const;
    Ray ScreenPointToRay(const Vector2f& point) const;
    Ray ViewportPointToRay(const Vector2f& point) const;
    float GetFarPlaneWorldWidth() const;
    // False on this device, which cannot render into cube maps.
    bool RenderToCubemap(RenderTexture* texture, int faceMask);

    VORIX_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    void DoRender(bool explicitShader, Shader* shader, const std::string& tag);
    void UpgradeClearFlags();
    void MarkMatricesDirty();
    void SetCameraShaderProps();
    // The camera's values written to the global sheet: the camera position first, then the
    // matrices (null: none), then the other vectors in the order of CameraShaderPropertyIds.
    void WriteCameraShaderProps(const Vector4f* vectors, const Matrix4x4f* matrices);
    void UpdateDepthTextures();
    void ReleaseDepthTextures();
    void RenderGUILayer();
    // The screen copied into the first filter buffer when the camera drew straight to it.
    void GrabScreenForImageFilters(bool deferred);
    // The target size: the target texture's, else the render manager's window size.
    void GetTargetSize(float& width, float& height) const;
    // The camera rectangle cleared by the clear flags, with the given colour.
    void ClearRect(const ColorRGBAf& color, bool hasSkybox);
    Vector3f GetWorldPosition() const;
    // What unprojecting screen points reads, gathered once for all the points of one query:
    // the pixel rectangle and the inverses of the world-to-clip and world-to-camera matrices,
    // each a full matrix inversion.
    struct ScreenUnprojection
    {
        int rect[4];
        Matrix4x4f clipToWorld;
        Matrix4x4f cameraToWorld;
    };
    ScreenUnprojection GetScreenUnprojection() const;
    // False (and (0, 0, 0)) when the point cannot be unprojected.
    static bool UnprojectScreenPoint(const ScreenUnprojection& unprojection, const Vector3f& point, Vector3f& result);

    // Serialized.
    uint32_t m_ClearFlags = kClearSkybox;
    ColorRGBAf m_BackGroundColor;
    Rectf m_NormalizedViewPortRect{0.0f, 0.0f, 1.0f, 1.0f};
    float m_NearClip = 0.3f;
    float m_FarClip = 1000.0f;
    float m_FieldOfView = 60.0f;
    bool m_Orthographic = false;
    float m_OrthographicSize = 100.0f;
    float m_Depth = 0.0f;
    CameraLayerMask m_CullingMask;
    int32_t m_RenderingPath = -1;
    PPtr<RenderTexture> m_TargetTexture;

    // Run-time.
    ImageFilters m_ImageFilters;
    VisibleSceneSlots m_VisibleList;
    std::vector<CameraRenderable*> m_RenderLayers;
    IntermediateRendererList m_IntermediateRenderers;
    Vector3f m_Velocity{0.0f, 0.0f, 0.0f};
    Vector3f m_LastPosition{0.0f, 0.0f, 0.0f};
    float m_LayerCullDistances[kLayerCount] = {};
    float m_Aspect = 1.0f;
    std::unique_ptr<Culler> m_Culler;
    std::unique_ptr<RenderLoop, void (*)(RenderLoop*)> m_RenderLoop;
    // Where the global sheet keeps the values SetCameraShaderProps writes each render, found
    // again whenever the sheet's layout version changes.
    struct ShaderPropertyPlaces
    {
        static constexpr int kVectorCount = 8;
        static constexpr int kMatrixCount = 3;
        const PropertySheet* sheet = nullptr;
        uint64_t layoutVersion = 0;
        Vector4f* vectors[kVectorCount] = {};
        Matrix4x4f* matrices[kMatrixCount] = {};
    };
    ShaderPropertyPlaces m_ShaderPropertyPlaces;
    mutable Matrix4x4f m_WorldToCameraMatrix;
    mutable Matrix4x4f m_ProjectionMatrix;
    mutable Matrix4x4f m_WorldToClipMatrix;
    mutable bool m_DirtyWorldToCamera = true;
    mutable bool m_DirtyProjection = true;
    mutable bool m_DirtyWorldToClip = true;
    bool m_ImplicitWorldToCamera = true;
    bool m_ImplicitProjection = true;
    bool m_ImplicitAspect = true;
    RenderTexture* m_CurrentTarget = nullptr;
    int m_CurrentCubeFace = -1;
    Shader* m_ReplacementShader = nullptr;
    std::string m_ReplacementTag;
    int m_DepthTextureMode = 0;
    RenderTexture* m_DepthTexture = nullptr;
    RenderTexture* m_DepthNormalsTexture = nullptr;
};

template <class TransferFunction> inline void Camera::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_ClearFlags, "m_ClearFlags", 2048);
    transfer.Transfer(m_BackGroundColor, "m_BackGroundColor", 2048);
    transfer.Transfer(m_NormalizedViewPortRect, "m_NormalizedViewPortRect");
    transfer.Transfer(m_NearClip, "near clip plane");
    transfer.Transfer(m_FarClip, "far clip plane");
    transfer.Transfer(m_FieldOfView, "field of view", 2048);
    transfer.Transfer(m_Orthographic, "orthographic");
    transfer.Align();
    transfer.Transfer(m_OrthographicSize, "orthographic size");
    transfer.Transfer(m_Depth, "m_Depth");
    transfer.Transfer(m_CullingMask, "m_CullingMask");
    transfer.Transfer(m_RenderingPath, "m_RenderingPath");
    transfer.Transfer(m_TargetTexture, "m_TargetTexture");
}

// Saves and restores what a stand-alone or cube-map render changes: the device viewport, the
// active render texture, the current camera and the device matrices.
class RenderStateBackup
{
public:
    void Save();
    void Restore();

private:
    int m_Viewport[4] = {};
    int32_t m_ActiveTextureID = 0;
    int32_t m_CurrentCameraID = 0;
    Matrix4x4f m_World;
    Matrix4x4f m_View;
    Matrix4x4f m_Projection;
};
