// A reduced closed mesh of a shape used for continuous collision detection. The kit sweeps
// a sphere inscribed in the skeleton's points along a fast body's motion.
#pragma once

#include "Platform/PhysicsKit/PhysicsTypes.h"

#include <cstdint>
#include <vector>

namespace PhysicsKit
{

class CCDSkeleton
{
public:
    CCDSkeleton(std::vector<Vec3> points, uint32_t triangleCount);
    CCDSkeleton(const CCDSkeleton&) = delete;
    CCDSkeleton& operator=(const CCDSkeleton&) = delete;

    uint32_t getReferenceCount() const { return m_References; }
    const std::vector<Vec3>& GetPoints() const { return m_Points; }
    uint32_t GetTriangleCount() const { return m_TriangleCount; }
    // Radius of the swept sphere: the smallest distance of the points from their centre.
    float GetSweptSphereRadius() const { return m_SweptRadius; }

    // Kit-internal.
    void AddReference() { ++m_References; }
    void RemoveReference() { --m_References; }

private:
    std::vector<Vec3> m_Points;
    uint32_t m_TriangleCount;
    float m_SweptRadius = 0.0f;
    uint32_t m_References = 0;
};

} // namespace PhysicsKit
