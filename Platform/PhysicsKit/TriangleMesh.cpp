// Cooked triangle mesh with its shared bounding-volume tree.
#include "Platform/PhysicsKit/TriangleMesh.h"

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

namespace PhysicsKit
{

// Takes over the vertex and index lists and builds a Bullet tree directly on them, without
// copying. Bullet keeps raw pointers into both vectors, so they must not be resized afterwards.
TriangleMesh::TriangleMesh(std::vector<Vec3> vertices, std::vector<uint32_t> indices)
    : m_Vertices(std::move(vertices)), m_Indices(std::move(indices))
{
    btIndexedMesh part;
    part.m_numTriangles = static_cast<int>(m_Indices.size() / 3);
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(m_Indices.data());
    part.m_triangleIndexStride = 3 * sizeof(uint32_t);
    part.m_numVertices = static_cast<int>(m_Vertices.size());
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(m_Vertices.data());
    part.m_vertexStride = sizeof(Vec3);
    part.m_indexType = PHY_INTEGER;
    part.m_vertexType = PHY_FLOAT;
    m_Array = std::make_unique<btTriangleIndexVertexArray>();
    m_Array->addIndexedMesh(part, PHY_INTEGER);
    // The flags ask for quantized bounds and for the tree to be built now.
    m_BvhShape = std::make_unique<btBvhTriangleMeshShape>(m_Array.get(), true, true);
}

// Defined here because destroying the unique_ptr members needs the complete Bullet types.
TriangleMesh::~TriangleMesh() = default;

} // namespace PhysicsKit
