// The mesh asset: building a mesh through its channel, index and bounds operations, the
// refusals and what they leave unchanged, change messages to users, vertex streams, skin
// influence caches, transformed copies and the shared vertex buffer on a headless device.
#include "Runtime/Filters/Mesh/LodMesh.h"

#include "Platform/Host/HeadlessSurface.h"
#include "Runtime/BaseClasses/Tests/TestLogRecorder.h"
#include "Runtime/Filters/Mesh/Tests/MeshTestClasses.h"
#include "Runtime/Filters/Mesh/Tests/MeshTestSupport.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/HostMessageLog.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/GfxDevice/opengles/GLESVBO.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>

namespace
{
// Users come from Object::Produce, so the handle ends them through DestroyObjectNow instead of a
// plain delete. In these tests the user handles are declared after the mesh handle, so at the end
// of a scope the users go first.
struct UserDestroyer
{
    void operator()(TestMeshUser* user) const { DestroyObjectNow(user); }
};
using UserHandle = std::unique_ptr<TestMeshUser, UserDestroyer>;

// Only the node inside the user is linked to the mesh. The returned handle owns the user, and
// messages sent before this call, such as those from building a fixture, are not recorded.
UserHandle NewUser(Mesh& mesh)
{
    UserHandle user(
        static_cast<TestMeshUser*>(Object::Produce(MeshTestClassID::User, 0, nullptr, kCreateObjectDefault)));
    mesh.AddUser(user->node);
    return user;
}

// For results that went through a division or square root. Values that are copied or exactly
// representable are compared with plain equality in the tests below.
void ExpectVectorNear(const Vector3f& actual, const Vector3f& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}
} // namespace

TEST(Mesh, ANewMeshHasOneEmptySubmeshAndNoDrawableBuffer)
{
    MeshHandle mesh = NewMesh();
    ASSERT_EQ(mesh->GetSubMeshCount(), 1u);
    const SubMesh& submesh = mesh->GetSubMesh(0);
    // The four counters are added so that one check covers them all.
    EXPECT_EQ(submesh.firstByte + submesh.indexCount + submesh.isTriStrip + submesh.triangleCount, 0u);
    EXPECT_EQ(submesh.localAABB, AABB::zero);
    EXPECT_TRUE(mesh->GetUse16BitIndices());
    // Both flags start set, although nothing has been stored yet. With no vertices there is
    // nothing to build a buffer from, so the request below gives null.
    EXPECT_TRUE(mesh->AreVerticesDirty());
    EXPECT_TRUE(mesh->AreIndicesDirty());
    uint32_t missing = 0;
    EXPECT_EQ(mesh->GetSharedVBO(kShaderChannelsVertex, missing), nullptr);
}

// Runs a table of bad calls against one shared quad mesh. Each call must return false, log exactly
// one message and leave the data as it was. Because the mesh is not rebuilt between cases, a
// change that slipped through would also upset the cases after it.
TEST(Mesh, RefusalsLogTheirMessageAndLeaveTheMeshUnchanged)
{
    MeshHandle mesh = NewQuadMesh();
    // The quad has 4 vertices, so arrays of 3, 5, 2 and 6 items all miss the required size. These
    // three positions also serve the "too few vertices" case: the triangles name vertex 3, which
    // would no longer exist.
    const std::vector<Vector3f> three(3, Vector3f(1, 2, 3));
    const std::vector<Vector4f> tangents(3, Vector4f(1, 0, 0, 1));
    const std::vector<Vector2f> uv(5, Vector2f(1, 1));
    const std::vector<ColorRGBA32> colors(2, ColorRGBA32(1, 2, 3, 4));
    const std::vector<BoneInfluence> skin(6);
    // One more than the limit of 65000.
    const std::vector<Vector3f> tooMany(65001, Vector3f(0, 0, 0));
    // The bad submesh case passes only the first three of these, a valid triangle, so the submesh
    // index is its only error. The case with all seven fails on the count.
    const uint32_t seven[] = {0, 1, 2, 2, 1, 3, 0};
    // Index 4 is the first one past the quad's vertices 0 to 3.
    const uint32_t outside[] = {0, 1, 4};
    const std::string outOfBounds = " is out of bounds. The supplied array needs to be the same size as the "
                                    "Mesh.vertices array.";

    struct Case
    {
        const char* name;
        std::function<bool(Mesh&)> call;
        std::string message;
    };
    // The lambdas capture the arrays above by reference, so those arrays must outlive this table.
    const Case cases[] = {
        {"normals", [&](Mesh& m) { return m.SetNormals(three.data(), 3); }, "Mesh.normals" + outOfBounds},
        {"tangents", [&](Mesh& m) { return m.SetTangents(tangents.data(), 3); }, "Mesh.tangents" + outOfBounds},
        {"uv", [&](Mesh& m) { return m.SetUV(uv.data(), 5); }, "Mesh.uv" + outOfBounds},
        {"uv1", [&](Mesh& m) { return m.SetUV1(uv.data(), 5); }, "Mesh.uv1" + outOfBounds},
        {"colors", [&](Mesh& m) { return m.SetColors(colors.data(), 2); }, "Mesh.colors" + outOfBounds},
        {"skin", [&](Mesh& m) { return m.SetBoneWeights(skin.data(), 6); }, "Mesh.boneWeights" + outOfBounds},
        {"too many vertices", [&](Mesh& m) { return m.SetVertices(tooMany.data(), tooMany.size()); },
         "Mesh.vertices is too large. A mesh may not have more than 65000 vertices."},
        {"too few vertices", [&](Mesh& m) { return m.SetVertices(three.data(), 3); },
         "Mesh.vertices is too small. The supplied vertex array has less vertices than are referenced by the "
         "triangles array."},
        {"null indices", [&](Mesh& m) { return m.SetTriangles(nullptr, 3, 0, false); },
         "failed setting triangles. triangles is NULL"},
        {"bad submesh", [&](Mesh& m) { return m.SetTriangles(seven, 3, 1, false); },
         "Failed setting triangles. Submesh index is out of bounds."},
        {"not a multiple of 3", [&](Mesh& m) { return m.SetTriangles(seven, 7, 0, false); },
         "Failed setting triangles. The number of supplied triangle indices must be a multiple of 3."},
        {"index out of range", [&](Mesh& m) { return m.SetTriangles(outside, 3, 0, false); },
         "Failed setting triangles. Some indices are referencing out of bounds vertices."},
        {"triangles of a bad submesh",
         [&](Mesh& m) {
             // The list starts with one entry and the case returns whether anything is left in it.
             // The false expected by the loop therefore proves that a refused read also clears the
             // caller's list.
             std::vector<uint32_t> out = {7};
             m.GetTriangles(out, 3);
             return !out.empty();
         },
         "Failed getting triangles. Submesh index is out of bounds."},
        {"strip of a bad submesh",
         [&](Mesh& m) {
             std::vector<uint32_t> out;
             m.GetTriangleStrip(out, 1);
             return !out.empty();
         },
         "Failed getting triangles. Submesh index is out of bounds."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh recorder for each case keeps the count of one message from including earlier
        // cases.
        TestLogRecorder log;
        // Copied before the call, so the comparison below would catch a refused SetTriangles that
        // had already written some indices.
        const std::vector<uint8_t> indices = mesh->GetIndexBuffer();
        EXPECT_FALSE(c.call(*mesh));
        ASSERT_EQ(log.GetMessages().size(), 1u);
        EXPECT_EQ(log.GetMessages()[0], c.message);
        EXPECT_EQ(mesh->GetVertexCount(), 4u);
        EXPECT_EQ(mesh->GetNormals().size(), 4u);
        EXPECT_EQ(mesh->GetNormals()[0], Vector3f(0, 0, 1));
        EXPECT_EQ(mesh->GetUV().size(), 4u);
        // The quad is built without tangents and colours, so content here would mean that a
        // refused array had been stored.
        EXPECT_TRUE(mesh->GetTangents().empty());
        EXPECT_TRUE(mesh->GetColors().empty());
        EXPECT_EQ(mesh->GetIndexBuffer(), indices);
        EXPECT_EQ(mesh->GetSubMeshCount(), 1u);
    }
}

// Each channel has its own rule for new vertices: colours become white, uv becomes zero, and
// normals, tangents and bone weights repeat the last old vertex. A channel the mesh does not have
// stays absent.
TEST(Mesh, GrowingTheVerticesFillsEachChannel)
{
    MeshHandle mesh = NewQuadMesh();
    const std::vector<ColorRGBA32> colors(4, ColorRGBA32(10, 20, 30, 40));
    mesh->SetColors(colors.data(), 4);
    std::vector<Vector4f> tangents(4, Vector4f(1, 0, 0, 1));
    // Vertex 3 gets values unlike the other vertices in tangents, skin and normals. That way the
    // checks can tell a copy of the last vertex from a copy of the first.
    tangents[3] = Vector4f(0, 1, 0, -1);
    mesh->SetTangents(tangents.data(), 4);
    std::vector<BoneInfluence> skin(4);
    skin[3].weight[0] = 1.0f;
    skin[3].boneIndex[0] = 7;
    mesh->SetBoneWeights(skin.data(), 4);
    std::vector<Vector3f> normals = mesh->GetNormals();
    normals[3] = Vector3f(0, 1, 0);
    mesh->SetNormals(normals.data(), 4);

    // Going from 4 to 6 vertices makes 4 and 5 the new ones. The first four keep their positions,
    // and their channel data must survive the resize.
    std::vector<Vector3f> vertices = mesh->GetVertices();
    vertices.push_back(Vector3f(2, 2, 2));
    vertices.push_back(Vector3f(3, 3, 3));
    ASSERT_TRUE(mesh->SetVertices(vertices.data(), vertices.size()));
    ASSERT_EQ(mesh->GetVertexCount(), 6u);
    EXPECT_EQ(mesh->GetColors()[5].rgba, ColorRGBA32(255, 255, 255, 255).rgba);
    EXPECT_EQ(mesh->GetColors()[3].rgba, colors[3].rgba);
    // The old last uv was (1, 1), so zero shows that uv is not repeated the way normals are.
    EXPECT_EQ(mesh->GetUV()[4], Vector2f(0, 0));
    EXPECT_EQ(mesh->GetNormals()[5], Vector3f(0, 1, 0));
    EXPECT_EQ(mesh->GetTangents()[5], Vector4f(0, 1, 0, -1));
    EXPECT_EQ(mesh->GetBoneWeights()[5].boneIndex[0], 7);
    EXPECT_TRUE(mesh->GetUV1().empty());
}

TEST(Mesh, ChannelChangesMarkTheVerticesDirtyAndTellTheUsers)
{
    MeshHandle mesh = NewQuadMesh();
    UserHandle user = NewUser(*mesh);
    // Null with a count of 0 removes the channel. It is the one size other than the vertex count
    // that is not refused as a mismatch.
    mesh->SetNormals(nullptr, 0);
    EXPECT_TRUE(mesh->GetNormals().empty());
    EXPECT_TRUE(mesh->AreVerticesDirty());
    EXPECT_EQ(user->received, (std::vector<std::string>{"OnDidModifyMesh"}));

    user->received.clear();
    // Each bounds operation sends its own message, and neither sends the general mesh message. A
    // user can thus refresh its box without rebuilding what it draws.
    mesh->SetBounds(AABB(Vector3f(1, 1, 1), Vector3f(2, 2, 2)));
    mesh->RecalculateBounds();
    EXPECT_EQ(user->received, (std::vector<std::string>{"OnDidModifyMeshBounds", "OnDidModifyMeshBounds"}));

    // Bind poses change nothing the users draw.
    user->received.clear();
    Matrix4x4f pose = Matrix4x4f::identity;
    mesh->SetBindposes(&pose, 1);
    EXPECT_TRUE(user->received.empty());
    EXPECT_EQ(mesh->GetBindposes().size(), 1u);
}

// The first part checks that the walk over the user list survives a user unlinking itself in the
// middle: the other user must still be told. The second part destroys the mesh while its users are
// alive, and checks that they are told and unlinked.
TEST(Mesh, UsersMayLeaveWhileTheyAreToldAndHearTheMeshDie)
{
    MeshHandle mesh = NewQuadMesh();
    UserHandle leaving = NewUser(*mesh);
    UserHandle staying = NewUser(*mesh);
    leaving->leaveOnMessage = true;
    mesh->RecalculateNormals();
    EXPECT_EQ(leaving->received.size(), 1u);
    EXPECT_EQ(staying->received.size(), 1u);
    EXPECT_FALSE(leaving->node.IsInList());

    struct OneFrameRenderer : MeshIntermediateUser
    {
        void OnMeshDeleted() override { ++deletions; }
        int deletions = 0;
    } intermediate;
    // The node belongs to the test and not to the mesh. The mesh must unlink it when it dies, or
    // the node would be left pointing into a list that no longer exists.
    ListNode<MeshIntermediateUser> intermediateNode(&intermediate);
    mesh->AddIntermediateUser(intermediateNode);
    mesh->RecalculateBounds();
    EXPECT_EQ(intermediate.deletions, 0);

    // Ends the mesh early, while both users and the intermediate node still exist.
    mesh.reset();
    EXPECT_EQ(intermediate.deletions, 1);
    EXPECT_FALSE(intermediateNode.IsInList());
    // Only the last entry is compared, because this user also heard the earlier normals and bounds
    // changes. The one that left stays at a single message.
    EXPECT_EQ(staying->received.back(), "OnDidModifyMeshDelete");
    EXPECT_FALSE(staying->node.IsInList());
    EXPECT_EQ(leaving->received.size(), 1u);
}

TEST(Mesh, StripSubmeshesCountTheirRealTriangles)
{
    MeshHandle mesh = NewQuadMesh(true);
    // Nine indices, of which only 7 are passed below. As a list that is refused, while a strip of
    // 7 is accepted, since a strip needs no multiple of 3.
    const uint32_t list[] = {0, 1, 2, 2, 1, 3, 0, 1, 2};
    EXPECT_FALSE(mesh->SetTriangles(list, 7, 0, false));
    // Seven strip indices with one degenerate join.
    const uint32_t strip[] = {0, 1, 2, 3, 3, 4, 1};
    // Seven strip indices give five windows of three. (2, 3, 3) and (3, 3, 4) repeat a vertex and
    // draw nothing, which leaves 3 real triangles. The index count stays at the stored 7.
    ASSERT_TRUE(mesh->SetTriangles(strip, 7, 0, true));
    const SubMesh& submesh = mesh->GetSubMesh(0);
    EXPECT_EQ(submesh.isTriStrip, 2u);
    EXPECT_EQ(submesh.indexCount, 7u);
    EXPECT_EQ(submesh.triangleCount, 3u);
    EXPECT_EQ(submesh.firstVertex, 0u);
    EXPECT_EQ(submesh.vertexCount, 5u);

    std::vector<uint32_t> triangles;
    mesh->GetTriangles(triangles, 0);
    // Odd windows have their first two corners swapped to keep the winding: the second window (1,
    // 2, 3) comes out as (2, 1, 3). The last, (3, 4, 1), starts at an even position and is kept as
    // it is.
    EXPECT_EQ(triangles, (std::vector<uint32_t>{0, 1, 2, 2, 1, 3, 3, 4, 1}));
    std::vector<uint32_t> stored;
    mesh->GetTriangleStrip(stored, 0);
    EXPECT_EQ(stored, std::vector<uint32_t>(strip, strip + 7));
    // Collision data is the expanded list without the degenerate windows, not the stored strip.
    EXPECT_EQ(mesh->GetCollisionTriangles(), triangles);
    EXPECT_EQ(mesh->GetCollisionVertexCount(), 5);

    uint32_t corners[3] = {};
    // The argument counts triangles, not indices: number 2 is the third one, (3, 4, 1). Number 3
    // is past the end and gives false.
    EXPECT_TRUE(mesh->GetTriangle(2, corners));
    EXPECT_EQ(corners[1], 4u);
    EXPECT_FALSE(mesh->GetTriangle(3, corners));
}

// All submeshes share one index buffer, one after the other, so resizing an early one must move
// the data of the later ones and update their first byte.
TEST(Mesh, SubmeshesStayContiguousWhenOneIsResized)
{
    MeshHandle mesh = NewQuadMesh(true);
    mesh->SetSubMeshCount(2);
    // An added submesh starts where the buffer ends: 6 indices of 2 bytes make 12.
    EXPECT_EQ(mesh->GetSubMesh(1).firstByte, 12u);
    const uint16_t second[] = {1, 4, 3};
    ASSERT_TRUE(mesh->SetTriangles16(second, 3, 1, false));
    const uint32_t first[] = {0, 1, 2};
    ASSERT_TRUE(mesh->SetTriangles(first, 3, 0, false));
    // The first submesh shrank from 6 indices to 3, so the second moved down from byte 12 to byte
    // 6 with its contents intact.
    EXPECT_EQ(mesh->GetSubMesh(1).firstByte, 6u);
    EXPECT_EQ(Indices16(*mesh), (std::vector<uint16_t>{0, 1, 2, 1, 4, 3}));
    // Indices 1, 4 and 3 span vertices 1 to 4, which is a count of 4. The range includes vertex 2,
    // although no index names it.
    EXPECT_EQ(mesh->GetSubMesh(1).firstVertex, 1u);
    EXPECT_EQ(mesh->GetSubMesh(1).vertexCount, 4u);
    // The second submesh's box covers only the vertices its indices name.
    EXPECT_EQ(mesh->GetSubMesh(1).localAABB, AABB(Vector3f(3, 2.5f, 2.5f), Vector3f(2, 2.5f, 2.5f)));

    std::vector<uint32_t> all;
    EXPECT_EQ(mesh->GetAllTriangles(all), 2u);
    EXPECT_EQ(all, (std::vector<uint32_t>{0, 1, 2, 1, 4, 3}));

    // Lowering the count cuts the dropped submesh's indices off the buffer, leaving 3 indices in 6
    // bytes. A count of 0 is allowed and empties it, while Clear goes back to the single empty
    // submesh of a new mesh.
    mesh->SetSubMeshCount(1);
    EXPECT_EQ(mesh->GetIndexBuffer().size(), 6u);
    mesh->SetSubMeshCount(0);
    EXPECT_EQ(mesh->GetSubMeshCount(), 0u);
    EXPECT_TRUE(mesh->GetIndexBuffer().empty());
    mesh->Clear();
    EXPECT_EQ(mesh->GetSubMeshCount(), 1u);
    EXPECT_EQ(mesh->GetVertexCount(), 0u);
    EXPECT_TRUE(mesh->GetNormals().empty());
}

TEST(Mesh, BoundsAndNormalsAreRecalculatedFromTheTriangles)
{
    MeshHandle mesh = NewMesh();
    const Vector3f vertices[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {4, -2, 6}};
    // The first positions set the bounds at once.
    ASSERT_TRUE(mesh->SetVertices(vertices, 4));
    // The corners are (0, -2, 0) and (4, 1, 6), so vertex 3 counts here even though no triangle
    // uses it. The submesh box below leaves it out.
    EXPECT_EQ(mesh->GetBounds(), AABB(Vector3f(2, -0.5f, 3), Vector3f(2, 1.5f, 3)));
    const uint32_t triangle[] = {0, 1, 2};
    mesh->SetTriangles(triangle, 3, 0, false);
    EXPECT_EQ(mesh->GetSubMesh(0).localAABB, AABB(Vector3f(0.5f, 0.5f, 0), Vector3f(0.5f, 0.5f, 0)));

    mesh->RecalculateNormals();
    ASSERT_EQ(mesh->GetNormals().size(), 4u);
    for (int i = 0; i < 3; ++i)
        ExpectVectorNear(mesh->GetNormals()[i], Vector3f(0, 0, 1));
    // No triangle touches vertex 3, so its sum of face normals is zero. It has to stay zero, as
    // dividing by its length would give NaN.
    EXPECT_EQ(mesh->GetNormals()[3], Vector3f(0, 0, 0));

    // Two faces at right angles: the shared vertices get the area-weighted average.
    const Vector3f bent[] = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0, 0, 1}};
    mesh->SetVertices(bent, 4);
    const uint32_t two[] = {0, 1, 2, 0, 3, 1};
    mesh->SetTriangles(two, 6, 0, false);
    mesh->RecalculateNormals();
    // The cross products are (0, 0, 4) for the first face and (0, 2, 0) for the second. Their sum
    // (0, 2, 4) normalises to (0, 1, 2) / sqrt(5), so the larger face pulls harder. Vertex 3
    // belongs to the second face alone and gets (0, 1, 0).
    const float len = std::sqrt(4.0f + 1.0f);
    ExpectVectorNear(mesh->GetNormals()[0], Vector3f(0, 1.0f / len, 2.0f / len));
    ExpectVectorNear(mesh->GetNormals()[3], Vector3f(0, 1, 0));

    mesh->RecalculateBounds();
    EXPECT_EQ(mesh->GetBounds(), AABB(Vector3f(1, 1, 0.5f), Vector3f(1, 1, 0.5f)));
}

// Builds a grid of 5 by 4 vertices, that is 12 quads or 24 triangles, and checks that the strip
// draws the same set. Triangles are compared by vertex number, so the test also requires that
// optimising does not renumber the vertices.
TEST(Mesh, OptimizeTurnsListsIntoOneStripWithTheSameTriangles)
{
    MeshHandle mesh = NewMesh();
    std::vector<Vector3f> vertices;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            vertices.push_back(Vector3f(float(x), float(y), 0));
    mesh->SetVertices(vertices.data(), vertices.size());
    std::vector<uint32_t> list;
    for (uint32_t y = 0; y < 3; ++y)
    {
        for (uint32_t x = 0; x < 4; ++x)
        {
            // The vertex one row up is a + 5. The first quad gives (0, 1, 5) and (5, 1, 6), both
            // wound the same way.
            const uint32_t a = y * 5 + x;
            list.insert(list.end(), {a, a + 1, a + 5, a + 5, a + 1, a + 6});
        }
    }
    mesh->SetTriangles(list.data(), list.size(), 0, false);
    mesh->Optimize();

    const SubMesh& submesh = mesh->GetSubMesh(0);
    EXPECT_EQ(submesh.isTriStrip, 2u);
    EXPECT_EQ(submesh.triangleCount, 24u);
    std::vector<uint32_t> triangles;
    mesh->GetTriangles(triangles, 0);
    // Makes two lists comparable whatever the order of their triangles or the starting corner of
    // each.
    auto canonical = [](std::vector<uint32_t> v) {
        std::vector<std::array<uint32_t, 3>> out;
        for (size_t i = 0; i < v.size(); i += 3)
        {
            std::array<uint32_t, 3> t = {v[i], v[i + 1], v[i + 2]};
            // Rotating the smallest index to the front keeps the winding: (5, 1, 6) becomes (1, 6,
            // 5). Sorting the corners instead would hide a triangle that was flipped.
            std::rotate(t.begin(), std::min_element(t.begin(), t.end()), t.end());
            out.push_back(t);
        }
        std::sort(out.begin(), out.end());
        return out;
    };
    EXPECT_EQ(canonical(triangles), canonical(list));
}

// The streams point straight into the mesh's own arrays, so they hold only as long as those arrays
// are not resized. A channel is filled in only when asked for, and asked-for channels the mesh
// cannot supply come back in the missing mask.
TEST(Mesh, VertexStreamsPointAtTheChannelsAndReportWhatIsMissing)
{
    MeshHandle mesh = NewQuadMesh();
    VertexStreamLayout streams;
    uint32_t missing = 0;
    mesh->BuildVertexStreams(
        streams, kShaderChannelsVertex | kShaderChannelsNormal | kShaderChannelsTangent | kShaderChannelsTexCoord1,
        missing);
    EXPECT_EQ(missing, uint32_t(kShaderChannelsTangent));
    EXPECT_EQ(streams.channels[kShaderChannelVertex], mesh->GetVertices().data());
    EXPECT_EQ(streams.strides[kShaderChannelVertex], 0);
    EXPECT_EQ(streams.channels[kShaderChannelNormal], mesh->GetNormals().data());
    EXPECT_EQ(streams.strides[kShaderChannelNormal], 12);
    // uv stands in for uv1.
    EXPECT_EQ(streams.channels[kShaderChannelTexCoord1], mesh->GetUV().data());
    // The mesh has uv, but this call asked only for uv1, so the first set stays null.
    EXPECT_EQ(streams.channels[kShaderChannelTexCoord0], nullptr);
    EXPECT_EQ(streams.vertexCount, 4);
    EXPECT_EQ(streams.indexCount, 6);
    EXPECT_EQ(streams.indexSize, 2);
    EXPECT_EQ(streams.indexData, mesh->GetIndexBuffer().data());

    // Asking for colours fills the mesh with white.
    EXPECT_TRUE(mesh->GetColors().empty());
    // This request writes to the mesh itself: the colours stay in it afterwards and count among
    // its available channels. uv1 does not join them, as uv only stood in for it.
    mesh->BuildVertexStreams(streams, kShaderChannelsColor, missing);
    EXPECT_EQ(missing, 0u);
    ASSERT_EQ(mesh->GetColors().size(), 4u);
    EXPECT_EQ(mesh->GetColors()[2].rgba, 0xFFFFFFFFu);
    EXPECT_EQ(streams.strides[kShaderChannelColor], 4);
    EXPECT_EQ(mesh->GetAvailableChannels(), uint32_t(kShaderChannelsVertex | kShaderChannelsNormal |
                                                     kShaderChannelsColor | kShaderChannelsTexCoord0));

    MeshHandle empty = NewMesh();
    // With no vertices there is nothing to fill with white and no uv to stand in, so both channels
    // are reported missing.
    empty->BuildVertexStreams(streams, kShaderChannelsColor | kShaderChannelsTexCoord1, missing);
    EXPECT_EQ(missing, uint32_t(kShaderChannelsColor | kShaderChannelsTexCoord1));
}

TEST(Mesh, SkinInfluencesComeAsFourTwoOrOneBonePerVertex)
{
    MeshHandle mesh = NewQuadMesh();
    EXPECT_EQ(mesh->GetSkinInfluences(4), nullptr);
    std::vector<BoneInfluence> skin(4);
    for (int i = 0; i < 4; ++i)
    {
        skin[i].weight[0] = 0.6f;
        skin[i].weight[1] = 0.2f;
        skin[i].weight[2] = 0.2f;
        skin[i].boneIndex[0] = i;
        skin[i].boneIndex[1] = 10 + i;
    }
    mesh->SetBoneWeights(skin.data(), 4);
    // Four bones per vertex is the stored form, so the mesh's own array comes back without a
    // conversion.
    EXPECT_EQ(mesh->GetSkinInfluences(4), mesh->GetBoneWeights().data());

    const auto* two = static_cast<const BoneInfluence2*>(mesh->GetSkinInfluences(2));
    // The two kept weights are scaled to add up to 1: 0.6 / 0.8 = 0.75 and 0.2 / 0.8 = 0.25. The
    // third weight is dropped.
    EXPECT_FLOAT_EQ(two[1].weight[0], 0.75f);
    EXPECT_FLOAT_EQ(two[1].weight[1], 0.25f);
    EXPECT_EQ(two[3].boneIndex[1], 13);
    // One record past the end: zero weights, the bones of vertex 0.
    EXPECT_EQ(two[4].weight[0], 0.0f);
    EXPECT_EQ(two[4].boneIndex[1], 10);
    // The same pointer shows that the second request is answered from the cache.
    EXPECT_EQ(mesh->GetSkinInfluences(2), two);

    const auto* one = static_cast<const int32_t*>(mesh->GetSkinInfluences(1));
    // One bone index per vertex, plus one extra entry at the end that repeats the last vertex's
    // bone.
    EXPECT_EQ(std::vector<int32_t>(one, one + 5), (std::vector<int32_t>{0, 1, 2, 3, 3}));

    // New weights drop the caches.
    skin[1].weight[0] = 0.2f;
    mesh->SetBoneWeights(skin.data(), 4);
    // The old pointer came from the dropped cache, so it must be fetched again. With both kept
    // weights at 0.2, each is now 0.2 / 0.4 = 0.5.
    two = static_cast<const BoneInfluence2*>(mesh->GetSkinInfluences(2));
    EXPECT_FLOAT_EQ(two[1].weight[0], 0.5f);
}

TEST(Mesh, TransformedCopiesBendNormalsThroughTheInverseTranspose)
{
    MeshHandle source = NewQuadMesh();
    const Vector4f tangents[] = {{1, 1, 0, -1}, {1, 0, 0, 1}, {1, 0, 0, 1}, {1, 0, 0, 1}};
    source->SetTangents(tangents, 4);
    std::vector<Vector3f> normals(4, Vector3f(1, 1, 0));
    source->SetNormals(normals.data(), 4);

    Matrix4x4f matrix = Matrix4x4f::identity;
    // Scales x by 2, and the next line moves y by 5, so vertex (1, 1, 0) lands on (2, 6, 0).
    matrix.Get(0, 0) = 2.0f;
    matrix.Get(1, 3) = 5.0f;
    MeshHandle copy = NewMesh();
    Mesh::CopyTransformed(*source, matrix, *copy);
    EXPECT_EQ(copy->GetVertices()[3], Vector3f(2, 6, 0));
    // n' = (1/2, 1, 0) normalised.
    const float n = std::sqrt(1.25f);
    ExpectVectorNear(copy->GetNormals()[0], Vector3f(0.5f / n, 1.0f / n, 0));
    EXPECT_NEAR(copy->GetTangents()[0].x, 0.5f / n, 1e-5f);
    EXPECT_EQ(copy->GetTangents()[0].w, -1.0f);
    EXPECT_EQ(copy->GetIndexBuffer(), source->GetIndexBuffer());
    EXPECT_EQ(copy->GetUV(), source->GetUV());
    EXPECT_EQ(copy->GetBounds(), source->GetBounds());
}

// The shared vertex buffer on a real (headless) device.
class MeshSharedVBO : public ::testing::Test
{
protected:
    // The order matters: the caps are read and the device is built on the surface. Without a
    // surface the skip macro returns at once, so neither step runs.
    void SetUp() override
    {
        m_Surface = HeadlessSurface::Create(16, 16, LogHostMessage);
        if (m_Surface == nullptr)
            GTEST_SKIP() << "no headless OpenGL ES context";
        InitGLESCaps(GetGraphicsCaps());
        SetGfxDevice(std::make_unique<GfxDevice>(*m_Surface));
    }
    // The device was built on the surface, so it is dropped first. This also runs after a skipped
    // set-up, when the surface is null and the reset does nothing.
    void TearDown() override
    {
        SetGfxDevice(nullptr);
        m_Surface.reset();
    }

    std::unique_ptr<HeadlessSurface> m_Surface;
};

TEST_F(MeshSharedVBO, TheBufferOnlyGainsChannelsAndReportsWhatTheMeshLacks)
{
    {
        // The inner scope ends the mesh, and the shared buffer with it, while the device is still
        // there.
        MeshHandle mesh = NewQuadMesh();
        uint32_t missing = 0;
        VBO* vbo = mesh->GetSharedVBO(kShaderChannelsVertex | kShaderChannelsTangent, missing);
        ASSERT_NE(vbo, nullptr);
        EXPECT_EQ(missing, uint32_t(kShaderChannelsTangent));
        EXPECT_FALSE(mesh->AreVerticesDirty());
        EXPECT_FALSE(mesh->AreIndicesDirty());

        GLESVBO& buffer = static_cast<GLESVBO&>(*vbo);
        // Positions alone take three floats, or 12 bytes. The mesh has normals too, but they were
        // not requested, so the layout below shows none.
        EXPECT_EQ(buffer.GetStride(), 12);
        VertexStreamLayout layout;
        ASSERT_TRUE(vbo->GetStreamLayout(layout));
        EXPECT_EQ(layout.vertexCount, 4);
        EXPECT_EQ(layout.indexCount, 6);
        EXPECT_EQ(layout.channels[kShaderChannelNormal], nullptr);

        // A later request for normals adds them; the tangent is still reported missing.
        missing = 0;
        // The pointer stays the same, so the buffer is extended in place. This request does not
        // name positions, yet they stay: 12 bytes of position and 12 of normal give the stride of
        // 24.
        EXPECT_EQ(mesh->GetSharedVBO(kShaderChannelsNormal | kShaderChannelsTangent, missing), vbo);
        EXPECT_EQ(missing, uint32_t(kShaderChannelsTangent));
        ASSERT_TRUE(vbo->GetStreamLayout(layout));
        EXPECT_NE(layout.channels[kShaderChannelNormal], nullptr);
        EXPECT_EQ(buffer.GetStride(), 24);

        // Asking for less keeps what the buffer holds.
        missing = 0;
        EXPECT_EQ(mesh->GetSharedVBO(kShaderChannelsVertex, missing), vbo);
        EXPECT_EQ(missing, 0u);
        EXPECT_EQ(buffer.GetStride(), 24);
    }
}
