// The builder's mesh shapes: their sizes, every triangle facing out the way its normals do
// (clockwise seen from outside, as the device draws front faces), and an unknown shape.
#include <gtest/gtest.h>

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
