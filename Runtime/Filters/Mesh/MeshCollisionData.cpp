// Cooking a mesh's collision triangles into kit meshes: the descriptor (a single triangle is
// handed over twice), scaled copies of the points, the shared slots and their release.
#include "Runtime/Filters/Mesh/MeshCollisionData.h"

#include "Platform/PhysicsKit/ConvexMesh.h"
#include "Platform/PhysicsKit/MeshDesc.h"
#include "Platform/PhysicsKit/PhysicsSDK.h"
#include "Platform/PhysicsKit/TriangleMesh.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/MeshCookingStream.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Matrix4x4.h"

#include <vector>

namespace
{
// Cooking flags of the kit descriptors.
constexpr uint32_t kCookFlipNormals = 1;
constexpr uint32_t kCookComputeConvexHull = 4;

// Either bit makes Cook work on a transformed copy of the points; without them the matrix is never
// read.
constexpr uint32_t kScaledTransform = Transform::ScaleUniform | Transform::ScaleNonUniform;

// The two overloads let the slot templates release either kind of mesh by argument type alone.
void ReleaseKitMesh(PhysicsKit::PhysicsSDK& sdk, PhysicsKit::ConvexMesh& mesh)
{
    sdk.releaseConvexMesh(mesh);
}

void ReleaseKitMesh(PhysicsKit::PhysicsSDK& sdk, PhysicsKit::TriangleMesh& mesh)
{
    sdk.releaseTriangleMesh(mesh);
}

// The unnamed pointer is never read. Its type picks the overload, since the stream alone can't
// tell which kind of mesh to create.
PhysicsKit::ConvexMesh* CreateKitMesh(PhysicsKit::PhysicsSDK& sdk, PhysicsKit::ConvexMesh*,
                                      PhysicsKit::ByteStream& stream)
{
    return sdk.createConvexMesh(stream);
}

PhysicsKit::TriangleMesh* CreateKitMesh(PhysicsKit::PhysicsSDK& sdk, PhysicsKit::TriangleMesh*,
                                        PhysicsKit::ByteStream& stream)
{
    return sdk.createTriangleMesh(stream);
}

// Forgets a kit mesh whose SDK is gone: that SDK released it with itself.
template <class Slot> void DropStaleMesh(Slot& slot)
{
    // The pointers are only compared here, so a mesh whose SDK is gone is never dereferenced. With
    // no live SDK at all, a held mesh counts as stale too.
    if (slot.mesh != nullptr && slot.sdk != PhysicsKit::GetLivePhysicsSDK())
    {
        slot.mesh = nullptr;
        slot.sdk = nullptr;
    }
}

template <class Slot> void ReleaseSlot(Slot& slot)
{
    // Must come first: it clears a mesh whose SDK no longer exists, so the release below only goes
    // through an SDK that is still live.
    DropStaleMesh(slot);
    if (slot.mesh != nullptr)
        ReleaseKitMesh(*slot.sdk, *slot.mesh);
    slot.mesh = nullptr;
    slot.cooked.reset();
}

// Turns a slot's cooked stream into its kit mesh. The stream is good for one attempt: it is moved
// out up front and freed on return, even if there is no SDK or creation fails.
template <class Slot> void CreateFromPrepared(Slot& slot)
{
    if (slot.cooked == nullptr)
        return;
    std::unique_ptr<MeshCookingStream> cooked = std::move(slot.cooked);
    PhysicsKit::PhysicsSDK* sdk = PhysicsKit::GetLivePhysicsSDK();
    // A mesh already in the slot is kept, as overwriting the pointer would lose it without a
    // release.
    if (sdk == nullptr || slot.mesh != nullptr)
        return;
    slot.mesh = CreateKitMesh(*sdk, slot.mesh, *cooked);
    // The SDK is remembered beside the mesh because the release must go to the one that made it,
    // and DropStaleMesh compares against it.
    slot.sdk = slot.mesh != nullptr ? sdk : nullptr;
}

// Cooks into a temporary stream and creates the mesh from it at once; null when there is no SDK or
// cooking fails. The convex argument must agree with KitMesh, since one chooses the cooker and the
// other the create call.
template <class KitMesh>
KitMesh* CreateCollisionMesh(const Mesh& mesh, bool convex, const Matrix4x4f& matrix, uint32_t transformType)
{
    PhysicsKit::PhysicsSDK* sdk = PhysicsKit::GetLivePhysicsSDK();
    if (sdk == nullptr)
        return nullptr;
    MeshCookingStream stream;
    if (!MeshCollisionData::Cook(mesh, convex, matrix, transformType, stream))
        return nullptr;
    return CreateKitMesh(*sdk, static_cast<KitMesh*>(nullptr), stream);
}
} // namespace

MeshCollisionData::MeshCollisionData() = default;

MeshCollisionData::~MeshCollisionData()
{
    ReleaseSlot(m_Convex);
    ReleaseSlot(m_Triangles);
}

bool MeshCollisionData::Cook(const Mesh& mesh, bool convex, const Matrix4x4f& matrix, uint32_t transformType,
                             PhysicsKit::ByteStream& stream)
{
    const std::vector<uint32_t>& triangles = mesh.GetCollisionTriangles();
    const int32_t vertexCount = mesh.GetCollisionVertexCount();
    // A loaded vertex count beyond the positions would make the kit read past them.
    if (triangles.size() <= 2 || vertexCount <= 0 || static_cast<size_t>(vertexCount) > mesh.GetVertexCount())
        return false;
    PhysicsKit::PhysicsSDK* sdk = PhysicsKit::GetLivePhysicsSDK();
    if (sdk == nullptr)
        return false;

    const Vector3f* points = mesh.GetVertices().data();
    std::vector<Vector3f> scaled;
    if ((transformType & kScaledTransform) != 0)
    {
        // Only the first vertexCount points are copied, and the mesh's own positions stay
        // unscaled. The vector is declared outside this block because the descriptor keeps a bare
        // pointer to it until cooking ends.
        scaled.resize(static_cast<size_t>(vertexCount));
        TransformDirections3(matrix, points, scaled.data(), scaled.size());
        points = scaled.data();
    }
    // The kit wants at least two triangles: a lone triangle is handed over twice.
    uint32_t twice[6];
    const uint32_t* indices = triangles.data();
    // Whole triangles only: 7 indices give 2 triangles and the last index is ignored.
    uint32_t triangleCount = static_cast<uint32_t>(triangles.size() / 3);
    if (triangleCount == 1)
    {
        // i % 3 runs 0, 1, 2, 0, 1, 2, so indices 5, 8, 9 become 5, 8, 9, 5, 8, 9.
        for (int i = 0; i < 6; ++i)
            twice[i] = triangles[static_cast<size_t>(i % 3)];
        indices = twice;
        triangleCount = 2;
    }
    // Mirroring reverses the winding of the triangles, so the cooker is asked to flip the normals
    // back.
    const bool mirrored = (transformType & Transform::ScaleMirrored) != 0;

    // Both descriptor types take the same geometry fields; only the flags differ and are set by
    // each branch below.
    auto fill = [&](PhysicsKit::SimpleTriangleMesh& desc) {
        desc.numVertices = static_cast<uint32_t>(vertexCount);
        desc.numTriangles = triangleCount;
        desc.pointStrideBytes = sizeof(Vector3f);
        desc.triangleStrideBytes = sizeof(uint32_t) * 3;
        desc.points = points;
        desc.triangles = indices;
    };
    if (convex)
    {
        PhysicsKit::ConvexMeshDesc desc;
        fill(desc);
        // 4 normally, 5 when mirrored.
        desc.flags = kCookComputeConvexHull | (mirrored ? kCookFlipNormals : 0);
        return sdk->cookConvexMesh(desc, stream);
    }
    PhysicsKit::TriangleMeshDesc desc;
    fill(desc);
    if (mirrored)
        desc.flags = kCookFlipNormals;
    return sdk->cookTriangleMesh(desc, stream);
}

PhysicsKit::ConvexMesh* MeshCollisionData::CreateConvexMesh(const Mesh& mesh, const Matrix4x4f& matrix,
                                                            uint32_t transformType)
{
    return CreateCollisionMesh<PhysicsKit::ConvexMesh>(mesh, true, matrix, transformType);
}

PhysicsKit::TriangleMesh* MeshCollisionData::CreateTriangleMesh(const Mesh& mesh, const Matrix4x4f& matrix,
                                                                uint32_t transformType)
{
    return CreateCollisionMesh<PhysicsKit::TriangleMesh>(mesh, false, matrix, transformType);
}

PhysicsKit::ConvexMesh* MeshCollisionData::GetSharedConvexMesh(const Mesh& mesh)
{
    // A stale mesh has to go before the prepared stream is tried, because CreateFromPrepared
    // discards the stream when the slot still holds a mesh.
    DropStaleMesh(m_Convex);
    CreateFromPrepared(m_Convex);
    if (m_Convex.mesh == nullptr)
    {
        // Reached when nothing was prepared or the prepared stream gave no mesh. A null result is
        // not remembered, so each later call cooks again.
        m_Convex.mesh = CreateConvexMesh(mesh, Matrix4x4f::identity, Transform::ScaleNone);
        m_Convex.sdk = PhysicsKit::GetLivePhysicsSDK();
    }
    return m_Convex.mesh;
}

PhysicsKit::TriangleMesh* MeshCollisionData::GetSharedTriangleMesh(const Mesh& mesh)
{
    DropStaleMesh(m_Triangles);
    CreateFromPrepared(m_Triangles);
    if (m_Triangles.mesh == nullptr)
    {
        m_Triangles.mesh = CreateTriangleMesh(mesh, Matrix4x4f::identity, Transform::ScaleNone);
        m_Triangles.sdk = PhysicsKit::GetLivePhysicsSDK();
    }
    return m_Triangles.mesh;
}

bool MeshCollisionData::IsSharedSlotInUse() const
{
    // Streams waiting to become meshes count as well. Nothing is dropped here, so a mesh from an
    // SDK that is gone still counts until a getter clears it.
    return m_Convex.mesh != nullptr || m_Convex.cooked != nullptr || m_Triangles.mesh != nullptr ||
           m_Triangles.cooked != nullptr;
}

// The cooking result is not checked here: a failed stream fails again when it is read.
void MeshCollisionData::PrepareSharedMeshes(const Mesh& mesh, int32_t usageFlags)
{
    // Fills streams only and leaves the kit meshes to CreatePreparedMeshes or the first getter.
    // Flags of 6 prepare both kinds, 4 just the triangle mesh; an earlier stream in the slot is
    // replaced.
    if ((usageFlags & kMeshUsageSharedTriangles) != 0)
    {
        m_Triangles.cooked = std::make_unique<MeshCookingStream>();
        Cook(mesh, false, Matrix4x4f::identity, Transform::ScaleNone, *m_Triangles.cooked);
    }
    if ((usageFlags & kMeshUsageSharedConvex) != 0)
    {
        m_Convex.cooked = std::make_unique<MeshCookingStream>();
        Cook(mesh, true, Matrix4x4f::identity, Transform::ScaleNone, *m_Convex.cooked);
    }
}

// Slots without a stream are left as they are, so this does nothing when no shared mesh was
// prepared.
void MeshCollisionData::CreatePreparedMeshes()
{
    CreateFromPrepared(m_Triangles);
    CreateFromPrepared(m_Convex);
}
