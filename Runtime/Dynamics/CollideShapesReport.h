// The kit's shape report of the sphere-overlap query: keeps the colliders of the candidate
// shapes that the sphere really overlaps.
#pragma once

#include "Platform/PhysicsKit/PhysicsTypes.h"
#include "Platform/PhysicsKit/UserReports.h"

#include <vector>

class Collider;

class CollideShapesReport : public PhysicsKit::UserEntityReport<PhysicsKit::Shape*>
{
public:
    CollideShapesReport(const PhysicsKit::Sphere& sphere, std::vector<Collider*>& colliders)
        : m_Sphere(sphere), m_Colliders(colliders)
    {
    }
    bool onEvent(uint32_t count, PhysicsKit::Shape** shapes) override;

private:
    PhysicsKit::Sphere m_Sphere;
    std::vector<Collider*>& m_Colliders;
};
