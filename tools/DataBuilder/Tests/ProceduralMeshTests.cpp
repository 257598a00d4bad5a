// The builder's mesh shapes: their sizes, every triangle facing out the way its normals do
// (clockwise seen from outside, as the device draws front faces), texture coordinates inside
// the texture, and an unknown shape.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "tools/DataBuilder/ProceduralMesh.h"

TEST(ProceduralMesh, ShapesHaveTheirSizesAndFaceOutward)
{
    struct Case
    {
        const char* shape;
        size_t vertices;
        size_t indices;
    };
    // A quad is two triangles on 4 corners. A box has 4 vertices for each of its 6 faces, since a
    // corner needs a normal per face: 24, with 6 * 6 = 36 indices. The sphere is a grid of 12 by
    // 24 cells, which takes 13 by 25 vertices, 325, and 12 * 24 * 6 = 1728 indices.
    const Case cases[] = {{"quad", 4, 6}, {"box", 24, 36}, {"sphere", 13 * 25, 12 * 24 * 6}};
    const Vector3f size(4.0f, 2.0f, 6.0f);
    for (const Case& c : cases)
    {
        ProceduralMesh mesh;
        ASSERT_TRUE(ProceduralMesh::Make(c.shape, size, mesh)) << c.shape;
        EXPECT_EQ(mesh.vertices.size(), c.vertices) << c.shape;
        EXPECT_EQ(mesh.normals.size(), c.vertices) << c.shape;
        EXPECT_EQ(mesh.uv.size(), c.vertices) << c.shape;
        ASSERT_EQ(mesh.triangles.size(), c.indices) << c.shape;
        // The furthest distance from the origin on each axis, half the size for a centred shape:
        // 4, 2, 6 gives 2, 1, 3. The quad is flat, so the depth asked for does not show.
        Vector3f extent = Vector3f::zero;
        for (const Vector3f& vertex : mesh.vertices)
            extent = Vector3f(std::max(extent.x, std::abs(vertex.x)), std::max(extent.y, std::abs(vertex.y)),
                              std::max(extent.z, std::abs(vertex.z)));
        EXPECT_NEAR(extent.x, 2.0f, 1e-4f) << c.shape;
        EXPECT_NEAR(extent.y, 1.0f, 1e-4f) << c.shape;
        EXPECT_NEAR(extent.z, c.shape == std::string("quad") ? 0.0f : 3.0f, 1e-4f) << c.shape;
        for (size_t i = 0; i < mesh.triangles.size(); i += 3)
        {
            const Vector3f& a = mesh.vertices[mesh.triangles[i]];
            const Vector3f& b = mesh.vertices[mesh.triangles[i + 1]];
            const Vector3f& d = mesh.vertices[mesh.triangles[i + 2]];
            // The cross product of two edges stands upright on the triangle, and the order of the
            // corners decides its side. Corners (0, 0, 0), (0, 1, 0), (1, 0, 0) give (0, 0, -1),
            // towards a viewer at negative z who, with x to the right and y up, sees them
            // clockwise. A positive product with the first corner's normal means both point to the
            // same side.
            const Vector3f facing = Cross(b - a, d - a);
            // Triangles at the sphere's poles have one edge of no length.
            if (Magnitude(facing) < 1e-6f)
                continue;
            EXPECT_GT(Dot(facing, mesh.normals[mesh.triangles[i]]), 0.0f) << c.shape << " triangle " << i / 3;
        }
    }
    ProceduralMesh mesh;
    EXPECT_FALSE(ProceduralMesh::Make("torus", size, mesh));
}

namespace
{
Vector3f Lowest(const ProceduralMesh& mesh)
{
    // Starts above the coordinates the shapes here reach, so the first vertex replaces it on all
    // axes.
    Vector3f low(1e9f, 1e9f, 1e9f);
    for (const Vector3f& v : mesh.vertices)
        low = Vector3f(std::min(low.x, v.x), std::min(low.y, v.y), std::min(low.z, v.z));
    return low;
}

Vector3f Highest(const ProceduralMesh& mesh)
{
    Vector3f high(-1e9f, -1e9f, -1e9f);
    for (const Vector3f& v : mesh.vertices)
        high = Vector3f(std::max(high.x, v.x), std::max(high.y, v.y), std::max(high.z, v.z));
    return high;
}
} // namespace

TEST(ProceduralMesh, PropAndFishShapesFaceOutwardWithinTheirBoundsAndTextures)
{
    struct Case
    {
        const char* shape;
        Vector3f size;
        // The corners of the box the vertices have to stay in. They follow from the size and the
        // place of the root: a left fin 2 wide runs from x = -2 to 0, a right one from 0 to 2.
        Vector3f low;
        Vector3f high;
    };
    // Fins and leaves grow from their root at the origin; bodies, rocks and plates are centred.
    const Case cases[] = {
        {"fishBody", {2.0f, 3.0f, 8.0f}, {-1.0f, -1.5f, -4.0f}, {1.0f, 1.5f, 4.0f}},
        {"fishTail", {0.0f, 3.0f, 2.0f}, {0.0f, -1.5f, -2.0f}, {0.0f, 1.5f, 0.0f}},
        {"fishFinLeft", {2.0f, 0.0f, 1.0f}, {-2.0f, -0.5f, -0.5f}, {0.0f, 0.0f, 0.5f}},
        {"fishFinRight", {2.0f, 0.0f, 1.0f}, {0.0f, -0.5f, -0.5f}, {2.0f, 0.0f, 0.5f}},
        {"fishDorsal", {0.0f, 1.5f, 2.0f}, {0.0f, 0.0f, -1.0f}, {0.0f, 1.5f, 1.0f}},
        {"leaf", {1.0f, 6.0f, 2.0f}, {-0.42f, 0.0f, 0.0f}, {0.5f, 6.0f, 2.0f}},
        {"rock", {4.0f, 2.0f, 3.0f}, {-2.6f, -0.55f, -2.0f}, {2.6f, 1.3f, 2.0f}},
        {"buttonPlate", {4.0f, 1.0f, 0.2f}, {-2.0f, -0.5f, -0.1f}, {2.0f, 0.5f, 0.1f}},
    };
    for (const Case& c : cases)
    {
        ProceduralMesh mesh;
        ASSERT_TRUE(ProceduralMesh::Make(c.shape, c.size, mesh)) << c.shape;
        ASSERT_EQ(mesh.normals.size(), mesh.vertices.size()) << c.shape;
        ASSERT_EQ(mesh.uv.size(), mesh.vertices.size()) << c.shape;
        ASSERT_FALSE(mesh.triangles.empty()) << c.shape;
        const Vector3f low = Lowest(mesh), high = Highest(mesh);
        for (int axis = 0; axis < 3; ++axis)
        {
            // Rocks are lumpy: only their flat base is exact.
            const bool rockSide = c.shape == std::string("rock") && !(axis == 1);
            // The limits leave 0.001 for rounding. A rock may swell past its size: 4 wide is 2 to
            // each side, and up to 2.6 is allowed.
            EXPECT_GE(low[axis], c.low[axis] - 1e-3f) << c.shape << " axis " << axis;
            EXPECT_LE(high[axis], c.high[axis] + 1e-3f) << c.shape << " axis " << axis;
            if (!rockSide)
            {
                // Staying inside the box is not enough, a shape has to reach its low side too: the
                // leaf's lowest x must lie between -0.421 and -0.32.
                EXPECT_NEAR(low[axis], c.low[axis], 0.1f) << c.shape << " axis " << axis;
            }
        }
        for (size_t i = 0; i < mesh.vertices.size(); ++i)
        {
            EXPECT_NEAR(Magnitude(mesh.normals[i]), 1.0f, 1e-3f) << c.shape << " vertex " << i;
            // Coordinates past the edge would draw from the far side of a repeating texture; the
            // slack is for rounding.
            EXPECT_TRUE(mesh.uv[i].x >= -1e-4f && mesh.uv[i].x <= 1.0001f && mesh.uv[i].y >= -1e-4f &&
                        mesh.uv[i].y <= 1.0001f)
                << c.shape << " vertex " << i;
        }
        for (size_t i = 0; i < mesh.triangles.size(); i += 3)
        {
            const Vector3f& a = mesh.vertices[mesh.triangles[i]];
            const Vector3f facing =
                Cross(mesh.vertices[mesh.triangles[i + 1]] - a, mesh.vertices[mesh.triangles[i + 2]] - a);
            if (Magnitude(facing) < 1e-6f)
                continue;
            EXPECT_GT(Dot(facing, mesh.normals[mesh.triangles[i]]), 0.0f) << c.shape << " triangle " << i / 3;
        }
    }
    // The body's texture runs along it: u grows from the tail to the nose.
    ProceduralMesh body;
    ASSERT_TRUE(ProceduralMesh::Make("fishBody", Vector3f(2.0f, 3.0f, 8.0f), body));
    // The body is 8 long and centred, so z = -4 at the tail gives u = 0 and z = 4 at the nose
    // gives u = 1.
    for (size_t i = 0; i < body.vertices.size(); ++i)
        EXPECT_NEAR(body.uv[i].x, body.vertices[i].z / 8.0f + 0.5f, 1e-4f) << i;
}
