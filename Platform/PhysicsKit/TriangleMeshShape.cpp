// Triangle-mesh shape sharing its mesh's bounding-volume tree.
#include "Platform/PhysicsKit/TriangleMeshShape.h"

#include "Platform/PhysicsKit/TriangleMesh.h"

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>

namespace PhysicsKit
{

// Gives an actor its own Bullet shape over a shared mesh, holding a reference from construction to
// destruction.
TriangleMeshShape::TriangleMeshShape(Actor& actor, uint32_t id, const TriangleMeshShapeDesc& desc)
    : Shape(actor, id, desc), m_Mesh(*desc.meshData), m_MeshFlags(desc.meshFlags)
{
    m_Mesh.AddReference();
}

TriangleMeshShape::~TriangleMeshShape()
{
    m_Mesh.RemoveReference();
}

std::unique_ptr<btCollisionShape> TriangleMeshShape::CreateCollisionShape() const
{
    btBvhTriangleMeshShape& shared = m_Mesh.GetBvhShape();
    // The last flag skips building a tree; the mesh's own is attached instead, so the mesh must
    // outlive this shape.
    auto shape = std::make_unique<btBvhTriangleMeshShape>(shared.getMeshInterface(), true, false);
    shape->setOptimizedBvh(shared.getOptimizedBvh());
    return shape;
}

} // namespace PhysicsKit
