// One-frame renderers: construction rules, the camera and scene lists they are culled from and
// deleted with, and a mesh destroyed before the draw.
#include "Runtime/Filters/Mesh/Tests/MeshRendererTestFixture.h"

#include "Runtime/Camera/Culler.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Shaders/VertexChannelBindings.h"

#include <algorithm>
#include <map>

namespace
{
// Moves the mesh to z = -10, ahead of a camera at the origin looking down negative z, and shifts
// it by -2 in x and y.
Matrix4x4f InFrontOfTheCamera()
{
    Matrix4x4f matrix;
    matrix.SetTranslateMatrix(Vector3f(-2, -2, -10));
    return matrix;
}
} // namespace

// Holds a two-quad mesh, a red material and a perspective view for the tests, with helpers to make
// a renderer and to cull. Renderers come from plain new, so each test must delete its own or clear
// the list it queued them on.
class IntermediateRendererTest : public MeshRendererTest
{
protected:
    void SetUp() override
    {
        MeshRendererTest::SetUp();
        worldToClip.SetPerspectiveMatrix(60.0f, 1.0f, 0.3f, 1000.0f);
        // Two quads of side 4, at x = 0 and x = 8, form submeshes 0 and 1.
        mesh = &NewQuadMesh({Vector3f(0, 0, 4), Vector3f(8, 0, 4)});
        material = &NewSolidMaterial(ColorRGBAf(1, 0, 0, 1));
    }

    IntermediateRenderer* Make(int layer = 0, int subMesh = 0)
    {
        return new IntermediateRenderer(InFrontOfTheCamera(), mesh, PPtr<Vorix::Material>(material), layer, true, false,
                                        subMesh);
    }

    // The renderers a camera with the list (or none) sees this frame. A culler keeps the list
    // it filled until it is flushed, so each culler's list lives in the fixture, which
    // outlives the cullers; every cull starts from an empty list.
    std::vector<BaseRenderer*> Cull(Culler& culler, const IntermediateRendererList* cameraList)
    {
        const float offsets[Culler::kLayerCount] = {};
        // Adding a map entry does not move the others, so a list one culler still holds stays
        // valid when a second culler gets its own.
        VisibleSceneSlots& visible = visibleLists[&culler];
        visible.clear();
        // The frame number rises with every cull, so two culls in one test do not share a number.
        culler.Cull(Vector3f::zero, worldToClip, 0xFFFFFFFFu, offsets, cameraList, visible, false, ++frame);
        std::vector<BaseRenderer*> renderers;
        for (const SceneSlot* slot : visible)
            renderers.push_back(slot->node->renderer);
        return renderers;
    }

    static bool Contains(const std::vector<BaseRenderer*>& renderers, const BaseRenderer* renderer)
    {
        return std::find(renderers.begin(), renderers.end(), renderer) != renderers.end();
    }

    // Each culler's visible list; the fixture outlives the test bodies' cullers.
    std::map<const Culler*, VisibleSceneSlots> visibleLists;
    Matrix4x4f worldToClip;
    Mesh* mesh = nullptr;
    Vorix::Material* material = nullptr;
    int frame = 0;
};

TEST_F(IntermediateRendererTest, ConstructionReplacesOutOfRangeLayersAndSubmeshesByZero)
{
    struct Case
    {
        int layer;
        int subMesh;
        int expectedLayer;
        int expectedSubMesh;
    };
    // Layer 31 and submesh 1 are the last valid values. Layers 32, 40 and -1 fall outside, as do
    // submeshes 5, -1 and 2, and each bad value becomes 0 independently of the other.
    const Case cases[] = {{5, 1, 5, 1}, {31, 0, 31, 0}, {32, 5, 0, 0}, {40, -1, 0, 0}, {-1, 2, 0, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "layer " << c.layer << ", submesh " << c.subMesh);
        IntermediateRenderer* renderer = Make(c.layer, c.subMesh);
        ASSERT_NE(renderer, nullptr);
        EXPECT_EQ(renderer->GetLayer(), c.expectedLayer);
        // A layer is one bit of a 32-bit mask, which is why 32 cannot be kept.
        EXPECT_EQ(renderer->GetLayerMask(), 1u << c.expectedLayer);
        EXPECT_EQ(renderer->GetSubMeshIndex(), c.expectedSubMesh);
        EXPECT_EQ(renderer->GetSceneNode().layer, c.expectedLayer);
        EXPECT_EQ(renderer->GetRendererType(), kRendererIntermediate);
        EXPECT_EQ(renderer->GetMaterialCount(), 1);
        EXPECT_EQ(renderer->GetMaterial(0), PPtr<Vorix::Material>(material));
        // World bounds: the mesh's box placed by the matrix.
        EXPECT_EQ(renderer->GetSceneNode().worldAABB.GetMin(), Vector3f(-2, -2, -10));
        // The quads span x 0 to 12 and y 0 to 4, so the shift by -2 gives 10 and 2.
        EXPECT_EQ(renderer->GetSceneNode().worldAABB.GetMax(), Vector3f(10, 2, -10));
        // This renderer was not queued on any list, so the test deletes it itself.
        delete renderer;
    }
}

TEST_F(IntermediateRendererTest, ADrawQueuedOnACameraIsSeenOnlyByThatCamera)
{
    Culler camera;
    Culler other;
    IntermediateRendererList cameraList;
    IntermediateRenderer* renderer = Make();
    AddIntermediateRenderer(*renderer, &cameraList);
    // Giving a camera list keeps the renderer out of the scene's list, which the other camera's
    // cull depends on.
    EXPECT_TRUE(scene->GetIntermediateRenderers().empty());

    EXPECT_TRUE(Contains(Cull(camera, &cameraList), renderer));
    EXPECT_FALSE(Contains(Cull(other, nullptr), renderer));

    // Deletes the queued renderer as well as emptying the list, so the pointer must not be used
    // after this.
    DeleteIntermediateRenderers(cameraList, 0);
    EXPECT_TRUE(cameraList.empty());
}

TEST_F(IntermediateRendererTest, ADrawQueuedOnTheSceneIsSeenByEveryCameraForOneFrame)
{
    Culler first;
    Culler second;
    IntermediateRenderer* renderer = Make();
    AddIntermediateRenderer(*renderer, nullptr);
    ASSERT_EQ(scene->GetIntermediateRenderers().size(), 1u);

    EXPECT_TRUE(Contains(Cull(first, nullptr), renderer));
    // Being culled by the first camera does not use the renderer up; it stays queued until the
    // scene's list is cleared.
    EXPECT_TRUE(Contains(Cull(second, nullptr), renderer));

    // The end of the frame.
    scene->ClearIntermediateRenderers();
    EXPECT_TRUE(scene->GetIntermediateRenderers().empty());
    EXPECT_TRUE(Cull(first, nullptr).empty());
}

// The index is the first one to go: deleting from 1 in a list of three leaves only entry 0. The
// closing call with index 0 then deletes the kept renderer too.
TEST_F(IntermediateRendererTest, DeletingFromAnIndexKeepsTheRenderersBeforeIt)
{
    IntermediateRendererList list;
    IntermediateRenderer* kept = Make();
    AddIntermediateRenderer(*kept, &list);
    AddIntermediateRenderer(*Make(), &list);
    AddIntermediateRenderer(*Make(), &list);
    DeleteIntermediateRenderers(list, 1);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0], kept);
    DeleteIntermediateRenderers(list, 0);
}

// The renderer outlives its mesh here, so it must report a null mesh and a zero box, and its draw
// must do nothing.
TEST_F(IntermediateRendererTest, AMeshDestroyedBeforeTheDrawLeavesNothingToDraw)
{
    IntermediateRenderer* renderer = Make(0, 1);
    AddIntermediateRenderer(*renderer, nullptr);
    DestroyObjectNow(mesh);

    EXPECT_EQ(renderer->GetMesh(), nullptr);
    AABB box;
    renderer->GetLocalAABB(box);
    EXPECT_EQ(box, AABB(Vector3f::zero, Vector3f::zero));
    VertexChannelBindings bindings;
    // A position channel is bound so that the missing mesh, not empty bindings, is what stops the
    // draw.
    bindings.Bind(kShaderChannelVertex, kVertexTargetPosition);
    // The counter is read before the draw because only the difference matters.
    const int before = DrawCalls();
    renderer->Render(0, &bindings);
    EXPECT_EQ(DrawCalls(), before);
    scene->ClearIntermediateRenderers();
}

// Render is asked for subset 0 while the renderer was made for submesh 1, so only the second quad
// may appear.
TEST_F(IntermediateRendererTest, DrawsItsOwnSubmeshWhateverSubsetIsAsked)
{
    Matrix4x4f identity = Matrix4x4f::identity;
    auto* renderer = new IntermediateRenderer(identity, mesh, PPtr<Vorix::Material>(material), 0, true, true, 1);
    ClearScreen();
    gfx->SetWorldMatrix(identity);
    renderer->Render(0, material->SetPass(0));
    // Pixel (2, 2) lies in the first quad and must keep the cleared colour; (10, 2) lies in the
    // second, which spans x 8 to 12.
    EXPECT_EQ(ReadPixel(2, 2), ScreenPixel{});
    EXPECT_EQ(ReadPixel(10, 2), (ScreenPixel{255, 0, 0}));
    delete renderer;
}
