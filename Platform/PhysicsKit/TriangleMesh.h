// A cooked triangle mesh: vertices, 32-bit triangles and the bounding-volume tree that
// triangle-mesh shapes share.
#pragma once

#include "Platform/PhysicsKit/PhysicsTypes.h"

#include <cstdint>
#include <memory>
#include <vector>

// Owns mesh data together with the Bullet tree built over it, and counts the shapes using it. The
// count is informative: dropping to zero does not delete the mesh.
class btBvhTriangleMeshShape;
class btTriangleIndexVertexArray;

namespace PhysicsKit
{

class TriangleMesh
{
public:
    TriangleMesh(std::vector<Vec3> vertices, std::vector<uint32_t> indices);
    ~TriangleMesh();
    // A copy's Bullet array would still point into the source's vectors.
    TriangleMesh(const TriangleMesh&) = delete;
    TriangleMesh& operator=(const TriangleMesh&) = delete;

    uint32_t getCount(bool triangles) const
    {
        return triangles ? static_cast<uint32_t>(m_Indices.size() / 3) : static_cast<uint32_t>(m_Vertices.size());
    }
    uint32_t getReferenceCount() const { return m_References; }
    const std::vector<Vec3>& GetVertices() const { return m_Vertices; }
    const std::vector<uint32_t>& GetIndices() const { return m_Indices; }

    // Kit-internal.
    btBvhTriangleMeshShape& GetBvhShape() const { return *m_BvhShape; }
    void AddReference() { ++m_References; }
    // Must pair with an earlier AddReference, as the unsigned count would wrap below zero.
    void RemoveReference() { --m_References; }

private:
    std::vector<Vec3> m_Vertices;
    std::vector<uint32_t> m_Indices;
    // Declared after the vectors and before the tree shape, so destruction runs from user to data.
    std::unique_ptr<btTriangleIndexVertexArray> m_Array;
    std::unique_ptr<btBvhTriangleMeshShape> m_BvhShape;
    uint32_t m_References = 0;
};

} // namespace PhysicsKit
