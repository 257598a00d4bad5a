// Box, quad and sphere meshes for the content description.
#include "tools/DataBuilder/ProceduralMesh.h"

#include <cmath>
#include <numbers>

#include "Runtime/Filters/Mesh/LodMesh.h"

namespace
{
constexpr int kSphereRings = 12;
constexpr int kSphereSegments = 24;
} // namespace

bool ProceduralMesh::Make(const std::string& shape, const Vector3f& size, ProceduralMesh& mesh)
{
    mesh = ProceduralMesh();
    const Vector3f half = size * 0.5f;
    if (shape == "quad")
    {
        mesh.AddQuad(Vector3f::zero, Vector3f(half.x, 0.0f, 0.0f), Vector3f(0.0f, half.y, 0.0f));
        return true;
    }
    if (shape == "box")
    {
        const Vector3f x(half.x, 0.0f, 0.0f), y(0.0f, half.y, 0.0f), z(0.0f, 0.0f, half.z);
        mesh.AddQuad(-z, x, y);
        mesh.AddQuad(z, -x, y);
        mesh.AddQuad(x, z, y);
        mesh.AddQuad(-x, -z, y);
        mesh.AddQuad(y, x, z);
        mesh.AddQuad(-y, x, -z);
        return true;
    }
    if (shape == "sphere")
    {
        mesh.AddSphere(half, kSphereRings, kSphereSegments);
        return true;
    }
    return false;
}

// Two triangles wound clockwise seen from the side the normal points to.
void ProceduralMesh::AddQuad(const Vector3f& center, const Vector3f& right, const Vector3f& up)
{
    const uint32_t first = static_cast<uint32_t>(vertices.size());
    const Vector3f normal = NormalizeVector3(Cross(up, right));
    const Vector3f corners[4] = {center - right - up, center - right + up, center + right + up, center + right - up};
    const Vector2f coordinates[4] = {Vector2f(0.0f, 0.0f), Vector2f(0.0f, 1.0f), Vector2f(1.0f, 1.0f),
                                     Vector2f(1.0f, 0.0f)};
    for (int i = 0; i < 4; ++i)
    {
        vertices.push_back(corners[i]);
        normals.push_back(normal);
        uv.push_back(coordinates[i]);
    }
    for (uint32_t index : {0u, 1u, 2u, 0u, 2u, 3u})
        triangles.push_back(first + index);
}

void ProceduralMesh::AddSphere(const Vector3f& radii, int rings, int segments)
{
    for (int ring = 0; ring <= rings; ++ring)
    {
        const float latitude = std::numbers::pi_v<float> * static_cast<float>(ring) / static_cast<float>(rings);
        for (int segment = 0; segment <= segments; ++segment)
        {
            const float longitude =
                2.0f * std::numbers::pi_v<float> * static_cast<float>(segment) / static_cast<float>(segments);
            const Vector3f unit(std::sin(latitude) * std::cos(longitude), std::cos(latitude),
                                std::sin(latitude) * std::sin(longitude));
            vertices.push_back(Vector3f(unit.x * radii.x, unit.y * radii.y, unit.z * radii.z));
            normals.push_back(unit);
            uv.push_back(Vector2f(static_cast<float>(segment) / static_cast<float>(segments),
                                  1.0f - static_cast<float>(ring) / static_cast<float>(rings)));
        }
    }
    const uint32_t stride = static_cast<uint32_t>(segments + 1);
    for (uint32_t ring = 0; ring < static_cast<uint32_t>(rings); ++ring)
    {
        for (uint32_t segment = 0; segment < static_cast<uint32_t>(segments); ++segment)
        {
            const uint32_t a = ring * stride + segment;
            const uint32_t b = a + stride;
            for (uint32_t index : {a, a + 1, b, a + 1, b + 1, b})
                triangles.push_back(index);
        }
    }
}

bool ProceduralMesh::FillMesh(Mesh& mesh) const
{
    mesh.Clear();
    if (!mesh.SetVertices(vertices.data(), vertices.size()) || !mesh.SetNormals(normals.data(), normals.size()) ||
        !mesh.SetUV(uv.data(), uv.size()))
        return false;
    mesh.SetSubMeshCount(1);
    if (!mesh.SetTriangles(triangles.data(), triangles.size(), 0, false))
        return false;
    mesh.RecalculateBounds();
    return true;
}
