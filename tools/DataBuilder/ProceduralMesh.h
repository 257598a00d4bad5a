// Meshes the content description asks for by shape, each with normals and one set of texture
// coordinates: a box, a flat quad facing -z, a latitude-longitude sphere; the parts of a fish
// (a body along +z and its tail, side and dorsal fins, each fin rooted at the origin so that
// it swings about its joint); a lumpy rock, a plant leaf and a rounded button plate.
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

    // False for a shape it does not know. size is the extent on each axis:
    // - "box", "sphere", "rock": width, height and depth;
    // - "quad": width and height (facing -z);
    // - "fishBody": width, height and length of a body whose nose points to +z, with a flat end
    //   at the tail (-z) where the tail fin joins; u runs along the body from the tail (0) to
    //   the nose (1), v around it from the belly (0) over the right side and the back (0.5);
    // - "fishTail": -, height, length of a forked fin in the y-z plane reaching back to -z;
    // - "fishFinLeft", "fishFinRight": span, -, chord of a side fin reaching to -x or +x;
    // - "fishDorsal": -, height, chord of a fin on the back reaching up to +y;
    // - "leaf": width, height, lean of a ribbon leaf rising from the origin, bending back to +z;
    // - "buttonPlate": width, height, depth of a plate with rounded corners, its face to -z.
    // Fins and leaves are two-sided; their u runs from the root (0) to the tip (1).
    static bool Make(const std::string& shape, const Vector3f& size, ProceduralMesh& mesh);

    // Fills the engine mesh with these channels and one submesh.
    bool FillMesh(Mesh& mesh) const;

private:
    void AddQuad(const Vector3f& center, const Vector3f& right, const Vector3f& up);
    void AddSphere(const Vector3f& size, int rings, int segments);
    void AddFishBody(const Vector3f& size);
    // A flat polygon seen from both sides, as a fan around its first point; points are given
    // in the plane's (a, b) coordinates and placed at a * axisA + b * axisB.
    void AddTwoSidedFan(const std::vector<Vector2f>& outline, const Vector3f& axisA, const Vector3f& axisB,
                        const Vector2f& uvScale, const Vector2f& uvOffset);
    void AddLeaf(const Vector3f& size);
    void AddRock(const Vector3f& size);
    void AddButtonPlate(const Vector3f& size);
    // A triangle wound clockwise seen from the side its vertices' normals face.
    void AddOrientedTriangle(uint32_t a, uint32_t b, uint32_t c);
    uint32_t AddVertex(const Vector3f& position, const Vector3f& normal, const Vector2f& coordinate);
};
