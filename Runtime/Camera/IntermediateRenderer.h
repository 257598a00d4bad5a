// One-frame renderers of scripted mesh draws: one submesh of a mesh with one material at a
// matrix, queued on a camera or on the scene and deleted after that camera's render or at the
// end of the frame. They carry their own scene slot and never enter the scene's node lists.
#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/SceneSlot.h"
#include "Runtime/Filters/Mesh/MeshIntermediateUser.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Runtime/Utilities/LinkedList.h"

#include <cstddef>
#include <cstdint>

class Mesh;

class IntermediateRenderer final : public BaseRenderer, public MeshIntermediateUser
{
public:
    // Layers outside 0-31 and submesh indices outside the mesh become 0. The block, when
    // given, is copied.
    IntermediateRenderer(const Matrix4x4f& matrix, Mesh* mesh, PPtr<Vorix::Material> material, int layer,
                         bool castShadows, bool receiveShadows, int subMeshIndex,
                         const MaterialPropertyBlock* propertyBlock = nullptr);
    ~IntermediateRenderer() override;

    // Storage comes from the fixed-size "IntermediateRenderer" pool; null when it is exhausted.
    static void* operator new(size_t size) noexcept;
    static void operator delete(void* block) noexcept;

    void Render(int subsetIndex, const VertexChannelBindings* channels) override;
    bool ApplyPropertyBlock(int materialIndex) override;
    void GetWorldPositionAndRotation(Vector3f& position, Quaternionf& rotation) override;
    void GetWorldMatrices(Matrix4x4f& world, Matrix4x4f& worldToLocal) override;
    void GetWorldMatrix(Matrix4x4f& world) override { world = m_Slot.worldMatrix; }
    void GetWorldAABB(AABB& box) override;
    void GetLocalAABB(AABB& box) override;
    void UpdateTransformInfo(SceneSlot& slot, uint32_t flags) override;
    int GetLayer() override { return m_Layer; }
    int GetMaterialCount() override { return 1; }
    PPtr<Vorix::Material> GetMaterial(int /*index*/) override { return m_Material; }
    uint32_t GetLayerMask() const { return 1u << m_Layer; }

    // The mesh was destroyed: draw nothing from now on.
    void ClearMesh() { m_Mesh = nullptr; }
    void OnMeshDeleted() override { ClearMesh(); }

    Mesh* GetMesh() const { return m_Mesh; }
    int GetSubMeshIndex() const { return m_SubMeshIndex; }
    bool HasPropertyBlock() const { return m_HasPropertyBlock; }

private:
    SceneSlot m_Slot;
    ListNode<MeshIntermediateUser> m_MeshNode;
    PPtr<Vorix::Material> m_Material;
    Mesh* m_Mesh = nullptr;
    // The caller's block entries, copied.
    uint8_t m_PropertyBlock[MaterialPropertyBlock::kBufferSize] = {};
    int m_PropertyBlockBytes = 0;
    int m_Layer = 0;
    int m_SubMeshIndex = 0;
    bool m_HasPropertyBlock = false;
};

// Start-up, before any one-frame renderer exists: makes the pool's blocks large enough for this
// host's layout of the class (pointers of 64 bits make it larger than the 32-bit block size).
void PrepareIntermediateRendererPool();
// Queues the renderer on a camera's list, or on the scene's shared list when cameraList is
// null (drawn by every camera this frame).
void AddIntermediateRenderer(IntermediateRenderer& renderer, IntermediateRendererList* cameraList);
// Deletes the renderers from firstIndex on and shrinks the list to firstIndex.
void DeleteIntermediateRenderers(IntermediateRendererList& list, size_t firstIndex);
