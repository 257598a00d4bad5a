// Cooking of mesh descriptions into the kit's cooked byte form and reading it back. Mesh
// data may come from files: counts, strides, indices and triangles are checked at this boundary.
#pragma once

#include "Platform/PhysicsKit/MeshDesc.h"
#include "Platform/PhysicsKit/PhysicsTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace PhysicsKit
{

class ByteStream;
class ConvexMesh;
class TriangleMesh;

class MeshCooker
{
public:
    // Largest vertex and triangle counts the kit accepts.
    static constexpr uint32_t kMaxVertices = 1u << 24;
    static constexpr uint32_t kMaxTriangles = 1u << 24;

    // Each returns false and sets error to a message naming what was wrong.
    static bool CookTriangleMesh(const TriangleMeshDesc& desc, ByteStream& stream, std::string& error);
    static bool CookConvexMesh(const ConvexMeshDesc& desc, ByteStream& stream, std::string& error);
    static std::unique_ptr<TriangleMesh> ReadTriangleMesh(ByteStream& stream, std::string& error);
    static std::unique_ptr<ConvexMesh> ReadConvexMesh(ByteStream& stream, std::string& error);

    // Copies and checks the points and triangles of a description.
    static bool ReadPoints(const SimpleTriangleMesh& desc, uint32_t minimumPoints, std::vector<Vec3>& points,
                           std::string& error);
    static bool ReadTriangles(const SimpleTriangleMesh& desc, const std::vector<Vec3>& points,
                              std::vector<uint32_t>& indices, std::string& error);
    static bool CheckTriangles(const std::vector<Vec3>& points, const std::vector<uint32_t>& indices,
                               std::string& error);

private:
    static bool BuildHull(const std::vector<Vec3>& points, std::vector<Vec3>& hull, std::string& error);
};

} // namespace PhysicsKit
