// The mesh renderer: draws its game object's mesh (handed over by the mesh filter or the text
// mesh), keeps a CPU-scaled copy for non-uniform scale and an optional property block, and
// merges runs of small or statically batched meshes into few draw calls.
#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/GfxDevice/VertexStreamLayout.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Utilities/LinkedList.h"

#include <cstdint>
#include <vector>

class MaterialPropertyBlock;
struct DynamicBatchEntry;

class MeshRenderer : public Renderer
{
    VORIX_OBJECT_CLASS(MeshRenderer, Renderer)

public:
    // Merged dynamic runs: at most this many vertex attributes (channels x vertices) per mesh
    // and this many indices per run.
    static constexpr int kMaxDynamicAttributes = 900;
    static constexpr int kMaxDynamicIndices = 900;
    // Bytes of the shared index buffer of merged static runs (12288 16-bit indices).
    static constexpr int kStaticIndexBufferBytes = 0x6000;

    MeshRenderer(BaseAllocator* allocator, ObjectCreationMode mode);
    ~MeshRenderer() override;

    // Mesh renderers come from a pool of their own, in creation order and cache-line aligned:
    // the render loop reads lines from all over each visible one, and fetches them ahead by
    // address, so the renderers it walks lie together and start on a line.
    static BaseAllocator& GetObjectPool();

    // Class init: the mesh and transform message handlers, and the mesh filter's hand-over.
    static void InitializeClass();

    void PostLoadAwake(AwakeFromLoadMode mode) override;
    void Deactivate(DeactivateOperation operation) override;

    void Render(int subsetIndex, const VertexChannelBindings* channels) override;
    bool ApplyPropertyBlock(int materialIndex) override;
    void GetLocalAABB(AABB& box) override;
    int GetStaticBatchKey() override;
    MeshRenderer* AsMeshRenderer() override { return this; }

    void SetSharedMesh(PPtr<Mesh> mesh);
    PPtr<Mesh> GetSharedMesh() const { return m_Mesh; }
    // The mesh to draw: the scaled copy under non-uniform scale, else the mesh; null without one.
    Mesh* GetMeshForRendering();
    MaterialPropertyBlock& GetPropertyBlock();
    bool HasPropertyBlock() const { return m_PropertyBlock != nullptr; }
    bool HasScaledMesh() const { return m_ScaledMesh != nullptr; }
    // The mesh GetMeshForRendering answered last, without bringing a scaled copy up to date;
    // for prefetching only.
    const Mesh* GetLastMeshForRendering() const { return m_ScaledMesh != nullptr ? m_ScaledMesh : m_CachedMesh; }

    // Draws count queued entries with the pass's channels, merging what can be merged.
    static void RenderMultiple(const DynamicBatchEntry* entries, size_t count, const VertexChannelBindings& channels);

    // Message handlers.
    void OnTransformChanged(int changeFlags);
    // The answer marks the world bounds, the slot's transform information and, for a scale
    // change, the scaled mesh stale; each is brought up to date from the transform's cached
    // world matrix (GetWorldAABB, UpdateTransformInfo, GetMeshForRendering).
    bool ReadsTransformChangesLater() const override { return true; }
    void OnMeshDeleted()
    {
        ReadBoundsLeftForLater();
        m_CachedMesh = nullptr;
    }
    void OnMeshModified();

    VORIX_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer) { Super::Transfer(transfer); }

private:
    void UpdateCachedMesh();
    void DestroyScaledMesh();
    bool IsStaticallyBatched() const { return !GetSubsetIndices().empty(); }

    ListNode<Component> m_MeshNode;
    Mesh* m_CachedMesh = nullptr;
    // The non-uniformly scaled copy of the mesh, or null. The render loop reads it with the
    // mesh pointer for every draw, so it sits beside it rather than behind another pointer.
    Mesh* m_ScaledMesh = nullptr;
    PPtr<Mesh> m_Mesh;
    MaterialPropertyBlock* m_PropertyBlock = nullptr;
    bool m_ScaledMeshDirty = true;
    bool m_MeshChanged = false;
    // The scale matrix the copy was built with: read only when the scale may have changed.
    Matrix4x4f m_ScaledMeshMatrix;
};

// Writes vertexCount vertices of the channels in mask, packed in channel order, from the
// interleaved sources (one pointer and stride per channel): positions placed by the matrix,
// normals and tangents turned by it, the other channels copied.
void TransformVerticesForBatch(uint8_t* destination, const uint8_t* const sources[kShaderChannelCount],
                               const int strides[kShaderChannelCount], uint32_t mask, int vertexCount,
                               const Matrix4x4f& matrix);
// strip ? count - 2 : count / 3.
int TriangleCountOfIndices(int count, bool strip);
// Appends the submesh's indices to the buffer, joining strips with two degenerate indices and
// padding odd strips to keep the winding; returns the submesh's vertex count.
int AppendSubMeshIndices(std::vector<uint16_t>& buffer, const SubMesh& submesh, const uint16_t* indexData);
