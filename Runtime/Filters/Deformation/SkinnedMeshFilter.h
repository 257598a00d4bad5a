// The skinned mesh renderer: draws a mesh bent by its bone transforms from a private vertex
// buffer that the CPU skinning code refills each frame, and keeps the skinned pose's bounds.
#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Filters/Deformation/SkinMeshInfo.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Utilities/LinkedList.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

class VBO;

class SkinnedMeshRenderer : public Renderer
{
    VORIX_OBJECT_CLASS(SkinnedMeshRenderer, Renderer)

public:
    SkinnedMeshRenderer(BaseAllocator* allocator, ObjectCreationMode mode);
    ~SkinnedMeshRenderer() override;

    // Class init: the visibility and mesh-change handlers.
    static void InitializeClass();

    void PostLoadAwake(AwakeFromLoadMode mode) override;
    void Reset() override;
    void Deactivate(DeactivateOperation operation) override;

    void GetWorldAABB(AABB& box) override;
    void GetLocalAABB(AABB& box) override;
    void UpdateTransformInfo(SceneSlot& slot, uint32_t flags) override;
    void Render(int subsetIndex, const VertexChannelBindings* channels) override;

    // Skins with at least the requested channels into the vertex buffer; the bounds are
    // recomputed when they are dirty or the renderer updates offscreen.
    void SkinMesh(uint32_t requestedChannels);
    // Every renderer of the skin list, once per rendered frame before the cameras draw.
    static void SkinAllVisibleMeshes();

    // Bones per vertex: the stored quality, or the current quality level's when it is 0.
    int GetSkinQuality() const;
    int GetQuality() const { return m_Quality; }
    void SetQuality(int quality);
    bool GetUpdateWhenOffscreen() const { return m_UpdateWhenOffscreen; }
    void SetUpdateWhenOffscreen(bool update);
    bool GetSkinNormals() const { return m_SkinNormals; }
    void SetSkinNormals(bool skin) { m_SkinNormals = skin; }
    PPtr<Mesh> GetMesh() const { return m_Mesh; }
    void SetMesh(PPtr<Mesh> mesh);
    const std::vector<PPtr<Transform>>& GetBones() const { return m_Bones; }
    void SetBones(const std::vector<PPtr<Transform>>& bones) { m_Bones = bones; }

    // The handlers' effects.
    void BecameVisibleMessage();
    void BecameInvisibleMessage();
    void DidModifyMesh() { m_MeshModified = true; }
    void DidDeleteMesh() { m_CachedMesh = nullptr; }

    bool IsInSkinList() const { return m_SkinNode.IsInList(); }
    uint32_t GetSkinnedChannels() const { return m_SkinnedChannels; }
    VBO* GetVertexBuffer() const { return m_VBO.get(); }

    VORIX_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    struct FreeDeleter
    {
        void operator()(void* memory) const { std::free(memory); }
    };
    // What a prepared job holds besides the job itself.
    struct SkinJob
    {
        SkinMeshInfo info;
        std::vector<Matrix4x4f> boneMatrices;
        std::vector<Vector3f> positionsOnly;
        bool mapped = false;
        bool bounds = false;
    };

    void UpdateCachedMesh();
    void UpdateSkinListMembership(bool active);
    bool CalculateSkinningMatrices(uint32_t requestedChannels, SkinJob& job);
    bool RebuildSourceCopy(Mesh& mesh, uint32_t channels);
    bool FillBoneMatrices(SkinJob& job) const;
    bool FillDestination(Mesh& mesh, bool rebuilt, SkinJob& job);
    void FinishSkin(SkinJob& job);
    // Skins with the mesh's position, normal and uv channels when the bounds are dirty.
    void EnsureBounds();
    bool EnsureVertexBuffer();

    // Serialized state.
    int32_t m_Quality = 0;
    bool m_UpdateWhenOffscreen = false;
    bool m_SkinNormals = true;
    PPtr<Mesh> m_Mesh;
    std::vector<PPtr<Transform>> m_Bones;

    // Run-time state.
    Mesh* m_CachedMesh = nullptr;
    AABB m_AABB = AABB::zero;
    bool m_Dirty = true;
    bool m_Visible = false;
    // Client memory only; made with the device (on first use when there was none yet).
    std::unique_ptr<VBO> m_VBO;
    // The bind pose in the vertex buffer's layout.
    std::unique_ptr<uint8_t, FreeDeleter> m_SourceData;
    size_t m_SourceCapacity = 0;
    int m_SourceStride = 0;
    uint32_t m_SkinnedChannels = 0;
    uint32_t m_MissingChannels = 0;
    bool m_MeshModified = false;
    bool m_SkinBeforeDraw = false;
    ListNode<Component> m_MeshUserNode;
    ListNode<SkinnedMeshRenderer> m_SkinNode;
};

template <class TransferFunction> inline void SkinnedMeshRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Quality, "m_Quality", 2048);
    transfer.Transfer(m_UpdateWhenOffscreen, "m_UpdateWhenOffscreen", 2048);
    transfer.Transfer(m_SkinNormals, "m_SkinNormals", 2048);
    transfer.Align();
    transfer.Transfer(m_Mesh, "m_Mesh");
    transfer.Transfer(m_Bones, "m_Bones", 1);
}
