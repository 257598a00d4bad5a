// The interface through which the scene, the culler and the render loop see anything that
// draws: its scene node, lightmap settings, renderer type and the virtual drawing and
// placement operations that component renderers and one-frame renderers supply.
#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/SceneNode.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector4.h"

#include <cstdint>
#include <vector>

class MeshRenderer;
class VertexChannelBindings;
struct SceneSlot;
namespace Vorix
{
class Material;
}

// Fixed per concrete class.
enum RendererType : int32_t
{
    kRendererUnknown = 0,
    kRendererMesh = 1,
    kRendererSkinnedMesh = 2,
    kRendererParticle = 4,
    kRendererTrail = 5,
    kRendererLine = 6,
    kRendererIntermediate = 7,
};

class BaseRenderer
{
public:
    // The stored lightmap index that means "no lightmap".
    static constexpr uint8_t kNoLightmap = 255;

    explicit BaseRenderer(RendererType type);
    // Unlinks the scene node from its list.
    virtual ~BaseRenderer();
    BaseRenderer(const BaseRenderer&) = delete;
    BaseRenderer& operator=(const BaseRenderer&) = delete;

    // Draws one submesh with the vertex channels the current pass needs.
    virtual void Render(int subsetIndex, const VertexChannelBindings* channels) = 0;
    // Applies the renderer's property block to the material; true when something was applied.
    virtual bool ApplyPropertyBlock(int /*materialIndex*/) { return false; }
    virtual void GetWorldPositionAndRotation(Vector3f& position, Quaternionf& rotation) = 0;
    // The slot's world matrix and the world-to-local matrix without scale.
    virtual void GetWorldMatrices(Matrix4x4f& world, Matrix4x4f& worldToLocalRigid) = 0;
    virtual void GetWorldMatrix(Matrix4x4f& world) = 0;
    virtual void GetWorldAABB(AABB& box) = 0;
    virtual void GetLocalAABB(AABB& box) = 0;
    // flags: SceneSlot::kMatrixStale fills matrix, scale and type; SceneSlot::kBoundsStale the bounds.
    virtual void UpdateTransformInfo(SceneSlot& slot, uint32_t flags) = 0;
    // Called by the culler when a slot is created, and when one is released with the callback.
    virtual void BecameVisible() {}
    virtual void BecameInvisible() {}
    virtual int GetLayer() = 0;
    virtual int GetMaterialCount() = 0;
    virtual PPtr<Vorix::Material> GetMaterial(int index) = 0;
    virtual int GetSubsetIndex(int materialIndex) { return materialIndex; }
    // Non-zero identifies the combined mesh of a statically batched renderer.
    virtual int GetStaticBatchKey() { return 0; }
    // Starts loading the renderer's material references, which a renderer with a list of
    // them keeps apart from itself; the render loop calls it once the renderer is loaded.
    virtual void PrefetchMaterials() const {}
    // The mesh renderer this is, for the render loop's batching; null for any other renderer
    // (including stand-ins that report the mesh type).
    virtual MeshRenderer* AsMeshRenderer() { return nullptr; }

    // Seen by the last cull and still in the scene.
    bool IsVisible() const { return m_SceneNode.slot != nullptr; }
    // -1 for no lightmap.
    int GetLightmapIndex() const { return m_LightmapIndex == kNoLightmap ? -1 : m_LightmapIndex; }
    // -1 to 255; anything else stores "no lightmap" and logs an error.
    void SetLightmapIndex(int index);
    // Indices 254 and 255 are never shifted when levels are loaded additively.
    bool IsLightmapped() const { return m_LightmapIndex < 254; }
    const Vector4f& GetLightmapTilingOffset() const { return m_LightmapTilingOffset; }
    void SetLightmapTilingOffset(const Vector4f& tilingOffset) { m_LightmapTilingOffset = tilingOffset; }
    bool GetCastShadows() const { return m_CastShadows; }
    void SetCastShadows(bool cast) { m_CastShadows = cast; }
    bool GetReceiveShadows() const { return m_ReceiveShadows; }
    void SetReceiveShadows(bool receive) { m_ReceiveShadows = receive; }
    RendererType GetRendererType() const { return m_RendererType; }

    SceneNode& GetSceneNode() { return m_SceneNode; }
    const SceneNode& GetSceneNode() const { return m_SceneNode; }

    // Leaves the scene at once; a renderer that had a slot gets BecameInvisible once.
    void RemoveFromScene();

protected:
    SceneNode m_SceneNode;
    // Lightmap UV scale x, scale y, offset x, offset y.
    Vector4f m_LightmapTilingOffset;
    RendererType m_RendererType;
    uint8_t m_LightmapIndex = kNoLightmap;
    bool m_CastShadows = true;
    bool m_ReceiveShadows = true;
};

// One-frame renderers queued on a camera or on the scene; each carries its own slot.
using IntermediateRendererList = std::vector<BaseRenderer*>;
