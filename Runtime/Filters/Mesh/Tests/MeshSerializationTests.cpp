// The mesh's serialized form: its type tree, the byte layout of the raw fields, round trips
// through the binary transfer, and the quantised form at compression levels 1 to 3.
#include "Runtime/Filters/Mesh/LodMesh.h"

#include "Runtime/BaseClasses/Tests/TestLogRecorder.h"
#include "Runtime/Filters/Mesh/Tests/MeshTestSupport.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// Serializes the mesh through the same transfer the tests later read back with, using flags 0 on
// both sides. The returned bytes are what the offset checks and the rewrite comparison below work
// on.
std::vector<uint8_t> Write(Mesh& mesh)
{
    std::vector<uint8_t> bytes;
    WriteObjectToBuffer(mesh, bytes, 0);
    return bytes;
}

// Reads four bytes in host byte order. The copy through memcpy allows offsets that are not aligned
// for an int; the caller must keep offset + 4 within the buffer.
int32_t IntAt(const std::vector<uint8_t>& bytes, size_t offset)
{
    int32_t value = 0;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

// Collects the names of the direct children only, in tree order, so comparing the result with a
// list catches a reordered, missing or added field alike.
std::vector<std::string> ChildNames(const TypeTree& node)
{
    std::vector<std::string> names;
    for (const TypeTree& child : node.m_Children)
        names.push_back(child.m_Name);
    return names;
}

// A skinned mesh with every channel, a list and a strip submesh and collision data.
MeshHandle NewFullMesh()
{
    // This variant of the quad has five vertices, which is why each per-vertex array below holds
    // five entries.
    MeshHandle mesh = NewQuadMesh(true);
    mesh->SetName("Full");
    const std::vector<Vector2f> uv1 = {{0.1f, 0.2f}, {0.3f, 0.4f}, {0.5f, 0.6f}, {0.7f, 0.8f}, {0.9f, 1.0f}};
    mesh->SetUV1(uv1.data(), uv1.size());
    const std::vector<ColorRGBA32> colors(5, ColorRGBA32(1, 2, 3, 4));
    mesh->SetColors(colors.data(), colors.size());
    // Every tangent has unit length in xyz (0.36 + 0.64 = 1), and between them they cover both
    // signs of z and of w. A lost or swapped sign therefore shows up after the quantised round
    // trip.
    std::vector<Vector4f> tangents(5, Vector4f(0.6f, 0.0f, -0.8f, -1.0f));
    tangents[1] = Vector4f(0.0f, 0.6f, 0.8f, 1.0f);
    mesh->SetTangents(tangents.data(), tangents.size());
    std::vector<Vector3f> normals(5, Vector3f(0.0f, 0.6f, -0.8f));
    // Also unit length (0.2304 + 0.36 + 0.4096 = 1), but with a positive z where the other normals
    // have a negative one, so the stored signs have to differ between vertices.
    normals[2] = Vector3f(0.48f, 0.6f, 0.64f);
    mesh->SetNormals(normals.data(), normals.size());
    std::vector<BoneInfluence> skin(5);
    // Each vertex is split evenly between bones i and 4 - i, so vertex 0 gets bones 0 and 4. The
    // index 4 is checked again after the compressed round trip.
    for (int i = 0; i < 5; ++i)
    {
        skin[i].weight[0] = 0.5f;
        skin[i].weight[1] = 0.5f;
        skin[i].boneIndex[0] = i;
        skin[i].boneIndex[1] = 4 - i;
    }
    // One vertex uses all four influences, with equal weights whose quantised form does not divide
    // evenly.
    skin[3] = BoneInfluence{{0.25f, 0.25f, 0.25f, 0.25f}, {1, 2, 3, 0}};
    mesh->SetBoneWeights(skin.data(), skin.size());
    // All sixteen entries differ, running from 1 to 16 row by row, so a transposed or shifted
    // matrix cannot compare equal.
    Matrix4x4f pose;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            pose.Get(r, c) = float(1 + 4 * r + c);
    const Matrix4x4f poses[] = {pose, Matrix4x4f::identity};
    mesh->SetBindposes(poses, 2);
    mesh->SetSubMeshCount(2);
    // The strip's windows are (1, 4, 3), (4, 3, 3) and (3, 3, 2). The last two repeat an index and
    // are degenerate, which leaves the triangle count of 1 that the round trip expects.
    const uint32_t strip[] = {1, 4, 3, 3, 2};
    mesh->SetTriangles(strip, 5, 1, true);
    mesh->SetMeshUsageFlags(kMeshUsageSharedTriangles);
    return mesh;
}
} // namespace

TEST(MeshSerialization, TheTypeTreeNamesEveryFieldInFileOrder)
{
    MeshHandle mesh = NewMesh();
    TypeTree tree;
    GenerateTypeTreeOfObject(*mesh, tree);
    EXPECT_EQ(tree.m_Type, "Mesh");
    EXPECT_EQ(tree.m_Version, 5);
    // The order matters as much as the names: the raw byte offsets used in the later tests follow
    // from it.
    EXPECT_EQ(ChildNames(tree),
              (std::vector<std::string>{"m_Name", "m_Use16BitIndices", "m_SubMeshes", "m_MeshCompression",
                                        "m_IndexBuffer", "m_Vertices", "m_Skin", "m_BindPose", "m_UV", "m_UV1",
                                        "m_Tangents", "m_Normals", "m_CompressedMesh", "m_LocalAABB", "m_Colors",
                                        "m_CollisionTriangles", "m_CollisionVertexCount", "m_MeshUsageFlags"}));

    struct Field
    {
        const char* path;
        const char* type;
    };
    // A sample of paths through the nested types. "Array.data" stands for the element type of an
    // array, so the tree can be searched this way even though the mesh is empty.
    const Field fields[] = {
        {"m_Use16BitIndices", "int"},
        {"m_SubMeshes.Array.data", "SubMesh"},
        {"m_SubMeshes.Array.data.firstByte", "UInt32"},
        {"m_SubMeshes.Array.data.vertexCount", "UInt32"},
        {"m_SubMeshes.Array.data.localAABB.m_Extent", "Vector3f"},
        {"m_MeshCompression", "UInt8"},
        {"m_IndexBuffer.Array.data", "UInt8"},
        {"m_Skin.Array.data.weight[3]", "float"},
        {"m_Skin.Array.data.boneIndex[0]", "int"},
        {"m_BindPose.Array.data.e01", "float"},
        {"m_UV1.Array.data", "Vector2f"},
        {"m_Tangents.Array.data", "Vector4f"},
        {"m_CompressedMesh", "CompressedMesh"},
        {"m_CompressedMesh.m_Vertices", "PackedBitVector"},
        {"m_CompressedMesh.m_Vertices.m_NumItems", "UInt32"},
        {"m_CompressedMesh.m_UV.m_Range", "float"},
        {"m_CompressedMesh.m_NormalSigns.m_BitSize", "UInt8"},
        {"m_CompressedMesh.m_Triangles.m_Data.Array.data", "UInt8"},
        {"m_LocalAABB", "AABB"},
        {"m_Colors.Array.data", "ColorRGBA"},
        {"m_Colors.Array.data.rgba", "UInt32"},
        {"m_CollisionTriangles.Array.data", "UInt32"},
        {"m_CollisionVertexCount", "int"},
        {"m_MeshUsageFlags", "int"},
    };
    for (const Field& field : fields)
    {
        const TypeTree* node = TypeTree::FindByPath(tree, field.path);
        // An assertion rather than an expectation, because the next line dereferences the node.
        ASSERT_NE(node, nullptr) << field.path;
        EXPECT_EQ(node->m_Type, field.type) << field.path;
    }
    EXPECT_EQ(ChildNames(*TypeTree::FindByPath(tree, "m_CompressedMesh")),
              (std::vector<std::string>{"m_Vertices", "m_UV", "m_BindPoses", "m_Normals", "m_Tangents", "m_Weights",
                                        "m_NormalSigns", "m_TangentSigns", "m_BoneIndices", "m_Triangles"}));
    // A packed vector of floats carries a range and a start to map its integers back to floats;
    // the integer one checked next, m_Weights, has neither.
    EXPECT_EQ(ChildNames(*TypeTree::FindByPath(tree, "m_CompressedMesh.m_UV")),
              (std::vector<std::string>{"m_NumItems", "m_Range", "m_Start", "m_Data", "m_BitSize"}));
    EXPECT_EQ(ChildNames(*TypeTree::FindByPath(tree, "m_CompressedMesh.m_Weights")),
              (std::vector<std::string>{"m_NumItems", "m_Data", "m_BitSize"}));
    EXPECT_EQ(TypeTree::FindByPath(tree, "m_Colors.Array.data")->m_Version, 2);

    // Of the fields sampled here, the compression level is the one with the lowest meta flag bit
    // clear.
    EXPECT_EQ(TypeTree::FindByPath(tree, "m_MeshCompression")->m_MetaFlag & 1u, 0u);
    for (const char* path : {"m_Use16BitIndices", "m_Vertices", "m_CompressedMesh", "m_MeshUsageFlags"})
        EXPECT_EQ(TypeTree::FindByPath(tree, path)->m_MetaFlag & 1u, 1u) << path;
    // Alignment follows the compression level and comes before the compressed record.
    EXPECT_NE(TypeTree::FindByPath(tree, "m_MeshCompression")->m_MetaFlag & kMetaFlagAlignBytes, 0u);
    EXPECT_NE(TypeTree::FindByPath(tree, "m_Normals")->m_MetaFlag & kMetaFlagAlignBytes, 0u);
}

TEST(MeshSerialization, RawFieldsAreLaidOutWithTheirAlignment)
{
    MeshHandle mesh = NewQuadMesh();
    mesh->SetName("Q");
    // Three 16-bit indices take 6 bytes, which is not a multiple of four, so the padding after the
    // index buffer becomes visible.
    const uint32_t triangle[] = {0, 1, 2};
    mesh->SetTriangles(triangle, 3, 0, false);
    Matrix4x4f pose;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            pose.Get(r, c) = float(1 + 4 * r + c);
    mesh->SetBindposes(&pose, 1);
    const std::vector<uint8_t> bytes = Write(*mesh);

    // Name (4 + 1 + 3 padding), the index width, one submesh of 48 bytes, the level and padding.
    EXPECT_EQ(IntAt(bytes, 0), 1);
    EXPECT_EQ(IntAt(bytes, 8), 1);
    EXPECT_EQ(IntAt(bytes, 12), 1);
    // The index count is the submesh's second field, four bytes after its start.
    EXPECT_EQ(IntAt(bytes, 16 + 4), 3);
    EXPECT_EQ(bytes[64], 0);
    // 6 index bytes, then 2 zero bytes before the vertex count.
    EXPECT_EQ(IntAt(bytes, 68), 6);
    EXPECT_EQ(bytes[78], 0);
    EXPECT_EQ(bytes[79], 0);
    EXPECT_EQ(IntAt(bytes, 80), 4);

    // The bind pose is stored row by row.
    const size_t poseCount = 84 + 4 * 12 + 4;
    // The vertices start at 84 and take 4 * 12 = 48 bytes, then comes the 4-byte count of the
    // empty skin array, so the bind pose count sits at 136 and the matrix at 140.
    ASSERT_EQ(IntAt(bytes, poseCount), 1);
    float stored[16];
    std::memcpy(stored, bytes.data() + poseCount + 4, sizeof(stored));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(stored[i], float(i + 1));
}

TEST(MeshSerialization, AnUncompressedMeshRoundTripsBitForBit)
{
    MeshHandle source = NewFullMesh();
    // Six different numbers, so that exchanged components of the box would be noticed.
    source->SetBounds(AABB(Vector3f(1, 2, 3), Vector3f(4, 5, 6)));
    const std::vector<uint8_t> bytes = Write(*source);

    MeshHandle copy = NewMesh();
    ReadObjectFromBuffer(*copy, bytes, 0);
    // Writing the copy again compares every stored field at once, including those that have no
    // check of their own below.
    EXPECT_EQ(Write(*copy), bytes);
    EXPECT_STREQ(copy->GetName(), "Full");
    EXPECT_EQ(copy->GetIndexBuffer(), source->GetIndexBuffer());
    ASSERT_EQ(copy->GetSubMeshCount(), 2u);
    EXPECT_EQ(copy->GetSubMesh(1).isTriStrip, 2u);
    EXPECT_EQ(copy->GetSubMesh(1).triangleCount, 1u);
    EXPECT_EQ(copy->GetCollisionTriangles(), source->GetCollisionTriangles());
    EXPECT_EQ(copy->GetCollisionVertexCount(), 5);
    EXPECT_EQ(copy->GetMeshUsageFlags(), kMeshUsageSharedTriangles);
    EXPECT_EQ(copy->GetBounds(), source->GetBounds());
    EXPECT_EQ(copy->GetBindposes()[0].Get(0, 1), 2.0f);
    EXPECT_EQ(copy->GetColors()[4].rgba, ColorRGBA32(1, 2, 3, 4).rgba);
    // What is read stays as stored: the dirty flags of a new mesh stay up.
    EXPECT_TRUE(copy->AreVerticesDirty());
}

TEST(MeshSerialization, CompressedMeshesRoundTripWithinTheQuantisation)
{
    for (uint8_t level : {1, 2, 3})
    {
        SCOPED_TRACE(int(level));
        MeshHandle source = NewFullMesh();
        source->SetMeshCompression(level);
        const std::vector<uint8_t> bytes = Write(*source);
        // The raw index buffer is stored empty.
        EXPECT_EQ(IntAt(bytes, 8 + 4 + 4 + 2 * 48 + 4), 0);

        MeshHandle copy = NewMesh();
        ReadObjectFromBuffer(*copy, bytes, 0);
        EXPECT_EQ(copy->GetMeshCompression(), level);
        // Indices have to come back exactly, even though the raw buffer was stored empty; only the
        // float channels are allowed a tolerance.
        EXPECT_EQ(copy->GetIndexBuffer(), source->GetIndexBuffer());
        ASSERT_EQ(copy->GetVertexCount(), 5u);
        for (size_t i = 0; i < 5; ++i)
        {
            for (int axis = 0; axis < 3; ++axis)
                EXPECT_NEAR(copy->GetVertices()[i][axis], source->GetVertices()[i][axis], 1e-5f);
            EXPECT_NEAR(copy->GetUV()[i].x, source->GetUV()[i].x, 1e-4f);
            // The compressed record has no entry named for the second UV set, so it is checked
            // separately from the first.
            EXPECT_NEAR(copy->GetUV1()[i].y, source->GetUV1()[i].y, 1e-4f);
            for (int axis = 0; axis < 3; ++axis)
                EXPECT_NEAR(copy->GetNormals()[i][axis], source->GetNormals()[i][axis], 0.02f) << i;
            EXPECT_NEAR(copy->GetTangents()[i].z, source->GetTangents()[i].z, 0.02f) << i;
            // The tangent's w is 1 or -1 and must survive exactly, unlike its other components.
            EXPECT_EQ(copy->GetTangents()[i].w, source->GetTangents()[i].w);
        }
        // Bind poses are never quantised.
        EXPECT_EQ(std::memcmp(copy->GetBindposes().data(), source->GetBindposes().data(), 2 * sizeof(Matrix4x4f)), 0);
        const BoneInfluence& half = copy->GetBoneWeights()[0];
        // Weights are stored in steps of 1/31. Half of 31 is 15.5, which is cut to 15, and the
        // second weight takes the remaining 16 so that the sum stays 31.
        EXPECT_FLOAT_EQ(half.weight[0], 15.0f / 31.0f);
        EXPECT_FLOAT_EQ(half.weight[1], 16.0f / 31.0f);
        EXPECT_EQ(half.boneIndex[1], 4);
        const BoneInfluence& quarters = copy->GetBoneWeights()[3];
        // A quarter of 31 is 7.75, cut to 7 for the first three weights; the last one gets 31 - 21
        // = 10.
        EXPECT_FLOAT_EQ(quarters.weight[2], 7.0f / 31.0f);
        EXPECT_FLOAT_EQ(quarters.weight[3], 10.0f / 31.0f);
        EXPECT_EQ(quarters.boneIndex[2], 3);
        EXPECT_EQ(copy->GetColors().size(), 5u);
        EXPECT_EQ(copy->GetSubMesh(1).isTriStrip, 2u);
    }
}

TEST(MeshSerialization, StoredIndicesOutsideTheBufferOrVerticesAreDropped)
{
    MeshHandle source = NewQuadMesh();
    source->SetName("Q");
    const uint32_t triangle[] = {0, 1, 2};
    source->SetTriangles(triangle, 3, 0, false);
    const std::vector<uint8_t> bytes = Write(*source);

    struct Case
    {
        const char* name;
        size_t offset;
        uint8_t value;
    };
    // The submesh's index count (offset 20) and the second index (offset 74).
    const Case cases[] = {{"submesh past the buffer", 20, 4}, {"index past the vertices", 74, 9}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case damages a fresh copy, so exactly one byte differs from the valid data.
        std::vector<uint8_t> corrupt = bytes;
        corrupt[c.offset] = c.value;
        // The recorder has to exist before the read, since the message is logged during it.
        TestLogRecorder log;
        MeshHandle copy = NewMesh();
        ReadObjectFromBuffer(*copy, corrupt, 0);
        EXPECT_EQ(log.CountContaining("Mesh 'Q': its submeshes or indices lie outside"), 1u);
        EXPECT_TRUE(copy->GetIndexBuffer().empty());
        // The submesh entry survives with no indices, and the vertices are kept as well; only the
        // index data is dropped. Asking for the submesh's triangles then yields an empty list.
        ASSERT_EQ(copy->GetSubMeshCount(), 1u);
        EXPECT_EQ(copy->GetSubMesh(0).indexCount, 0u);
        EXPECT_EQ(copy->GetVertexCount(), 4u);
        std::vector<uint32_t> triangles;
        copy->GetTriangles(triangles, 0);
        EXPECT_TRUE(triangles.empty());
    }
}
