// Mesh combining: vertices placed by the item matrices, submeshes and index offsets with and
// without merging, strips joined or expanded, missing channels filled, skin re-based, and the
// refusals that leave the output alone.
#include "Runtime/Filters/Mesh/MeshCombiner.h"

#include "Runtime/BaseClasses/Tests/TestLogRecorder.h"
#include "Runtime/Filters/Mesh/Tests/MeshTestSupport.h"
#include "Runtime/Filters/Mesh/TriangleStrips.h"
#include "Runtime/Math/Quaternion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
Matrix4x4f Translation(float x, float y, float z)
{
    Matrix4x4f m;
    return m.SetTranslateMatrix(Vector3f(x, y, z));
}

// Vertex i lies at (i % 2, i / 2), a grid two wide, so consecutive indices zigzag upwards and the
// strip 0, 1, 2, 3 covers the unit square from (0, 0) to (1, 1). The strip may only name vertices
// below vertexCount; the final true of SetTriangles stores the indices as a strip instead of a
// list.
MeshHandle NewStripMesh(std::vector<uint32_t> strip, size_t vertexCount)
{
    MeshHandle mesh = NewMesh();
    std::vector<Vector3f> vertices;
    for (size_t i = 0; i < vertexCount; ++i)
        vertices.push_back(Vector3f(float(i % 2), float(i / 2), 0));
    mesh->SetVertices(vertices.data(), vertices.size());
    mesh->SetTriangles(strip.data(), strip.size(), 0, true);
    return mesh;
}

// Compares within 1e-5 per component, because placed positions and turned normals pass through
// float matrix products that need not come out exact. A failure is reported at these lines, not at
// the caller's.
void ExpectNear(const Vector3f& actual, const Vector3f& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}
} // namespace

TEST(MeshCombiner, TwoQuadsWithAndWithoutMerging)
{
    MeshHandle a = NewQuadMesh();
    MeshHandle b = NewQuadMesh();
    for (bool merge : {false, true})
    {
        SCOPED_TRACE(merge ? "merged" : "one submesh per source");
        MeshHandle out = NewMesh();
        // The last two arguments are independent: merge decides how many submeshes come out, and
        // the final true applies the item matrices. The vertex and index checks below therefore
        // hold for both values of merge.
        CombineMeshes({{a.get(), 0, Matrix4x4f::identity}, {b.get(), 0, Translation(10, 0, 0)}}, *out, merge, true);
        ASSERT_EQ(out->GetVertexCount(), 8u);
        // The second quad's vertices follow the first one's four, so its vertex 0 is output vertex
        // 4, moved from x = 0 to 10, and its corner (1, 1, 0) becomes vertex 7 at (11, 1, 0).
        ExpectNear(out->GetVertices()[4], Vector3f(10, 0, 0));
        ExpectNear(out->GetVertices()[7], Vector3f(11, 1, 0));
        EXPECT_TRUE(out->GetUse16BitIndices());
        // The second quad's indices 0, 1, 2, 2, 1, 3 are raised by the four vertices before them
        // and become 4, 5, 6, 6, 5, 7.
        EXPECT_EQ(Indices16(*out), (std::vector<uint16_t>{0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7}));
        // The two quads span x from 0 to 1 and from 10 to 11, so the whole box runs from 0 to 11
        // with its centre at 5.5.
        ExpectNear(out->GetBounds().GetCenter(), Vector3f(5.5f, 0.5f, 0));
        if (merge)
        {
            ASSERT_EQ(out->GetSubMeshCount(), 1u);
            const SubMesh& merged = out->GetSubMesh(0);
            EXPECT_EQ(merged.indexCount, 12u);
            EXPECT_EQ(merged.triangleCount, 4u);
            EXPECT_EQ(merged.isTriStrip, 0u);
            EXPECT_EQ(merged.firstVertex, 0u);
            EXPECT_EQ(merged.vertexCount, 8u);
            // With merging there is no submesh 1, so the per-source checks below must be skipped.
            continue;
        }
        ASSERT_EQ(out->GetSubMeshCount(), 2u);
        const SubMesh& second = out->GetSubMesh(1);
        // Offsets are counted in bytes: six 16-bit indices of the first quad come before, 6 * 2 =
        // 12.
        EXPECT_EQ(second.firstByte, 12u);
        EXPECT_EQ(second.indexCount, 6u);
        EXPECT_EQ(second.triangleCount, 2u);
        EXPECT_EQ(second.firstVertex, 4u);
        EXPECT_EQ(second.vertexCount, 4u);
        // The submesh box covers only the moved quad, x from 10 to 11, unlike the mesh bounds
        // above.
        ExpectNear(second.localAABB.GetCenter(), Vector3f(10.5f, 0.5f, 0));
    }

    // Without the matrices the positions are copied.
    MeshHandle copied = NewMesh();
    CombineMeshes({{a.get(), 0, Matrix4x4f::identity}, {b.get(), 0, Translation(10, 0, 0)}}, *copied, true, false);
    ExpectNear(copied->GetVertices()[4], Vector3f(0, 0, 0));
}

TEST(MeshCombiner, StripsAreJoinedKeepingTheirWinding)
{
    struct Case
    {
        std::vector<uint32_t> first;
        std::vector<uint32_t> second;
        std::vector<uint16_t> merged;
    };
    // In the first case the second strip is raised by 4, and the join repeats the last index 3 and
    // the first index 4. In the second case the first strip has an odd length, so the join holds
    // an extra 3: 0, 1, 2, then 2, 3, 3, then 3, 4, 5, 6. Either way the second strip starts at
    // position 6, an even one; from an odd position its triangles would face the other way.
    const Case cases[] = {
        {{0, 1, 2, 3}, {0, 1, 2, 3}, {0, 1, 2, 3, 3, 4, 4, 5, 6, 7}},
        {{0, 1, 2}, {0, 1, 2, 3}, {0, 1, 2, 2, 3, 3, 3, 4, 5, 6}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.first.size()) + " + " + std::to_string(c.second.size()));
        // As many vertices as indices, so the second source's vertices start at first.size(),
        // which is 4 in one case and 3 in the other.
        MeshHandle a = NewStripMesh(c.first, c.first.size());
        MeshHandle b = NewStripMesh(c.second, c.second.size());
        const uint32_t triangles =
            CountStripTriangles(c.first.data(), c.first.size()) + CountStripTriangles(c.second.data(), c.second.size());

        MeshHandle merged = NewMesh();
        CombineMeshes({{a.get(), 0, Matrix4x4f::identity}, {b.get(), 0, Matrix4x4f::identity}}, *merged, true, true);
        ASSERT_EQ(merged->GetSubMeshCount(), 1u);
        EXPECT_EQ(merged->GetSubMesh(0).isTriStrip, 1u);
        EXPECT_EQ(Indices16(*merged), c.merged);
        // Ten strip indices make eight windows of three. The first case has four without a
        // repeated index (2 + 2), the second three (1 + 2).
        EXPECT_EQ(merged->GetSubMesh(0).triangleCount, triangles) << "joins add only degenerate triangles";
        std::vector<uint32_t> list;
        merged->GetTriangles(list, 0);
        // Reading the strip back as a list drops the degenerate triangles of the join, leaving
        // three indices per real triangle.
        EXPECT_EQ(list.size(), triangles * 3u);

        MeshHandle separate = NewMesh();
        CombineMeshes({{a.get(), 0, Matrix4x4f::identity}, {b.get(), 0, Matrix4x4f::identity}}, *separate, false, true);
        ASSERT_EQ(separate->GetSubMeshCount(), 2u);
        const SubMesh& second = separate->GetSubMesh(1);
        EXPECT_EQ(second.isTriStrip, 1u);
        // The joining indices are in the buffer even when the submeshes stay apart, but they
        // belong to neither submesh's own range here: the second starts after 10 - 4 = 6 indices,
        // 12 bytes, and counts just its own four.
        EXPECT_EQ(second.firstByte, 2 * (c.merged.size() - c.second.size()));
        EXPECT_EQ(second.indexCount, c.second.size());
        EXPECT_EQ(second.firstVertex, c.first.size());
    }
}

// Strips stay strips only when the sources agree. One list among them turns the strip into a list,
// even though the submeshes are not merged.
TEST(MeshCombiner, AStripNextToAListIsExpanded)
{
    MeshHandle strip = NewStripMesh({0, 1, 2, 3}, 4);
    MeshHandle quad = NewQuadMesh();
    MeshHandle out = NewMesh();
    CombineMeshes({{strip.get(), 0, Matrix4x4f::identity}, {quad.get(), 0, Matrix4x4f::identity}}, *out, false, true);
    ASSERT_EQ(out->GetSubMeshCount(), 2u);
    EXPECT_EQ(out->GetSubMesh(0).isTriStrip, 0u);
    // The strip 0, 1, 2, 3 gives the triangles 0, 1, 2 and 2, 1, 3. The second has its order
    // swapped, since every other strip triangle winds the opposite way.
    EXPECT_EQ(out->GetSubMesh(0).indexCount, 6u);
    EXPECT_EQ(out->GetSubMesh(1).firstByte, 12u);
    EXPECT_EQ(Indices16(*out), (std::vector<uint16_t>{0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7}));
}

TEST(MeshCombiner, MissingChannelsAreFilledAndNormalsOnlyRotated)
{
    // The two sources complement each other: this one has colours but no normals, tangents or
    // texture coordinates, while the quad brings those and has no colours. A channel found in one
    // source must be filled for the other.
    MeshHandle bare = NewMesh();
    const Vector3f positions[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    bare->SetVertices(positions, 3);
    const ColorRGBA32 red[3] = {{255, 0, 0, 255}, {255, 0, 0, 255}, {255, 0, 0, 255}};
    bare->SetColors(red, 3);
    const uint32_t triangle[3] = {0, 1, 2};
    bare->SetTriangles(triangle, 3, 0, false);
    MeshHandle quad = NewQuadMesh();
    const Vector4f tangents[4] = {{0, 1, 0, -1}, {0, 1, 0, -1}, {0, 1, 0, -1}, {0, 1, 0, -1}};
    quad->SetTangents(tangents, 4);

    // The sine and cosine of 45 degrees: a quaternion holds half the angle of its turn.
    const float s = 0.5f * std::sqrt(2.0f);
    Matrix4x4f scaledTurn;
    // Turned 90 degrees about x (z becomes -y), scaled by 3.
    scaledTurn.SetTRSMatrix(Vector3f(0, 0, 5), Quaternionf(s, 0, 0, s), Vector3f(3, 3, 3));
    MeshHandle out = NewMesh();
    // The null item sits in the middle, so the quad's vertices must still start at 3, directly
    // after the bare triangle's.
    CombineMeshes(
        {{bare.get(), 0, Matrix4x4f::identity}, {nullptr, 0, Matrix4x4f::identity}, {quad.get(), 0, scaledTurn}}, *out,
        false, true);
    ASSERT_EQ(out->GetVertexCount(), 7u);
    EXPECT_EQ(out->GetSubMeshCount(), 2u) << "the null item is skipped";
    ExpectNear(out->GetNormals()[0], Vector3f(0, 1, 0));
    // The quad's normal (0, 0, 1) is turned to (0, -1, 0) and keeps length 1; neither the scale of
    // 3 nor the translation may reach it.
    ExpectNear(out->GetNormals()[3], Vector3f(0, -1, 0));
    // The corner (1, 1, 0) is scaled to (3, 3, 0), turned to (3, 0, 3) and then moved by 5 along
    // z.
    ExpectNear(out->GetVertices()[6], Vector3f(3, 0, 8));
    const Vector4f& tangent = out->GetTangents()[3];
    // The tangent is turned from y to z at unit length, while w, which holds the sign of the
    // bitangent, passes through unchanged.
    ExpectNear(Vector3f(tangent.x, tangent.y, tangent.z), Vector3f(0, 0, 1));
    EXPECT_EQ(tangent.w, -1.0f);
    const Vector4f& filled = out->GetTangents()[0];
    EXPECT_EQ(filled, Vector4f(1, 0, 0, 1));
    EXPECT_EQ(out->GetColors()[1].rgba, red[0].rgba);
    EXPECT_EQ(out->GetColors()[4].rgba, ColorRGBA32(255, 255, 255, 255).rgba);
    EXPECT_EQ(out->GetUV()[0], Vector2f(0, 0));
    EXPECT_EQ(out->GetUV()[6], Vector2f(1, 1));
    // The quad's triangles are raised by the three vertices of the bare mesh: 0, 1, 2, 2, 1, 3
    // becomes 3, 4, 5, 5, 4, 6.
    EXPECT_EQ(out->GetCollisionTriangles(), (std::vector<uint32_t>{0, 1, 2, 3, 4, 5, 5, 4, 6}));
    EXPECT_EQ(out->GetCollisionVertexCount(), 7);
}

TEST(MeshCombiner, SkinIsRebasedPastEarlierBindPoses)
{
    MeshHandle a = NewQuadMesh();
    MeshHandle b = NewQuadMesh();
    // Each vertex is weighted half to bone 0 and half to bone 1, so both a zero and a nonzero
    // index go through the shift.
    const std::vector<BoneInfluence> skin(4, BoneInfluence{{0.5f, 0.5f, 0, 0}, {0, 1, 0, 0}});
    a->SetBoneWeights(skin.data(), 4);
    b->SetBoneWeights(skin.data(), 4);
    const Matrix4x4f poses[2] = {Translation(1, 0, 0), Translation(2, 0, 0)};
    a->SetBindposes(poses, 2);
    b->SetBindposes(poses, 1);

    MeshHandle out = NewMesh();
    CombineMeshes({{a.get(), 0, Matrix4x4f::identity}, {b.get(), 0, Matrix4x4f::identity}}, *out, true, true);
    ASSERT_EQ(out->GetBoneWeights().size(), 8u);
    ASSERT_EQ(out->GetBindposes().size(), 3u);
    // The poses are appended in source order, two from the first mesh and one from the second, so
    // the second mesh's pose is number 2.
    EXPECT_EQ(out->GetBindposes()[2].GetPosition(), Vector3f(1, 0, 0));
    EXPECT_EQ(out->GetBoneWeights()[0].boneIndex[1], 1);
    // Bone indices shift by the number of poses before them, 2, and not by the four vertices: 0
    // becomes 2 and 1 becomes 3. The first mesh's indices stay as they were, and so do the
    // weights.
    EXPECT_EQ(out->GetBoneWeights()[4].boneIndex[0], 2);
    EXPECT_EQ(out->GetBoneWeights()[4].boneIndex[1], 3);
    EXPECT_EQ(out->GetBoneWeights()[4].weight[0], 0.5f);
}

TEST(MeshCombiner, RefusalsLeaveTheOutputUnchanged)
{
    MeshHandle quad = NewQuadMesh();
    MeshHandle strip = NewStripMesh({0, 1, 2, 3}, 4);
    // One call that must be refused. A null mesh makes an item that is skipped, so a case can do
    // with a single real input.
    struct Case
    {
        const char* name;
        bool outputAsInput;
        Mesh* first;
        int32_t firstSubMesh;
        Mesh* second;
        int32_t secondSubMesh;
        const char* message;
    };
    // The wording tells the refusals apart: those met while counting strips include the index,
    // such as "out of range: 5!", while the last case, where a list comes first, expects "out of
    // range!" without one. Neither text contains the other.
    const Case cases[] = {
        {"output among the inputs", true, quad.get(), 0, nullptr, 0,
         "Output mesh can't be the same as one of the input meshes!"},
        {"bad submesh while counting strips", false, strip.get(), 5, nullptr, 0, "Submesh index out of range: 5!"},
        {"negative submesh while counting strips", false, strip.get(), 0, strip.get(), -1,
         "Submesh index out of range: -1!"},
        {"bad submesh among lists", false, quad.get(), 0, strip.get(), 1, "Submesh index out of range!"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // This variant of the quad has five vertices, whereas the inputs have four, so an output
        // that was cleared or partly written shows up in the vertex count.
        MeshHandle out = NewQuadMesh(true);
        std::vector<MeshCombineItem> items = {{c.first, c.firstSubMesh, Matrix4x4f::identity},
                                              {c.second, c.secondSubMesh, Matrix4x4f::identity}};
        // The output is made anew for every case, so it can't stand in the table and is added to
        // the items here.
        if (c.outputAsInput)
            items.push_back({out.get(), 0, Matrix4x4f::identity});
        // Created after the meshes, right before the call, so that messages from the set-up can't
        // be counted.
        TestLogRecorder log;
        CombineMeshes(items, *out, false, true);
        EXPECT_EQ(log.CountContaining(c.message), 1u);
        EXPECT_EQ(out->GetVertexCount(), 5u);
        EXPECT_EQ(Indices16(*out), (std::vector<uint16_t>{0, 1, 2, 2, 1, 3}));
    }
}
