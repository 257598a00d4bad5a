// The component base of every renderer: its serialized fields and material list, scene
// membership that follows the enabled flag and the game object's activation, placement from
// the transform (or the static-batch root), and the visibility messages.
#pragma once

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Utilities/LinkedList.h"

#include <cstdint>
#include <vector>

namespace Vorix
{
class Scene;
}

class Animation;

class Renderer : public Component, public BaseRenderer
{
    VORIX_ABSTRACT_OBJECT_CLASS(Renderer, Component)

public:
    Renderer(BaseAllocator* allocator, ObjectCreationMode mode, RendererType type = kRendererUnknown);
    ~Renderer() override;

    // Class init: the transform and layer handlers, and the animation system's culling hooks.
    static void InitializeClass();
    // The hidden identity transform that places statically batched renderers without a root;
    // made once at start-up, and again when it was destroyed since.
    static void CreateDefaultStaticBatchRoot();
    static Transform& GetDefaultStaticBatchRoot();
    // The component renderer behind a scene node's renderer, or null (one-frame renderers).
    static Renderer* FromBaseRenderer(BaseRenderer* renderer);

    void PostLoadAwake(AwakeFromLoadMode mode) override;
    void CheckConsistency() override { UpdateSubsetIndices(); }
    void ResetFromContext() override { SetMaterialCount(1); }
    void SupportedMessagesChanged(uint32_t mask) override;
    void Deactivate(DeactivateOperation operation) override;

    // BaseRenderer, through the static-batch transform.
    void GetWorldPositionAndRotation(Vector3f& position, Quaternionf& rotation) override;
    void GetWorldMatrices(Matrix4x4f& world, Matrix4x4f& worldToLocalRigid) override;
    void GetWorldMatrix(Matrix4x4f& world) override;
    void GetWorldAABB(AABB& box) override;
    void UpdateTransformInfo(SceneSlot& slot, uint32_t flags) override;
    void BecameVisible() override;
    void BecameInvisible() override;
    int GetLayer() override;
    int GetMaterialCount() override { return static_cast<int>(m_Materials.size()); }
    PPtr<Vorix::Material> GetMaterial(int index) override { return m_Materials[static_cast<size_t>(index)]; }
    void PrefetchMaterials() const override { __builtin_prefetch(m_Materials.data()); }
    int GetSubsetIndex(int materialIndex) override;
    // Joins, leaves or refreshes the scene as IsActiveAndVisible and the pending flags say.
    virtual void UpdateSceneNode();

    bool GetEnabled() const { return m_Enabled; }
    void SetEnabled(bool enabled);
    // Lets a concrete renderer hide itself (nothing to draw).
    void SetVisible(bool visible);
    bool GetVisibleFlag() const { return m_Visible; }
    bool IsActiveAndVisible() const { return m_Enabled && m_Visible && IsActive(); }
    void SetPendingSceneUpdate(bool pending);
    bool IsPendingSceneUpdate() const { return m_PendingLink.IsInList(); }

    // The local bounds changed; also the "OnTransformChanged" and "OnLayersChanged" handlers.
    void BoundsChanged();
    void TransformChanged();
    // The same for a renderer whose world bounds are its transform's matrix over local bounds
    // that announce their own changes: a node in the scene reads them when they are next
    // asked for, once however often the transform moved.
    void TransformChangedReadingBoundsLater();
    // Reads bounds left for later now, before something they depend on changes unannounced.
    void ReadBoundsLeftForLater();
    void LayersChanged();

    // The game object's transform, or for a statically batched renderer its root.
    Transform& GetStaticBatchTransform();
    Matrix4x4f GetLocalToWorldMatrix();
    Matrix4x4f GetWorldToLocalMatrix();

    void SetMaterialCount(int count);
    // The caller guarantees the index.
    void SetMaterial(PPtr<Vorix::Material> material, int index);
    void SetSubsetIndex(int materialIndex, int subsetIndex);
    void UpdateSubsetIndices();
    const std::vector<PPtr<Vorix::Material>>& GetMaterials() const { return m_Materials; }
    const std::vector<uint32_t>& GetSubsetIndices() const { return m_SubsetIndices; }
    PPtr<Transform> GetStaticBatchRoot() const { return m_StaticBatchRoot; }
    void SetStaticBatchRoot(PPtr<Transform> root) { m_StaticBatchRoot = root; }

    Animation* GetCullingAnimation() const { return m_CullingAnimation; }
    void SetCullingAnimation(Animation* animation) { m_CullingAnimation = animation; }

    VORIX_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    friend void UpdateDirtyRenderers();
    // The subset indices as the file format names them: a vector of "UInt32".
    template <class TransferFunction>
    static void TransferSubsetIndices(TransferFunction& transfer, std::vector<uint32_t>& indices);
    // Applies the scene's update to the node now when the node is in a scene; otherwise marks
    // the update pending for the node's next scene update.
    void UpdateSceneNodeNow(void (Vorix::Scene::*update)(SceneNode&), bool& pending);

    ListNode<Renderer> m_PendingLink;
    std::vector<PPtr<Vorix::Material>> m_Materials;
    std::vector<uint32_t> m_SubsetIndices;
    PPtr<Transform> m_StaticBatchRoot;
    // The game object's transform, found on first use while the renderer is active: culling
    // and the render loop ask for it for every moving renderer in each frame.
    Transform* m_OwnTransform = nullptr;
    bool m_BoundsPending = false;
    bool m_LayerPending = false;
    bool m_Enabled = true;
    bool m_Visible = true;
    Animation* m_CullingAnimation = nullptr;
};

template <class TransferFunction> inline void Renderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Enabled, "m_Enabled", 1);
    transfer.Transfer(m_CastShadows, "m_CastShadows");
    transfer.Transfer(m_ReceiveShadows, "m_ReceiveShadows");
    transfer.Transfer(m_LightmapIndex, "m_LightmapIndex", 1);
    transfer.Transfer(m_LightmapTilingOffset, "m_LightmapTilingOffset", 1);
    transfer.Transfer(m_Materials, "m_Materials", 2);
    TransferSubsetIndices(transfer, m_SubsetIndices);
    transfer.Transfer(m_StaticBatchRoot, "m_StaticBatchRoot", 1);
}

template <class TransferFunction>
inline void Renderer::TransferSubsetIndices(TransferFunction& transfer, std::vector<uint32_t>& indices)
{
    constexpr TransferMetaFlags kMetaFlags = 1;
    if constexpr (TransferFunction::IsTypeTree())
    {
        transfer.BeginTransfer("m_SubsetIndices", "vector", &indices, kMetaFlags);
        int32_t count = static_cast<int32_t>(indices.size());
        transfer.BeginArrayTransfer("Array", "Array", &count, 0);
        uint32_t element = 0;
        transfer.TransferLeaf("data", "UInt32", 4, &element, 0);
        transfer.EndArrayTransfer();
        transfer.EndTransfer();
    }
    else
    {
        transfer.Transfer(indices, "m_SubsetIndices", kMetaFlags);
    }
}

// Puts every renderer of the pending list into the scene, takes it out or refreshes it, front
// to back; before the cameras render and once a level's objects are awake.
void UpdateDirtyRenderers();
