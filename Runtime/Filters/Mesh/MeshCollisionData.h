// The physics-kit meshes a mesh keeps for its colliders: the shared convex and triangle meshes
// cooked from the unscaled collision triangles (or the cooked bytes the loading thread
// prepared for them), the cooking of scaled private copies, and the collision-dirty flag.
#pragma once

#include <cstdint>
#include <memory>

struct Matrix4x4f;
class Mesh;
class MeshCookingStream;

namespace PhysicsKit
{
class ByteStream;
class ConvexMesh;
class PhysicsSDK;
class TriangleMesh;
} // namespace PhysicsKit

class MeshCollisionData
{
public:
    MeshCollisionData();
    // Releases the shared kit meshes through the SDK that made them, when it still lives.
    ~MeshCollisionData();
    MeshCollisionData(const MeshCollisionData&) = delete;
    MeshCollisionData& operator=(const MeshCollisionData&) = delete;

    // Cooks the mesh's collision triangles into the stream; false when the set has no
    // triangle, there are no collision vertices, there is no physics kit or the kit refuses.
    // With ScaleUniform or ScaleNonUniform in transformType the points are the positions
    // times the matrix's 3x3 part; ScaleMirrored flips the normals.
    static bool Cook(const Mesh& mesh, bool convex, const Matrix4x4f& matrix, uint32_t transformType,
                     PhysicsKit::ByteStream& stream);
    // Cooks and creates a kit mesh that the caller owns (null on failure).
    static PhysicsKit::ConvexMesh* CreateConvexMesh(const Mesh& mesh, const Matrix4x4f& matrix, uint32_t transformType);
    static PhysicsKit::TriangleMesh* CreateTriangleMesh(const Mesh& mesh, const Matrix4x4f& matrix,
                                                        uint32_t transformType);

    // The shared kit meshes, created on first request from the bytes the loading thread
    // prepared, else from the unscaled triangles, and kept until the mesh goes; a failure
    // stays null and is tried again next time.
    PhysicsKit::ConvexMesh* GetSharedConvexMesh(const Mesh& mesh);
    PhysicsKit::TriangleMesh* GetSharedTriangleMesh(const Mesh& mesh);
    // Whether either shared slot holds cooked bytes or a kit mesh.
    bool IsSharedSlotInUse() const;

    // Loading thread: cooks the shared meshes the usage flags ask for into byte streams.
    void PrepareSharedMeshes(const Mesh& mesh, int32_t usageFlags);
    // Main thread: turns the prepared byte streams into kit meshes.
    void CreatePreparedMeshes();

    // Set once the geometry changed while a shared mesh (or its cooked bytes) existed; never
    // cleared. From then on colliders cook private copies. A change before any shared mesh
    // leaves it clear: the shared mesh is cooked later from the geometry of that time.
    bool IsDirty() const { return m_Dirty; }
    void GeometryChanged()
    {
        if (IsSharedSlotInUse())
            m_Dirty = true;
    }

private:
    // Null, cooked bytes waiting for the main thread, or a kit mesh of the SDK that made it.
    template <class KitMesh> struct Slot
    {
        std::unique_ptr<MeshCookingStream> cooked;
        KitMesh* mesh = nullptr;
        PhysicsKit::PhysicsSDK* sdk = nullptr;
    };

    Slot<PhysicsKit::ConvexMesh> m_Convex;
    Slot<PhysicsKit::TriangleMesh> m_Triangles;
    bool m_Dirty = false;
};
