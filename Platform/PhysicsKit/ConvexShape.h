// Convex shape over a cooked convex mesh (a Bullet convex hull of the mesh's points).
#pragma once

#include "Platform/PhysicsKit/Shape.h"

namespace PhysicsKit
{

class ConvexShape : public Shape
{
public:
    ConvexShape(Actor& actor, uint32_t id, const ConvexShapeDesc& desc);
    ~ConvexShape() override;
    ConvexShape* isConvexMesh() override { return this; }
    ConvexMesh& getConvexMesh() const { return m_Mesh; }
    uint32_t getMeshFlags() const { return m_MeshFlags; }
    bool GetVolumeProperties(float& volume, Vec3& inertiaPerMass) const override;

protected:
    std::unique_ptr<btCollisionShape> CreateCollisionShape() const override;

private:
    ConvexMesh& m_Mesh;
    uint32_t m_MeshFlags;
};

} // namespace PhysicsKit
