// Meshes the content description asks for by shape: a box, a flat quad facing -z and a
// latitude-longitude sphere, each with normals and one set of texture coordinates.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"

class Mesh;

struct ProceduralMesh
{
    std::vector<Vector3f> vertices;
    std::vector<Vector3f> normals;
    std::vector<Vector2f> uv;
    std::vector<uint32_t> triangles;

    // False for a shape it does not know; size is the box's extent, the quad's width and
    // height, the sphere's diameter on each axis.
    static bool Make(const std::string& shape, const Vector3f& size, ProceduralMesh& mesh);

    // Fills the engine mesh with these channels and one submesh.
    bool FillMesh(Mesh& mesh) const;

private:
    void AddQuad(const Vector3f& center, const Vector3f& right, const Vector3f& up);
    void AddSphere(const Vector3f& size, int rings, int segments);
};
