// Mesh descriptions handed to cooking and to CCD skeleton creation: points and 32-bit
// triangle indices with their strides, as they lie in the caller's memory.
#pragma once

#include <cstdint>

namespace PhysicsKit
{

struct SimpleTriangleMesh
{
    uint32_t numVertices = 0;
    uint32_t numTriangles = 0;
    uint32_t pointStrideBytes = 12;
    uint32_t triangleStrideBytes = 12;
    const void* points = nullptr;
    const void* triangles = nullptr;
    uint32_t flags = 0;
};

struct TriangleMeshDesc : SimpleTriangleMesh
{
};

// Only the points matter for a convex mesh: the cooker builds their hull. Triangles are optional.
struct ConvexMeshDesc : SimpleTriangleMesh
{
};

} // namespace PhysicsKit
