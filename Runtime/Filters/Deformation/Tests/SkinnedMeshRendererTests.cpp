// The skinned mesh renderer: the bones' pose in its vertex buffer and bounds, normals skinned
// or kept, the bind-pose count check, a deleted mesh, the skin list and the stored fields.
#include "Runtime/BaseClasses/Tests/FieldListTestSupport.h"
#include "Runtime/BaseClasses/Tests/TestLogRecorder.h"
#include "Runtime/Filters/Deformation/SkinnedMeshFilter.h"
#include "Runtime/Filters/Mesh/Tests/MeshTestSupport.h"
#include "Runtime/Filters/Particles/Tests/RenderersTestFixture.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Quaternion.h"

#include <cmath>

namespace
{
constexpr uint32_t kPositionsAndNormals = kShaderChannelsVertex | kShaderChannelsNormal;
const char* const kBindPoseError = "Number of bind poses doesn't match number of bones in skinned mesh.";

void ExpectNear(const Vector3f& actual, const Vector3f& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

class SkinnedMeshRendererTest : public RenderersTest
{
protected:
    void SetUp() override
    {
        RenderersTest::SetUp();
        if (!hasDevice)
            GTEST_SKIP() << "no headless OpenGL ES context";
        // The unit quad: its bottom edge follows bone 0, its top edge bone 1.
        mesh = NewQuadMesh();
        BoneInfluence influences[4];
        for (int i = 0; i < 4; ++i)
        {
            influences[i].weight[0] = 1.0f;
            influences[i].boneIndex[0] = i < 2 ? 0 : 1;
        }
        mesh->SetBoneWeights(influences, 4);
        const Matrix4x4f bindPoses[2] = {Matrix4x4f::identity, Matrix4x4f::identity};
        mesh->SetBindposes(bindPoses, 2);
        bones[0] = &NewObject({});
        bones[1] = &NewObject({});
        object = &NewObject({"SkinnedMeshRenderer"});
        renderer = &Get<SkinnedMeshRenderer>(*object);
        renderer->SetQuality(1);
        renderer->SetBones({PPtr<Transform>(&TransformOf(*bones[0])), PPtr<Transform>(&TransformOf(*bones[1]))});
    }
    void TearDown() override
    {
        mesh.reset();
        RenderersTest::TearDown();
    }

    // Positions and normals of the renderer's vertex buffer.
    std::vector<std::pair<Vector3f, Vector3f>> ReadVertexBuffer() const
    {
        std::vector<std::pair<Vector3f, Vector3f>> vertices;
        VBO* vbo = renderer->GetVertexBuffer();
        VertexStreamLayout layout;
        if (vbo == nullptr || !vbo->MapStreamsForRead(layout))
            return vertices;
        for (int i = 0; i < 4; ++i)
        {
            const auto* position = static_cast<const uint8_t*>(layout.channels[kShaderChannelVertex]) +
                                   i * layout.strides[kShaderChannelVertex];
            const auto* normal = static_cast<const uint8_t*>(layout.channels[kShaderChannelNormal]) +
                                 i * layout.strides[kShaderChannelNormal];
            vertices.emplace_back(*reinterpret_cast<const Vector3f*>(position),
                                  *reinterpret_cast<const Vector3f*>(normal));
        }
        vbo->UnmapStreams();
        return vertices;
    }

    MeshHandle mesh;
    GameObject* bones[2] = {};
    GameObject* object = nullptr;
    SkinnedMeshRenderer* renderer = nullptr;
};

TEST_F(SkinnedMeshRendererTest, SkinningWritesTheBonesPoseIntoTheVertexBufferAndTheBounds)
{
    // Assigned by code: the bounds are there at once, in the bind pose.
    renderer->SetMesh(PPtr<Mesh>(mesh.get()));
    AABB box;
    renderer->GetLocalAABB(box);
    ExpectNear(box.GetCenter(), Vector3f(0.5f, 0.5f, 0.0f));

    // The top edge goes up by 2 and turns a quarter about z; the renderer stands at x = 1.
    TransformOf(*bones[1]).SetPosition(Vector3f(0.0f, 2.0f, 0.0f));
    TransformOf(*bones[1]).SetRotation(AxisAngleToQuaternion(Vector3f(0, 0, 1), 1.5707964f));
    TransformOf(*object).SetPosition(Vector3f(1.0f, 0.0f, 0.0f));
    renderer->SetUpdateWhenOffscreen(true);
    renderer->SkinMesh(kPositionsAndNormals);

    const auto vertices = ReadVertexBuffer();
    ASSERT_EQ(vertices.size(), 4u);
    // In the renderer's frame: bone 0's vertices only move by the renderer's offset.
    ExpectNear(vertices[0].first, Vector3f(-1.0f, 0.0f, 0.0f));
    ExpectNear(vertices[1].first, Vector3f(0.0f, 0.0f, 0.0f));
    // (0, 1, 0) turned to (-1, 0, 0), then up by 2 and back by the renderer's x.
    ExpectNear(vertices[2].first, Vector3f(-2.0f, 2.0f, 0.0f));
    ExpectNear(vertices[3].first, Vector3f(-2.0f, 3.0f, 0.0f));
    for (const auto& vertex : vertices)
        ExpectNear(vertex.second, Vector3f(0.0f, 0.0f, 1.0f));

    renderer->GetLocalAABB(box);
    ExpectNear(box.GetMin(), Vector3f(-2.0f, 0.0f, 0.0f));
    ExpectNear(box.GetMax(), Vector3f(0.0f, 3.0f, 0.0f));
    // World bounds: moved by the renderer's position, scale is not applied.
    TransformOf(*object).SetLocalScale(Vector3f(3.0f, 3.0f, 3.0f));
    renderer->GetWorldAABB(box);
    ExpectNear(box.GetMin(), Vector3f(-1.0f, 0.0f, 0.0f));
    ExpectNear(box.GetMax(), Vector3f(1.0f, 3.0f, 0.0f));
}

TEST_F(SkinnedMeshRendererTest, NormalsFollowTheBonesOnlyWhenAskedOrWhenTheCopyWasRebuilt)
{
    renderer->SetMesh(PPtr<Mesh>(mesh.get()));
    // Both bones tip the quad a quarter about x: normals (0, 0, 1) become (0, -1, 0).
    const Quaternionf tilt = AxisAngleToQuaternion(Vector3f(1, 0, 0), 1.5707964f);
    TransformOf(*bones[0]).SetRotation(tilt);
    TransformOf(*bones[1]).SetRotation(tilt);
    renderer->SetSkinNormals(false);

    // A new channel (uv1) rebuilds the copy: that pass transforms the normals once.
    renderer->SkinMesh(kPositionsAndNormals | kShaderChannelsTexCoord1);
    ExpectNear(ReadVertexBuffer()[0].second, Vector3f(0.0f, -1.0f, 0.0f));
    // Later passes copy the bind-pose normals.
    renderer->SkinMesh(kPositionsAndNormals);
    ExpectNear(ReadVertexBuffer()[0].second, Vector3f(0.0f, 0.0f, 1.0f));
    renderer->SetSkinNormals(true);
    renderer->SkinMesh(kPositionsAndNormals);
    ExpectNear(ReadVertexBuffer()[0].second, Vector3f(0.0f, -1.0f, 0.0f));
}

TEST_F(SkinnedMeshRendererTest, TheQualityPicksTheInfluencesAndZeroFollowsTheQualityLevel)
{
    // Every vertex hangs half on bone 0 and half on bone 1; bone 1 is 2 up.
    BoneInfluence influences[4];
    for (BoneInfluence& influence : influences)
    {
        influence.weight[0] = 0.5f;
        influence.weight[1] = 0.5f;
        influence.boneIndex[0] = 0;
        influence.boneIndex[1] = 1;
    }
    mesh->SetBoneWeights(influences, 4);
    renderer->SetMesh(PPtr<Mesh>(mesh.get()));
    TransformOf(*bones[1]).SetPosition(Vector3f(0.0f, 2.0f, 0.0f));
    struct Case
    {
        int quality;
        float y;
    };
    // Quality 0 takes the current level's two bones.
    const Case cases[] = {{1, 0.0f}, {2, 1.0f}, {4, 1.0f}, {0, 1.0f}, {1, 0.0f}};
    for (const Case& c : cases)
    {
        renderer->SetQuality(c.quality);
        renderer->SkinMesh(kPositionsAndNormals);
        EXPECT_NEAR(ReadVertexBuffer()[0].first.y, c.y, 1e-4f) << "quality " << c.quality;
    }
}

TEST_F(SkinnedMeshRendererTest, ABoneCountOtherThanTheBindPoseCountIsRefusedWithAZeroBox)
{
    renderer->SetBones({PPtr<Transform>(&TransformOf(*bones[0])), PPtr<Transform>(&TransformOf(*bones[1])),
                        PPtr<Transform>(&TransformOf(*bones[1]))});
    TransformOf(*object).SetPosition(Vector3f(4.0f, 0.0f, 0.0f));
    TestLogRecorder log;
    renderer->SetMesh(PPtr<Mesh>(mesh.get()));
    AABB box;
    renderer->GetLocalAABB(box);
    EXPECT_EQ(box, AABB::zero);
    EXPECT_GE(log.CountContaining(kBindPoseError), 1u);
    // Logged on every attempt.
    const size_t before = log.CountContaining(kBindPoseError);
    renderer->SkinMesh(kPositionsAndNormals);
    EXPECT_EQ(log.CountContaining(kBindPoseError), before + 1);
}

TEST_F(SkinnedMeshRendererTest, ADeletedMeshIsNeitherSkinnedNorDrawn)
{
    renderer->SetMesh(PPtr<Mesh>(mesh.get()));
    renderer->SkinMesh(kPositionsAndNormals);
    const uint32_t channels = renderer->GetSkinnedChannels();
    mesh.reset();
    TransformOf(*bones[1]).SetPosition(Vector3f(0.0f, 5.0f, 0.0f));
    renderer->SetUpdateWhenOffscreen(true);
    renderer->SkinMesh(kPositionsAndNormals | kShaderChannelsTexCoord0);
    EXPECT_EQ(renderer->GetSkinnedChannels(), channels);
    AABB box;
    renderer->GetLocalAABB(box);
    EXPECT_EQ(box, AABB::zero);
    renderer->Render(0, &PassChannels());
}

TEST_F(SkinnedMeshRendererTest, VisibilityDecidesSkinListMembershipAndSkinsBeforeTheFirstDraw)
{
    // A renderer that is visible (or has dirty bounds) is skinned each frame; an invisible
    // one with known bounds is not.
    renderer->SetMesh(PPtr<Mesh>(mesh.get()));
    EXPECT_FALSE(renderer->IsInSkinList());
    renderer->BecameVisibleMessage();
    EXPECT_TRUE(renderer->IsInSkinList());

    // The frame's skin pass already ran; a change afterwards still reaches the first draw.
    SkinnedMeshRenderer::SkinAllVisibleMeshes();
    TransformOf(*bones[1]).SetPosition(Vector3f(0.0f, 2.0f, 0.0f));
    renderer->BecameVisibleMessage();
    renderer->Render(0, &PassChannels());
    ExpectNear(ReadVertexBuffer()[2].first, Vector3f(0.0f, 3.0f, 0.0f));

    // The frame's pass picks up bone motion for a visible renderer.
    TransformOf(*bones[1]).SetPosition(Vector3f(0.0f, 4.0f, 0.0f));
    SkinnedMeshRenderer::SkinAllVisibleMeshes();
    ExpectNear(ReadVertexBuffer()[2].first, Vector3f(0.0f, 5.0f, 0.0f));

    renderer->BecameInvisibleMessage();
    EXPECT_FALSE(renderer->IsInSkinList());
    renderer->SetUpdateWhenOffscreen(true);
    EXPECT_TRUE(renderer->IsInSkinList());
    object->Deactivate(kNormalDeactivate);
    EXPECT_FALSE(renderer->IsInSkinList());
}

TEST_F(SkinnedMeshRendererTest, FieldsRoundTripInFileOrder)
{
    renderer->SetMesh(PPtr<Mesh>(mesh.get()));
    renderer->SetQuality(2);
    renderer->SetUpdateWhenOffscreen(true);
    renderer->SetSkinNormals(false);
    const TypeTree tree = FieldTree(*renderer);
    const std::vector<std::string> children = ChildrenOf(tree);
    ASSERT_GE(children.size(), 5u);
    const std::vector<std::string> tail(children.end() - 5, children.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"m_Quality:int:2048", "m_UpdateWhenOffscreen:bool:2048",
                                              "m_SkinNormals:bool:2048", "m_Mesh:PPtr<Mesh>:0", "m_Bones:vector:1"}));

    GameObject& other = NewObject({"SkinnedMeshRenderer"});
    SkinnedMeshRenderer& copy = Get<SkinnedMeshRenderer>(other);
    ASSERT_TRUE(ReadFields(copy, WriteFields(*renderer)));
    EXPECT_EQ(copy.GetQuality(), 2);
    EXPECT_TRUE(copy.GetUpdateWhenOffscreen());
    EXPECT_FALSE(copy.GetSkinNormals());
    EXPECT_EQ(copy.GetMesh(), PPtr<Mesh>(mesh.get()));
    EXPECT_EQ(copy.GetBones(), renderer->GetBones());
}
} // namespace
