// The mesh collider: a kit triangle-mesh shape of a mesh's collision triangles, or a convex
// shape of their hull. Unscaled colliders share the mesh's own kit meshes; scaled ones (and
// those of meshes changed since loading) cook a private copy that they own and release.
#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Utilities/LinkedList.h"

namespace PhysicsKit
{
class ConvexMesh;
class TriangleMesh;
} // namespace PhysicsKit

class MeshCollider : public Collider
{
    VORIX_OBJECT_CLASS(MeshCollider, Collider)

public:
    MeshCollider(BaseAllocator* allocator, ObjectCreationMode mode) : Collider(allocator, mode), m_MeshNode(this) {}
    // The base's destructor cannot reach this class's release, which frees a private kit mesh.
    ~MeshCollider() override;

    // Class init: the "OnTransformChanged" and "OnDidModifyMeshDelete" handlers.
    static void InitializeClass();

    void PostLoadAwake(AwakeFromLoadMode mode) override;
    void Reset() override;

    void CreateShape() override;
    void UpdateShapeSize() override { CreateShape(); }
    void ReleaseShape() override;
    void RecreateShape() override;

    // Nothing happens for the mesh the present shape was built from.
    void SetSharedMesh(int32_t meshInstanceID);
    Mesh* GetSharedMesh() const { return m_Mesh.Dereference(); }
    void SetConvex(bool convex);
    bool GetConvex() const { return m_Convex; }
    void SetSmoothSphereCollisions(bool smooth);
    bool GetSmoothSphereCollisions() const { return m_SmoothSphereCollisions; }
    // Whether the present shape uses the mesh's shared kit mesh rather than a private copy.
    bool UsesSharedKitMesh() const { return m_UsesSharedKitMesh; }

    void TransformChanged(int32_t mask);

    // The texture coordinate of a ray hit: the coordinates of the hit triangle's corners
    // weighted by the hit's (u, v), from the second set when channel is 1 and the mesh has one.
    // (0, 0) for a collider that is no mesh collider, a missing mesh or triangle, or no set.
    static Vector2f CalculateRaycastTexCoord(Collider* collider, const Vector2f& uv, int32_t face, int channel);

    VORIX_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    // The kit mesh of the present shape: exactly one of the two is set.
    struct KitMesh
    {
        PhysicsKit::ConvexMesh* convex = nullptr;
        PhysicsKit::TriangleMesh* triangles = nullptr;
    };
    KitMesh GetShapeKitMesh() const;
    KitMesh MakeKitMesh(Mesh& mesh);
    void CreateShapeFromKitMesh(const KitMesh& kitMesh);
    void ReleasePrivateKitMesh(const KitMesh& kitMesh);

    bool m_SmoothSphereCollisions = false;
    bool m_Convex = false;
    bool m_UsesSharedKitMesh = false;
    PPtr<Mesh> m_Mesh;
    int32_t m_BuiltMesh = 0;
    ListNode<Component> m_MeshNode;
};

template <class TransferFunction> inline void MeshCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_SmoothSphereCollisions, "m_SmoothSphereCollisions");
    transfer.Transfer(m_Convex, "m_Convex");
    transfer.Align();
    transfer.Transfer(m_Mesh, "m_Mesh");
}
