// Sphere shape.
#pragma once

#include "Platform/PhysicsKit/Shape.h"

namespace PhysicsKit
{

// Represents a sphere by its radius alone: volume, inertia and collision shape are worked out from
// the current m_Radius when asked for, and isSphere hands back the object as its concrete type.
class SphereShape : public Shape
{
public:
    SphereShape(Actor& actor, uint32_t id, const SphereShapeDesc& desc) : Shape(actor, id, desc), m_Radius(desc.radius)
    {
    }
    SphereShape* isSphere() override { return this; }
    void setRadius(float radius);
    float getRadius() const { return m_Radius; }
    bool GetVolumeProperties(float& volume, Vec3& inertiaPerMass) const override;

protected:
    std::unique_ptr<btCollisionShape> CreateCollisionShape() const override;

private:
    float m_Radius;
};

} // namespace PhysicsKit
