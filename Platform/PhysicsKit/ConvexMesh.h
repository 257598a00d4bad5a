// A cooked convex mesh: the vertices of a convex hull, shared by convex shapes.
#pragma once

#include "Platform/PhysicsKit/PhysicsTypes.h"

#include <cstdint>
#include <vector>

namespace PhysicsKit
{

class ConvexMesh
{
public:
    explicit ConvexMesh(std::vector<Vec3> hullVertices) : m_Vertices(std::move(hullVertices)) {}
    ConvexMesh(const ConvexMesh&) = delete;
    ConvexMesh& operator=(const ConvexMesh&) = delete;

    uint32_t getCount() const { return static_cast<uint32_t>(m_Vertices.size()); }
    uint32_t getReferenceCount() const { return m_References; }
    const std::vector<Vec3>& GetVertices() const { return m_Vertices; }

    // Kit-internal.
    void AddReference() { ++m_References; }
    void RemoveReference() { --m_References; }

private:
    std::vector<Vec3> m_Vertices;
    uint32_t m_References = 0;
};

} // namespace PhysicsKit
