// Triangle-mesh shape over a cooked triangle mesh (the mesh's shared Bullet tree, scaled 1).
#pragma once

#include "Platform/PhysicsKit/Shape.h"

namespace PhysicsKit
{

class TriangleMeshShape : public Shape
{
public:
    TriangleMeshShape(Actor& actor, uint32_t id, const TriangleMeshShapeDesc& desc);
    ~TriangleMeshShape() override;
    TriangleMeshShape* isTriangleMesh() override { return this; }
    TriangleMesh& getTriangleMesh() const { return m_Mesh; }
    uint32_t getMeshFlags() const { return m_MeshFlags; }

protected:
    std::unique_ptr<btCollisionShape> CreateCollisionShape() const override;

private:
    TriangleMesh& m_Mesh;
    uint32_t m_MeshFlags;
};

} // namespace PhysicsKit
