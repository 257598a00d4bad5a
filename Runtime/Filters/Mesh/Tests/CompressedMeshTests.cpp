// The compressed mesh record: what each packed array holds, the skin's weights in 31sts, the
// uv1-only refusal, and records whose arrays disagree with the vertices.
#include "Runtime/Filters/Mesh/CompressedMesh.h"

#include "Runtime/BaseClasses/Tests/TestLogRecorder.h"
#include "Runtime/Filters/Mesh/Tests/MeshTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The tests pack a small quad with CompressMesh, then read the packed arrays directly or unpack
// them into a new mesh with DecompressMesh. The later ones alter a well-formed record between the
// two calls and expect a logged message, the affected array left out and the rest decoded. Where
// messages matter, a log recorder is created shortly before the call under test, so its counts do
// not include the set-up.
TEST(CompressedMesh, NormalsWithoutPositiveZStoreTheirSignsInNoBits)
{
    MeshHandle mesh = NewQuadMesh();
    const std::vector<Vector3f> normals = {{0, 0, -1}, {0.6f, 0, -0.8f}, {0, 0.6f, -0.8f}, {1, 0, 0}};
    mesh->SetNormals(normals.data(), 4);
    CompressedMesh record;
    CompressMesh(record, *mesh, 2);
    EXPECT_EQ(record.m_Vertices.m_NumItems, 12u);
    EXPECT_EQ(record.m_Vertices.m_BitSize, 20);
    EXPECT_EQ(record.m_Normals.m_NumItems, 8u);
    EXPECT_EQ(record.m_NormalSigns.m_NumItems, 4u);
    // With no positive z the four signs are all alike, so they take zero bits each: the item count
    // stays 4 while the data is empty.
    EXPECT_EQ(record.m_NormalSigns.m_BitSize, 0);
    EXPECT_TRUE(record.m_NormalSigns.m_Data.empty());
    EXPECT_EQ(record.m_Triangles.m_NumItems, 6u);
    EXPECT_EQ(record.m_UV.m_NumItems, 8u);
    EXPECT_EQ(record.m_BindPoses.m_NumItems, 0u);

    MeshHandle decoded = NewMesh();
    DecompressMesh(record, *decoded);
    ASSERT_EQ(decoded->GetNormals().size(), 4u);
    for (const Vector3f& n : decoded->GetNormals())
        EXPECT_LE(n.z, 0.0f);
    EXPECT_NEAR(decoded->GetNormals()[1].x, 0.6f, 0.005f);
    // Two numbers are stored per normal, so z is rebuilt from them and the sign: -sqrt(1 - 0.36) =
    // -0.8.
    EXPECT_NEAR(decoded->GetNormals()[1].z, -0.8f, 0.005f);
    EXPECT_TRUE(decoded->GetUV1().empty());
}

// The four vertices cover an even split, a full set of four bones, a single bone and a skin with
// no weight at all. Packing to whole 31sts must keep each vertex's total at 31, so that the
// decoded weights sum to 1.
TEST(CompressedMesh, WeightsAreStoredInThirtyFirstsThatTotalThirtyOne)
{
    MeshHandle mesh = NewQuadMesh();
    std::vector<BoneInfluence> skin = {
        {{0.5f, 0.5f, 0.0f, 0.0f}, {3, 5, 0, 0}},
        {{0.25f, 0.25f, 0.25f, 0.25f}, {1, 2, 3, 4}},
        {{1.0f, 0.0f, 0.0f, 0.0f}, {6, 0, 0, 0}},
        {{0.0f, 0.0f, 0.0f, 0.0f}, {2, 0, 0, 0}},
    };
    mesh->SetBoneWeights(skin.data(), skin.size());
    CompressedMesh record;
    CompressMesh(record, *mesh, 1);
    std::vector<uint32_t> weights(record.m_Weights.m_NumItems);
    std::vector<uint32_t> bones(record.m_BoneIndices.m_NumItems);
    ASSERT_TRUE(PackedBitVector::UnpackInts(record.m_Weights, weights.data()));
    ASSERT_TRUE(PackedBitVector::UnpackInts(record.m_BoneIndices, bones.data()));
    // Halves are 15.5 each and become 15 and 16. Quarters are 7.75 and become 7, 7, 7, with the
    // fourth left out because it is the remainder.
    EXPECT_EQ(weights, (std::vector<uint32_t>{15, 16, 7, 7, 7, 31, 31}));
    // Bone indices are kept even where the weight is implied, so the second vertex has four bones
    // against three weights: 8 indices, 7 weights.
    EXPECT_EQ(bones, (std::vector<uint32_t>{3, 5, 1, 2, 3, 4, 6, 2}));

    MeshHandle decoded = NewMesh();
    DecompressMesh(record, *decoded);
    const std::vector<BoneInfluence>& out = decoded->GetBoneWeights();
    ASSERT_EQ(out.size(), 4u);
    EXPECT_FLOAT_EQ(out[0].weight[1], 16.0f / 31.0f);
    EXPECT_EQ(out[0].weight[2], 0.0f);
    // The fourth weight is what the stored three leave: 31 - 21 = 10.
    EXPECT_FLOAT_EQ(out[1].weight[3], 10.0f / 31.0f);
    EXPECT_EQ(out[1].boneIndex[3], 4);
    EXPECT_EQ(out[2].weight[0], 1.0f);
    // A vertex without weights was stored as 31 on its first bone, so it comes back fully bound to
    // bone 2.
    EXPECT_EQ(out[3].weight[0], 1.0f);
    EXPECT_EQ(out[3].boneIndex[0], 2);
}

TEST(CompressedMesh, UV1WithoutUVIsDropped)
{
    MeshHandle mesh = NewQuadMesh();
    const std::vector<Vector2f> uv1(4, Vector2f(0.5f, 0.5f));
    mesh->SetUV1(uv1.data(), 4);
    // Clearing the first channel after the second is set leaves the mesh with uv1 alone.
    mesh->SetUV(nullptr, 0);
    TestLogRecorder log;
    CompressedMesh record;
    CompressMesh(record, *mesh, 3);
    ASSERT_EQ(log.GetMessages().size(), 1u);
    // The whole text is compared, so any change to the message must be made here too.
    EXPECT_EQ(log.GetMessages()[0], "Mesh compression doesn't work on Meshes wich only have a UV1 channel but no UV0 "
                                    "channel. UVs will be dropped.");
    EXPECT_EQ(record.m_UV.m_NumItems, 0u);
}

// Damage to one array must cost only that array: the normals and the skin are dropped, each with
// one message, while positions and uvs still arrive.
TEST(CompressedMesh, ArraysThatDisagreeWithTheVerticesAreLeftOut)
{
    MeshHandle mesh = NewQuadMesh();
    std::vector<BoneInfluence> skin(4, BoneInfluence{{0.25f, 0.25f, 0.25f, 0.25f}, {1, 2, 3, 4}});
    mesh->SetBoneWeights(skin.data(), skin.size());
    CompressedMesh record;
    CompressMesh(record, *mesh, 1);
    // Fewer normal signs than normals, and bone indices cut short.
    record.m_NormalSigns.m_NumItems = 2;
    // Four equal weights on each of four vertices need 16 bone indices, so three run out within
    // the first vertex.
    const std::vector<uint32_t> bones = {1, 2, 3};
    PackedBitVector::PackInts(record.m_BoneIndices, bones.data(), bones.size());

    TestLogRecorder log;
    MeshHandle decoded = NewMesh();
    DecompressMesh(record, *decoded);
    EXPECT_EQ(log.CountContaining("normals"), 1u);
    EXPECT_EQ(log.CountContaining("bone weights"), 1u);
    EXPECT_TRUE(decoded->GetNormals().empty());
    EXPECT_EQ(decoded->GetVertexCount(), 4u);
    EXPECT_EQ(decoded->GetUV().size(), 4u);
}

TEST(CompressedMesh, StatedCountsBeyondThePackedDataAreRefusedBeforeAnythingIsSized)
{
    MeshHandle mesh = NewQuadMesh();
    const std::vector<Vector3f> normals(4, Vector3f(0, 0, 1));
    mesh->SetNormals(normals.data(), 4);
    std::vector<BoneInfluence> skin(4, BoneInfluence{{0.5f, 0.5f, 0.0f, 0.0f}, {1, 2, 0, 0}});
    mesh->SetBoneWeights(skin.data(), skin.size());
    CompressedMesh good;
    CompressMesh(good, *mesh, 1);

    // Each case claims billions of items over the few bytes the quad packed, or, with no
    // bits per item, over no data at all.
    constexpr uint32_t kHuge = 0xFFFFFFF0u;
    struct Case
    {
        const char* what;
        // The lambdas capture nothing, as a plain function pointer requires; kHuge is usable in
        // them because it is a constant expression.
        void (*damage)(CompressedMesh&);
        size_t vertices;
        size_t indices;
    };
    const Case cases[] = {
        {"vertex", [](CompressedMesh& r) { r.m_Vertices.m_NumItems = kHuge; }, 0, 6},
        {"vertex", [](CompressedMesh& r) { r.m_Vertices.m_BitSize = 0, r.m_Vertices.m_NumItems = kHuge; }, 0, 6},
        {"index", [](CompressedMesh& r) { r.m_Triangles.m_NumItems = kHuge; }, 4, 0},
        {"index", [](CompressedMesh& r) { r.m_Triangles.m_BitSize = 0, r.m_Triangles.m_NumItems = kHuge; }, 4, 0},
        {"bind pose", [](CompressedMesh& r) { r.m_BindPoses.m_NumItems = kHuge, r.m_BindPoses.m_BitSize = 8; }, 4, 6},
        {"signs", [](CompressedMesh& r) { r.m_NormalSigns.m_NumItems = kHuge; }, 4, 6},
        {"bone weights", [](CompressedMesh& r) { r.m_Weights.m_NumItems = kHuge; }, 4, 6},
        {"bone indices", [](CompressedMesh& r) { r.m_BoneIndices.m_NumItems = kHuge; }, 4, 6},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.what);
        // Every case damages a fresh copy, so no damage carries over to the next.
        CompressedMesh record = good;
        test.damage(record);
        TestLogRecorder log;
        MeshHandle decoded = NewMesh();
        DecompressMesh(record, *decoded);
        EXPECT_EQ(log.CountContaining(std::string("Compressed mesh ") + test.what + " data is shorter"), 1u);
        EXPECT_EQ(decoded->GetVertexCount(), test.vertices);
        // The index buffer is measured in bytes, two for each index.
        EXPECT_EQ(decoded->GetIndexBuffer().size() / 2, test.indices);
    }
}
