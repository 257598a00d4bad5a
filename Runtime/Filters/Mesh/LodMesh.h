// The triangle-mesh asset: vertex channels, a 16- or 32-bit index buffer cut into submeshes
// (triangle lists or strips), skin, bounds, collision triangles, the shared vertex buffer
// renderers draw from, and the list of components told when the mesh changes.
#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Filters/Mesh/MeshCollisionData.h"
#include "Runtime/Filters/Mesh/MeshIntermediateUser.h"
#include "Runtime/Filters/Mesh/MeshTypes.h"
#include "Runtime/GfxDevice/VertexStreamLayout.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Utilities/LinkedList.h"

#include <cstdint>
#include <memory>
#include <vector>

class Component;
struct CompressedMesh;
struct MeshCombineItem;
class MessageIdentifier;
class VBO;

// Flags of Mesh::SetSubMeshIndices.
enum SubMeshIndexFlags : uint32_t
{
    kSubMeshIndices16Bit = 1,
    kSubMeshIndicesStrip = 2,
    kSubMeshRebuildCollision = 4,
};

// Bits of "m_MeshUsageFlags": collision meshes the loading thread prepares.
enum MeshUsageFlags : int32_t
{
    kMeshUsageSharedConvex = 2,
    kMeshUsageSharedTriangles = 4,
};

class Mesh : public NamedObject
{
    VORIX_OBJECT_CLASS(Mesh, NamedObject)

public:
    // More vertices than this are refused by SetVertices.
    static constexpr size_t kMaxVertexCount = 65000;

    Mesh(BaseAllocator* allocator, ObjectCreationMode mode);
    // Tells the users and intermediate renderers, drops the vertex buffer and unlinks both lists.
    ~Mesh() override;

    // A mode with kAwakeLoadedThreaded's second bit creates the kit meshes the loading thread
    // cooked; a mode without the loaded-from-disk bit marks the collision data dirty.
    void PostLoadAwake(AwakeFromLoadMode mode) override;
    // Loading thread: cooks the shared collision meshes that "m_MeshUsageFlags" asks for.
    void ThreadAwake() override;
    // Nothing a mesh references needs a visit when unused assets are searched.
    bool SkipsReferenceScan() const override { return true; }

    VORIX_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    // Channel setters: a count other than the vertex count is refused with an error; a null
    // source or a count of 0 empties the channel.
    bool SetVertices(const Vector3f* positions, size_t count);
    bool SetNormals(const Vector3f* normals, size_t count);
    bool SetTangents(const Vector4f* tangents, size_t count);
    bool SetUV(const Vector2f* uv, size_t count);
    bool SetUV1(const Vector2f* uv, size_t count);
    bool SetColors(const ColorRGBA32* colors, size_t count);
    bool SetBoneWeights(const BoneInfluence* weights, size_t count);
    void SetBindposes(const Matrix4x4f* matrices, size_t count);

    size_t GetVertexCount() const { return m_Vertices.size(); }
    const std::vector<Vector3f>& GetVertices() const { return m_Vertices; }
    const std::vector<Vector3f>& GetNormals() const { return m_Normals; }
    const std::vector<Vector4f>& GetTangents() const { return m_Tangents; }
    const std::vector<Vector2f>& GetUV() const { return m_UV; }
    const std::vector<Vector2f>& GetUV1() const { return m_UV1; }
    const std::vector<ColorRGBA32>& GetColors() const { return m_Colors; }
    const std::vector<BoneInfluence>& GetBoneWeights() const { return m_Skin; }
    const std::vector<Matrix4x4f>& GetBindposes() const { return m_BindPose; }

    // Indices and submeshes.
    bool SetSubMeshIndices(const void* indices, size_t count, uint32_t submesh, uint32_t flags);
    bool SetTriangles(const uint32_t* indices, size_t count, uint32_t submesh, bool strip);
    bool SetTriangles16(const uint16_t* indices, size_t count, uint32_t submesh, bool strip);
    void SetSubMeshCount(size_t count);
    size_t GetSubMeshCount() const { return m_SubMeshes.size(); }
    const SubMesh& GetSubMesh(size_t index) const { return m_SubMeshes[index]; }
    const std::vector<uint8_t>& GetIndexBuffer() const { return m_IndexBuffer; }
    bool GetUse16BitIndices() const { return m_Use16BitIndices != 0; }
    // 2 or 4.
    int GetIndexSize() const { return m_Use16BitIndices != 0 ? 2 : 4; }
    // Whether every index of the index buffer is below count.
    bool IndicesBelow(size_t count) const;

    void Clear();
    void AppendTriangles(std::vector<uint32_t>& out, uint32_t submesh) const;
    void GetTriangles(std::vector<uint32_t>& out, uint32_t submesh) const;
    // Returns the submesh count.
    size_t GetAllTriangles(std::vector<uint32_t>& out) const;
    void GetTriangleStrip(std::vector<uint32_t>& out, uint32_t submesh) const;
    bool GetTriangle(uint32_t triangle, uint32_t out[3]) const;

    // Bounds.
    const AABB& GetBounds() const { return m_LocalAABB; }
    void SetBounds(const AABB& box);
    void RecalculateBounds();
    void RecalculateSubMeshBounds(uint32_t submesh);
    void RecalculateNormals();
    // Bounds, then every non-empty list submesh becomes one strip where the stripifier manages it.
    void Optimize();

    // Marks the object dirty, raises the two dirty flags as given and tells the users.
    void SetChannelsDirty(bool vertices, bool indices);
    bool AreVerticesDirty() const { return m_VerticesDirty; }
    // Start loading what drawing a submesh reads first: the index buffer and submesh records,
    // and the shared buffer's state.
    void PrefetchForDrawing() const
    {
        __builtin_prefetch(&m_IndexBuffer);
        __builtin_prefetch(&m_VBO);
    }
    // Once PrefetchForDrawing's lines are in: the submesh records and the shared buffer itself.
    void PrefetchBuffersForDrawing() const
    {
        __builtin_prefetch(m_SubMeshes.data());
        __builtin_prefetch(m_VBO.get());
    }
    bool AreIndicesDirty() const { return m_IndicesDirty; }
    // Position always; normal, colour, uv and uv1 when present; never the tangent.
    uint32_t GetAvailableChannels() const;

    // The channel arrays for a vertex buffer. Requesting colours of a mesh without them fills
    // the mesh with opaque white first; uv stands in for a missing uv1.
    void BuildVertexStreams(VertexStreamLayout& streams, uint32_t channels, uint32_t& missing);
    // The shared vertex buffer refilled as needed, or null when there are no indices. Callers
    // set missing to 0 first; it receives the requested channels the mesh lacks.
    VBO* GetSharedVBO(uint32_t channels, uint32_t& missing);
    // Fills another vertex buffer with the channels; false when there are no indices.
    bool UploadToVBO(uint32_t channels, uint32_t& missing, VBO& vbo);

    // Per-vertex influences for the skinning code: 4 bones the skin itself, 2 the BoneInfluence2
    // cache, anything else the one-bone index cache; each cache holds one extra record. Null
    // without skin.
    const void* GetSkinInfluences(int bonesPerVertex);

    // destination = source placed by the matrix (normals and tangents through its inverse
    // transpose), plus the source's indices, submeshes, skin, uv, colours, bounds and collision set.
    static void CopyTransformed(const Mesh& source, const Matrix4x4f& matrix, Mesh& destination);
    // The private copy of mesh for owner (made on first request), or a new empty mesh named
    // after the owner when mesh is null.
    static Mesh* GetOwnedCopy(Mesh* mesh, Object& owner);
    int32_t GetOwner() const { return m_Owner; }

    // Collision triangles: every triangle of every submesh, strips expanded.
    void RebuildCollisionTriangles();
    const std::vector<uint32_t>& GetCollisionTriangles() const { return m_CollisionTriangles; }
    int32_t GetCollisionVertexCount() const { return m_CollisionVertexCount; }

    // Kit meshes of the collision triangles for mesh colliders (MeshCollisionData). The Create
    // forms cook a copy the caller owns, scaled by the matrix when transformType says so; the
    // shared ones are unscaled, made on first request and owned by the mesh.
    bool CookCollisionMesh(bool convex, const Matrix4x4f& matrix, uint32_t transformType,
                           PhysicsKit::ByteStream& stream) const
    {
        return MeshCollisionData::Cook(*this, convex, matrix, transformType, stream);
    }
    PhysicsKit::ConvexMesh* CreateConvexCollisionMesh(const Matrix4x4f& matrix, uint32_t transformType) const
    {
        return MeshCollisionData::CreateConvexMesh(*this, matrix, transformType);
    }
    PhysicsKit::TriangleMesh* CreateTriangleCollisionMesh(const Matrix4x4f& matrix, uint32_t transformType) const
    {
        return MeshCollisionData::CreateTriangleMesh(*this, matrix, transformType);
    }
    PhysicsKit::ConvexMesh* GetSharedConvexMesh() { return m_CollisionData.GetSharedConvexMesh(*this); }
    PhysicsKit::TriangleMesh* GetSharedTriangleMesh() { return m_CollisionData.GetSharedTriangleMesh(*this); }
    // The geometry changed after loading or after a shared kit mesh was made: colliders cook
    // their own copies, the shared ones are not rebuilt.
    bool IsCollisionDirty() const { return m_CollisionData.IsDirty(); }

    uint8_t GetMeshCompression() const { return m_MeshCompression; }
    void SetMeshCompression(uint8_t level) { m_MeshCompression = level; }
    int32_t GetMeshUsageFlags() const { return m_MeshUsageFlags; }
    void SetMeshUsageFlags(int32_t flags) { m_MeshUsageFlags = flags; }

    // Users: components that draw or collide with the mesh link their node here and get
    // "OnDidModifyMesh", "OnDidModifyMeshBounds" and "OnDidModifyMeshDelete".
    void AddUser(ListNode<Component>& node) { m_Users.PushBack(node); }
    void AddIntermediateUser(ListNode<MeshIntermediateUser>& node) { m_IntermediateUsers.PushBack(node); }
    void NotifyUsers(const MessageIdentifier& message);
    enum IntermediateNotification
    {
        kIntermediateMeshDeleted = 0,
        kIntermediateBoundsChanged = 1,
    };
    void NotifyIntermediateRenderers(IntermediateNotification kind);

private:
    friend void CompressMesh(CompressedMesh& out, const Mesh& mesh, int level);
    friend void DecompressMesh(const CompressedMesh& record, Mesh& mesh);
    friend void CombineMeshes(const std::vector<MeshCombineItem>& items, Mesh& out, bool mergeSubMeshes,
                              bool useMatrices);

    template <class TransferFunction>
    void TransferRawChannels(TransferFunction& transfer, std::vector<uint8_t>& indices, std::vector<Vector3f>& vertices,
                             std::vector<BoneInfluence>& skin, std::vector<Vector2f>& uv, std::vector<Vector2f>& uv1,
                             std::vector<Vector4f>& tangents, std::vector<Vector3f>& normals);
    // Reads index i of the buffer at the mesh's index width.
    uint32_t GetIndex(size_t byteOffset) const;
    void ReadSubMeshIndices(const SubMesh& submesh, std::vector<uint32_t>& out) const;
    void ComputeBounds();
    void ComputeSubMeshBounds(uint32_t submesh);
    void ComputeSubMeshVertexRange(uint32_t submesh);
    void NotifyBoundsChanged();
    void ClearSkinCaches();
    void EnsureSharedVBO();
    void ResizeChannels(size_t count);
    // After a read: channels of another length than the positions, and indices outside the
    // index buffer or the vertices, are reported and dropped.
    void DropInconsistentLoadedData();

    // Serialized state.
    uint8_t m_MeshCompression = 0;
    int32_t m_Use16BitIndices = 1;
    int32_t m_MeshUsageFlags = 0;
    std::vector<uint8_t> m_IndexBuffer;
    std::vector<SubMesh> m_SubMeshes;
    std::vector<Matrix4x4f> m_BindPose;
    std::vector<Vector3f> m_Vertices;
    std::vector<BoneInfluence> m_Skin;
    std::vector<BoneInfluence2> m_CachedBonesAnd2Weights;
    std::vector<int32_t> m_CachedBoneIndex1;
    std::vector<Vector2f> m_UV;
    std::vector<Vector2f> m_UV1;
    std::vector<ColorRGBA32> m_Colors;
    std::vector<Vector3f> m_Normals;
    std::vector<Vector4f> m_Tangents;
    AABB m_LocalAABB;
    int32_t m_CollisionVertexCount = 0;
    std::vector<uint32_t> m_CollisionTriangles;

    // Run-time state.
    MeshCollisionData m_CollisionData;
    ListHead<Component> m_Users;
    ListHead<MeshIntermediateUser> m_IntermediateUsers;
    int32_t m_Owner = 0;
    std::unique_ptr<VBO> m_VBO;
    uint32_t m_HeldChannels = 0;
    uint32_t m_MissingChannels = 0;
    bool m_VerticesDirty = true;
    bool m_IndicesDirty = true;
};
