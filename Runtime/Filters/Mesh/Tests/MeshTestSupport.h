// Helpers of the mesh tests: meshes owned by the test, small fixtures built in code and
// readers of a mesh's index buffer.
#pragma once

#include "Runtime/Filters/Mesh/LodMesh.h"

#include <cstring>
#include <memory>
#include <vector>

struct MeshDestroyer
{
    void operator()(Mesh* mesh) const { DestroyObjectNow(mesh); }
};
using MeshHandle = std::unique_ptr<Mesh, MeshDestroyer>;

inline MeshHandle NewMesh()
{
    return MeshHandle(static_cast<Mesh*>(Object::Produce(ClassID::Mesh, 0, nullptr, kCreateObjectDefault)));
}

// A unit quad in the xy plane (4 vertices, triangles (0, 1, 2) and (2, 1, 3)) with normals
// and uv, plus a fifth vertex no triangle uses when withSpare is set.
inline MeshHandle NewQuadMesh(bool withSpare = false)
{
    MeshHandle mesh = NewMesh();
    std::vector<Vector3f> vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    if (withSpare)
        vertices.push_back({5, 5, 5});
    mesh->SetVertices(vertices.data(), vertices.size());
    std::vector<Vector3f> normals(vertices.size(), Vector3f(0, 0, 1));
    mesh->SetNormals(normals.data(), normals.size());
    std::vector<Vector2f> uv;
    for (const Vector3f& v : vertices)
        uv.push_back(Vector2f(v.x, v.y));
    mesh->SetUV(uv.data(), uv.size());
    const uint32_t triangles[] = {0, 1, 2, 2, 1, 3};
    mesh->SetTriangles(triangles, 6, 0, false);
    return mesh;
}

inline std::vector<uint16_t> Indices16(const Mesh& mesh)
{
    std::vector<uint16_t> out(mesh.GetIndexBuffer().size() / 2);
    if (!out.empty())
        std::memcpy(out.data(), mesh.GetIndexBuffer().data(), out.size() * 2);
    return out;
}
