// Skinning: hand-computed poses for one, two and four bones, the hand-scheduled routines
// against the portable loops, tangents without normals and the bounds output.
#include "Runtime/Filters/Deformation/SkinMesh.h"
#include "Runtime/Filters/Deformation/SkinningVFP.h"
#include "Runtime/Filters/Mesh/MeshTypes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace
{
Matrix4x4f Translation(float x, float y, float z)
{
    Matrix4x4f m;
    m.SetTranslateMatrix(Vector3f(x, y, z));
    return m;
}

// Turns counter-clockwise about z for column vectors, with Get taking the row first: RotationZ(90)
// sends (1, 0, 0) to (0, 1, 0). The expected poses below depend on this direction.
Matrix4x4f RotationZ(float degrees)
{
    const float r = degrees * 3.14159265358979f / 180.0f;
    Matrix4x4f m = Matrix4x4f::identity;
    m.Get(0, 0) = std::cos(r);
    m.Get(0, 1) = -std::sin(r);
    m.Get(1, 0) = std::sin(r);
    m.Get(1, 1) = std::cos(r);
    return m;
}

// Position, normal and one uv set: the 32-byte vertex.
struct Vertex32
{
    float position[3];
    float normal[3];
    // Integers rather than floats, so the tests compare the copied words bit for bit.
    uint32_t words[2];
};

// One vertex's pose with its answer worked out by hand. The source position isn't stored here: the
// test always uses (1, 2, 3), so each expectedPosition holds for that point only.
struct PoseCase
{
    const char* name;
    std::vector<Matrix4x4f> bones;
    // Either empty, which the test passes on as a null pointer, or one matrix for each entry of
    // bones.
    std::vector<Matrix4x4f> bindPoses;
    Matrix4x4f root;
    int bonesPerVertex;
    BoneInfluence influence;
    Vector3f sourceNormal;
    Vector3f expectedPosition;
    Vector3f expectedNormal;
};

// The influence array of the job's quality for one vertex, with the extra entry the one- and
// two-bone arrays carry.
std::vector<uint8_t> InfluencesFor(int bonesPerVertex, const BoneInfluence& influence)
{
    std::vector<uint8_t> bytes;
    auto append = [&bytes](const void* record, size_t size) {
        const uint8_t* p = static_cast<const uint8_t*>(record);
        bytes.insert(bytes.end(), p, p + size);
    };
    // Only the first index is kept for one bone. It is appended twice: once for the vertex and
    // once as the extra entry.
    if (bonesPerVertex == 1)
    {
        append(&influence.boneIndex[0], 4);
        append(&influence.boneIndex[0], 4);
    }
    else if (bonesPerVertex == 2)
    {
        BoneInfluence2 two;
        // Dropping the third and fourth weights leaves a sum other than one, so the first two are
        // scaled back up: 0.3 and 0.1 become 0.75 and 0.25. The two weights must not add up to
        // zero.
        const float scale = 1.0f / (influence.weight[0] + influence.weight[1]);
        two.weight[0] = influence.weight[0] * scale;
        two.weight[1] = influence.weight[1] * scale;
        two.boneIndex[0] = influence.boneIndex[0];
        two.boneIndex[1] = influence.boneIndex[1];
        append(&two, sizeof(two));
        append(&two, sizeof(two));
    }
    else
        append(&influence, sizeof(influence));
    return bytes;
}

// Reads three consecutive floats from actual, so a four-float tangent can be passed too; its last
// component needs a check of its own.
void ExpectNear(const float* actual, const Vector3f& expected, const char* what)
{
    EXPECT_NEAR(actual[0], expected.x, 1e-5f) << what;
    EXPECT_NEAR(actual[1], expected.y, 1e-5f) << what;
    EXPECT_NEAR(actual[2], expected.z, 1e-5f) << what;
}

TEST(SkinMesh, BlendsBonesIntoHandComputedPoses)
{
    const Matrix4x4f id = Matrix4x4f::identity;
    // Worked from (1, 2, 3). Bind pose first, then bone, then root: x - 1 gives (0, 2, 3), the
    // quarter turn (-2, 0, 3), the root (-2, 0, 13). Weights 0.75 and 0.25 give x = 0.75 * 5 +
    // 0.25 * 1 = 4. Rotations of 60 and -60 degrees cancel their sines and leave cos 60 = 0.5, so
    // the normal comes out half as long and is expected not to be renormalised. Four equal weights
    // average the translations to (1, 2, -1). In the last case the bone at 100 must add nothing,
    // as its weights are zero.
    const std::vector<PoseCase> cases = {
        {"one bone", {Translation(4, 0, 0)}, {}, id, 1, {{1, 0, 0, 0}, {0, 0, 0, 0}}, {0, 1, 0}, {5, 2, 3}, {0, 1, 0}},
        {"root x bone x bind pose",
         {id, RotationZ(90)},
         {id, Translation(-1, 0, 0)},
         Translation(0, 0, 10),
         1,
         {{1, 0, 0, 0}, {1, 0, 0, 0}},
         {0, 1, 0},
         {-2, 0, 13},
         {-1, 0, 0}},
        {"two bones 0.75 / 0.25",
         {Translation(4, 0, 0), id},
         {},
         id,
         2,
         {{0.75f, 0.25f, 0, 0}, {0, 1, 0, 0}},
         {0, 1, 0},
         {4, 2, 3},
         {0, 1, 0}},
        {"two weights rescaled to sum to one",
         {Translation(4, 0, 0), id},
         {},
         id,
         2,
         {{0.3f, 0.1f, 0.6f, 0}, {0, 1, 1, 0}},
         {0, 1, 0},
         {4, 2, 3},
         {0, 1, 0}},
        {"opposite rotations shorten the normal",
         {RotationZ(60), RotationZ(-60)},
         {},
         id,
         2,
         {{0.5f, 0.5f, 0, 0}, {0, 1, 0, 0}},
         {1, 0, 0},
         {0.5f, 1.0f, 3},
         {0.5f, 0, 0}},
        {"four bones, all terms",
         {Translation(4, 0, 0), id, Translation(0, 8, 0), Translation(0, 0, -4)},
         {},
         id,
         4,
         {{0.25f, 0.25f, 0.25f, 0.25f}, {0, 1, 2, 3}},
         {0, 1, 0},
         {2, 4, 2},
         {0, 1, 0}},
        {"four bones with zero weights",
         {Translation(4, 0, 0), Translation(100, 100, 100)},
         {},
         id,
         4,
         {{1, 0, 0, 0}, {0, 1, 1, 1}},
         {0, 1, 0},
         {5, 2, 3},
         {0, 1, 0}},
    };
    for (const PoseCase& c : cases)
    {
        // Both entry points must give the same hand-computed pose, so a mistake shared by the
        // routines and the portable loops shows up here, where comparing one with the other would
        // miss it.
        for (bool portable : {false, true})
        {
            Vertex32 source{
                {1, 2, 3}, {c.sourceNormal.x, c.sourceNormal.y, c.sourceNormal.z}, {0xdeadbeef, 0x3f800001}};
            Vertex32 destination{};
            // info keeps only a pointer into this vector, so it has to live until the skinning
            // call has returned.
            const std::vector<uint8_t> influences = InfluencesFor(c.bonesPerVertex, c.influence);

            SkinMeshInfo info;
            info.rootMatrix = c.root;
            info.boneMatrices = c.bones.data();
            info.bindPoses = c.bindPoses.empty() ? nullptr : c.bindPoses.data();
            info.bonesPerVertex = c.bonesPerVertex;
            info.influences = influences.data();
            info.boneCount = static_cast<int32_t>(c.bones.size());
            info.source = &source;
            info.destination = &destination;
            info.sourceStride = info.destinationStride = 32;
            // The 32-byte layout: position at 0, normal at 12, the two copied words at 24.
            info.copyOffset = 24;
            info.copyBytes = 8;
            info.normalOffset = 12;
            info.skinNormals = true;
            info.vertexCount = 1;
            portable ? SkinMeshPortable(info) : SkinMesh(info);

            SCOPED_TRACE(std::string(c.name) + (portable ? " (portable)" : " (routine)"));
            ExpectNear(destination.position, c.expectedPosition, "position");
            ExpectNear(destination.normal, c.expectedNormal, "normal");
            EXPECT_EQ(destination.words[0], 0xdeadbeefu);
            EXPECT_EQ(destination.words[1], 0x3f800001u);
        }
    }
}

// A random job in one of the layouts the routines handle, skinned once through the wrapper and
// once through the portable loop into guarded buffers.
struct RoutineCase
{
    const char* name;
    int bonesPerVertex;
    bool normals;
    int copyWords;
    // Called directly instead of through SkinMesh, so the test sees the return value and knows
    // that a routine really ran.
    int (*wrapper)(const SkinMeshInfo&, int);
};

TEST(SkinMesh, RoutinesMatchPortableLoops)
{
    const RoutineCase cases[] = {
        {"1 bone", 1, true, 2, SkinVertices1BoneVFP},
        {"2 bones", 2, true, 2, SkinVertices2BonesVFP},
        {"2 bones copy 4", 2, true, 4, SkinVertices2BonesVFP},
        {"2 bones no normals", 2, false, 2, SkinVertices2BonesNoNormalsVFP},
        {"2 bones no normals copy 4", 2, false, 4, SkinVertices2BonesNoNormalsVFP},
        {"4 bones", 4, true, 2, SkinVertices4BonesVFP},
        {"4 bones copy 4", 4, true, 4, SkinVertices4BonesVFP},
    };
    const int kBones = 5;
    const int kGuardBytes = 64;
    // The fixed seed gives the same matrices, vertices and influences on each run, so a failure
    // can be reproduced.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> value(-2.0f, 2.0f);
    std::uniform_int_distribution<int32_t> bone(0, kBones - 1);
    std::vector<Matrix4x4f> bones(kBones);
    for (Matrix4x4f& m : bones)
    {
        // Only the top three rows are random; the last stays (0, 0, 0, 1), so the matrices are
        // affine. They also scale and shear, which makes a swapped row or column visible.
        m = Matrix4x4f::identity;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c)
                m.Get(r, c) = value(random);
    }

    for (const RoutineCase& c : cases)
    {
        // Zero checks the empty job, one and two the shortest runs, and the odd counts 7 and 33
        // the end of a longer loop.
        for (int vertexCount : {0, 1, 2, 7, 33})
        {
            SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(vertexCount) + " vertices");
            // Gives 32 or 40 bytes with normals and 20 or 28 without, the vertex sizes the
            // routines are written for.
            const int stride = (c.normals ? 24 : 12) + c.copyWords * 4;
            std::vector<float> source(static_cast<size_t>(vertexCount) * stride / 4);
            for (float& f : source)
                f = value(random);
            std::vector<uint8_t> influences;
            // Runs one step past the last vertex to produce the extra entry of the one- and
            // two-bone arrays.
            for (int v = 0; v <= vertexCount; ++v)
            {
                BoneInfluence four{{value(random), value(random), value(random), value(random)},
                                   {bone(random), bone(random), bone(random), bone(random)}};
                // InfluencesFor divides by the sum of these two weights. Making both non-negative
                // and the first at least 0.1 keeps that sum away from zero; otherwise the scaled
                // weights could grow until rounding alone exceeded the tolerance.
                four.weight[0] = std::fabs(four.weight[0]) + 0.1f;
                four.weight[1] = std::fabs(four.weight[1]);
                const std::vector<uint8_t> record = InfluencesFor(c.bonesPerVertex, four);
                // One record per vertex plus the extra entry; the four-bone array has none.
                const size_t recordSize = c.bonesPerVertex == 1 ? 4 : (c.bonesPerVertex == 2 ? 16 : 32);
                // For one and two bones the record already holds its entry twice, so only the
                // first recordSize bytes are taken, 4 of 8 or 16 of 32. The four-bone array stops
                // at the last vertex.
                if (v < vertexCount || c.bonesPerVertex != 4)
                    influences.insert(influences.end(), record.begin(), record.begin() + recordSize);
            }

            SkinMeshInfo info;
            info.rootMatrix = Matrix4x4f::identity;
            info.boneMatrices = bones.data();
            info.bonesPerVertex = c.bonesPerVertex;
            info.influences = influences.data();
            info.boneCount = kBones;
            info.source = source.data();
            info.sourceStride = info.destinationStride = stride;
            info.copyOffset = c.normals ? 24 : 12;
            info.copyBytes = c.copyWords * 4;
            info.normalOffset = 12;
            info.skinNormals = c.normals;
            info.vertexCount = vertexCount;

            const size_t bytes = static_cast<size_t>(vertexCount) * stride + kGuardBytes;
            // Both buffers end in 64 guard bytes of the fill value, which are checked after the
            // vertices. With no vertices the guard is the whole buffer.
            std::vector<uint8_t> fast(bytes, 0xcd);
            std::vector<uint8_t> portable(bytes, 0xcd);
            // The wrapper gets finished skinning matrices. The portable run gets null and works
            // from rootMatrix and boneMatrices; as the root is the identity, both use the same
            // matrices.
            info.skinningMatrices = bones.data();
            info.destination = fast.data();
            // An empty job is expected to be declined with 0, leaving the caller to run the
            // portable loop.
            EXPECT_EQ(c.wrapper(info, c.copyWords), vertexCount > 0 ? 1 : 0);
            info.skinningMatrices = nullptr;
            info.destination = portable.data();
            SkinMeshPortable(info);

            for (int v = 0; v < vertexCount; ++v)
            {
                const uint8_t* a = fast.data() + v * stride;
                const uint8_t* b = portable.data() + v * stride;
                // Skinned floats are compared with a tolerance, since the two versions may round
                // differently; the copied words after them must match exactly.
                const int floats = c.normals ? 6 : 3;
                for (int i = 0; i < floats; ++i)
                {
                    float fa, fb;
                    std::memcpy(&fa, a + 4 * i, 4);
                    std::memcpy(&fb, b + 4 * i, 4);
                    EXPECT_NEAR(fa, fb, 1e-4f) << "vertex " << v << " float " << i;
                }
                EXPECT_EQ(std::memcmp(a + floats * 4, b + floats * 4, c.copyWords * 4), 0) << "vertex " << v;
            }
            for (size_t i = bytes - kGuardBytes; i < bytes; ++i)
            {
                // ASSERT rather than EXPECT, so one overrun ends the test instead of reporting
                // each damaged guard byte.
                ASSERT_EQ(fast[i], 0xcd) << "routine wrote past the last vertex";
                ASSERT_EQ(portable[i], 0xcd) << "portable loop wrote past the last vertex";
            }
        }
    }
}

TEST(SkinMesh, WrappersRefuseLayoutsTheyDoNotCover)
{
    Matrix4x4f matrix = Matrix4x4f::identity;
    int32_t bones[3] = {};
    float vertex[10] = {};
    float out[10] = {};
    SkinMeshInfo info;
    info.skinningMatrices = &matrix;
    info.boneCount = 1;
    info.influences = bones;
    info.source = vertex;
    info.destination = out;
    info.sourceStride = info.destinationStride = 40;
    info.copyOffset = 24;
    info.copyBytes = 16;
    info.vertexCount = 1;
    // The one-bone routine handles only the 32-byte vertex with two copied words, so a 40-byte
    // vertex with four is refused.
    EXPECT_EQ(SkinVertices1BoneVFP(info, 4), 0);
    // With normals, two bones have routines for two and four copied words but none for three.
    EXPECT_EQ(SkinVertices2BonesVFP(info, 3), 0);
    EXPECT_EQ(SkinVertices4BonesNoNormalsVFP(info, 2), 0);
    // The routines use one layout for source and destination, so differing strides must be refused
    // even when copyWords fits.
    info.destinationStride = 32;
    EXPECT_EQ(SkinVertices2BonesVFP(info, 4), 0);
}

// Position, uv, tangent: the tangent skinned without normals, the uv copied between them.
struct VertexWithTangent
{
    float position[3];
    float uv[2];
    float tangent[4];
};

TEST(SkinMesh, TangentsWithoutNormalsAndBounds)
{
    // The translation applies first, then the turn: (1, 0, 0) goes to (2, 0, 0) and then (0, 2,
    // 0). The tangent (1, 0, 0) is only turned, to (0, 1, 0).
    const std::vector<Matrix4x4f> bones = {RotationZ(90) * Translation(1, 0, 0)};
    const int32_t influences[3] = {0, 0, 0};
    const VertexWithTangent source[2] = {{{1, 0, 0}, {0.25f, 0.5f}, {1, 0, 0, -1}},
                                         {{1, 2, -3}, {0.75f, 1.0f}, {0, 0, 1, 1}}};
    VertexWithTangent destination[2] = {};
    // Starts far from the expected box, so leftover values or a box merely grown from the old one
    // would fail the checks.
    AABB bounds(Vector3f(9, 9, 9), Vector3f(9, 9, 9));

    SkinMeshInfo info;
    info.rootMatrix = Matrix4x4f::identity;
    info.boneMatrices = bones.data();
    info.bonesPerVertex = 1;
    info.influences = influences;
    info.boneCount = 1;
    info.source = source;
    info.destination = destination;
    info.sourceStride = info.destinationStride = sizeof(VertexWithTangent);
    info.copyOffset = 12;
    info.copyBytes = 8;
    info.tangentOffset = 20;
    info.skinTangents = true;
    info.boundsOutput = &bounds;

    info.vertexCount = 1;
    SkinMesh(info);
    ExpectNear(destination[0].position, Vector3f(0, 2, 0), "position");
    ExpectNear(destination[0].tangent, Vector3f(0, 1, 0), "tangent");
    // The fourth tangent component must pass through unchanged, not be transformed with the other
    // three.
    EXPECT_EQ(destination[0].tangent[3], -1.0f);
    EXPECT_EQ(destination[0].uv[0], 0.25f);
    EXPECT_EQ(destination[0].uv[1], 0.5f);
    EXPECT_NEAR(bounds.GetCenter().y, 2.0f, 1e-6f);
    EXPECT_EQ(bounds.GetExtent(), Vector3f(0, 0, 0));

    // The vertices land on (0, 2, 0) and (-2, 2, -3), so the centre is (-1, 2, -1.5) and the
    // extent, half the size, is (1, 0, 1.5).
    info.vertexCount = 2;
    SkinMesh(info);
    ExpectNear(destination[1].position, Vector3f(-2, 2, -3), "second position");
    ExpectNear(bounds.GetCenter().GetPtr(), Vector3f(-1, 2, -1.5f), "centre");
    ExpectNear(bounds.GetExtent().GetPtr(), Vector3f(1, 0, 1.5f), "extent");

    // No vertices: an empty box rather than infinite corners.
    info.vertexCount = 0;
    SkinMesh(info);
    EXPECT_EQ(bounds, AABB::zero);
}

TEST(SkinMesh, UnknownBonesPerVertexDoesNothing)
{
    const Matrix4x4f bone = Translation(1, 1, 1);
    const BoneInfluence influence{{1, 0, 0, 0}, {0, 0, 0, 0}};
    const float source[3] = {1, 2, 3};
    // Seven differs from the source x of 1 and from the skinned x of 2, so either a plain copy or
    // a skinned result would be noticed.
    float destination[3] = {7, 7, 7};
    SkinMeshInfo info;
    info.rootMatrix = Matrix4x4f::identity;
    info.boneMatrices = &bone;
    // Only 1, 2 and 4 have an influence format; with 3 the call must return without writing to the
    // destination.
    info.bonesPerVertex = 3;
    info.influences = &influence;
    info.boneCount = 1;
    info.source = source;
    info.destination = destination;
    info.sourceStride = info.destinationStride = 12;
    info.vertexCount = 1;
    SkinMesh(info);
    EXPECT_EQ(destination[0], 7.0f);
}
} // namespace
