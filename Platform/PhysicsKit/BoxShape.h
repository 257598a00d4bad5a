// Box shape given by its half extents.
#pragma once

#include "Platform/PhysicsKit/Shape.h"

namespace PhysicsKit
{

// Keeps the half extents as the one source for both the collision shape and the mass properties,
// so a resize goes through setDimensions, which checks the values and announces the change.
class BoxShape : public Shape
{
public:
    BoxShape(Actor& actor, uint32_t id, const BoxShapeDesc& desc)
        : Shape(actor, id, desc), m_Dimensions(desc.dimensions)
    {
    }
    BoxShape* isBox() override { return this; }
    void setDimensions(const Vec3& halfExtents);
    Vec3 getDimensions() const { return m_Dimensions; }
    bool GetVolumeProperties(float& volume, Vec3& inertiaPerMass) const override;

protected:
    std::unique_ptr<btCollisionShape> CreateCollisionShape() const override;

private:
    Vec3 m_Dimensions;
};

} // namespace PhysicsKit
