// Capsule shape along its local Y axis; the height excludes the two half spheres.
#pragma once

#include "Platform/PhysicsKit/Shape.h"

namespace PhysicsKit
{

// Keeps the radius and height that both the collision shape and the mass properties are computed
// from. The setters check a new value and announce the change. The descriptor's flags are only
// stored and handed back; building the shape does not use them.
class CapsuleShape : public Shape
{
public:
    CapsuleShape(Actor& actor, uint32_t id, const CapsuleShapeDesc& desc)
        : Shape(actor, id, desc), m_Radius(desc.radius), m_Height(desc.height), m_CapsuleFlags(desc.flags)
    {
    }
    CapsuleShape* isCapsule() override { return this; }
    void setRadius(float radius);
    float getRadius() const { return m_Radius; }
    void setHeight(float height);
    float getHeight() const { return m_Height; }
    uint32_t getFlags() const { return m_CapsuleFlags; }
    bool GetVolumeProperties(float& volume, Vec3& inertiaPerMass) const override;

protected:
    std::unique_ptr<btCollisionShape> CreateCollisionShape() const override;

private:
    float m_Radius;
    float m_Height;
    uint32_t m_CapsuleFlags;
};

} // namespace PhysicsKit
