// The scene's visibility cells: static renderers culled by the camera's cell, dynamic ones by
// the target volumes, no cell outside the bounds or without data, removal of static
// renderers, and the stored field list.
#include "Runtime/BaseClasses/Tests/FieldListTestSupport.h"
#include "Runtime/Camera/Tests/PVSTestStream.h"
#include "Runtime/Camera/Tests/RenderTestScene.h"

#include <algorithm>

namespace
{
// Checks which renderers survive a cull from a given camera position, with and without visibility
// cells. SetUpCells stores the object array and the cell data, then PostLoadAwake decodes the data
// into the runtime the culls use; the renderers move to the static list only at the first cull
// after that. VisibleFrom runs one whole frame and returns sorted names, so each expectation is a
// plain list. Tests that need no cells skip SetUpCells and build their own objects.
class SceneCellsTest : public RenderTestScene
{
protected:
    // Two static renderers, at x = -5 (object 0) and x = 5 (object 1), and the two-cell data.
    void SetUpCells()
    {
        left = &MakeRendererObject("staticLeft", Vector3f(-5, 0, -20));
        right = &MakeRendererObject("staticRight", Vector3f(5, 0, -20));
        // The position in this array is the object number the cell data refers to, and it later
        // becomes the node's staticIndex, so left has to come before right.
        scene->SetPVSObjectsArray({&RendererOf(*left), &RendererOf(*right)});
        scene->SetPVSData(TwoCellStream().Build());
        // Awake decodes what the two setters stored, so it has to come after both.
        scene->PostLoadAwake(kAwakeLoadedFromDisk);
        ASSERT_NE(scene->GetPVSRuntime(), nullptr);
    }

    // Each call uses a new camera and its own frame, so a test can move from cell to cell without
    // carrying over results.
    std::vector<std::string> VisibleFrom(const Vector3f& position, bool useCells = true)
    {
        TestCamera camera;
        camera.MoveTo(position);
        BeginFrame();
        Cull(camera, useCells);
        std::vector<std::string> names;
        for (BaseRenderer* renderer : VisibleRenderers(camera))
            names.push_back(Renderer::FromBaseRenderer(renderer)->GetName());
        // Sorted by name so that the expectations don't depend on the order in which the cull
        // lists the renderers.
        std::sort(names.begin(), names.end());
        return names;
    }

    // Both stay null until SetUpCells runs.
    GameObject* left = nullptr;
    GameObject* right = nullptr;
};

TEST_F(SceneCellsTest, WithoutDataEveryRendererIsDynamicAndFrustumCulled)
{
    MakeRendererObject("a", Vector3f(-5, 0, -20));
    // Behind the camera, which looks down negative z. The dynamic count of 2 below shows that b
    // was culled and not left out of the scene.
    MakeRendererObject("b", Vector3f(5, 0, 20));
    scene->PostLoadAwake(kAwakeLoadedFromDisk);
    EXPECT_EQ(scene->GetPVSRuntime(), nullptr);
    EXPECT_EQ(VisibleFrom(Vector3f(-5, 0, 0)), std::vector<std::string>{"a"});
    EXPECT_TRUE(scene->GetStaticNodes().IsEmpty());
    EXPECT_EQ(scene->GetDynamicNodes().Size(), 2u);
}

TEST_F(SceneCellsTest, CameraCellDecidesWhichStaticRenderersAreConsidered)
{
    SetUpCells();
    EXPECT_EQ(VisibleFrom(Vector3f(-5, 0, 0)), std::vector<std::string>{"staticLeft"});
    // The first cull moved both renderers to the static list.
    EXPECT_EQ(scene->GetStaticNodes().Size(), 2u);
    // The right renderer is entry 1 of the object array, and its index follows from that.
    EXPECT_EQ(RendererOf(*right).GetSceneNode().staticIndex, 1);
    EXPECT_EQ(VisibleFrom(Vector3f(5, 0, 0)), std::vector<std::string>{"staticRight"});
    // Outside the bounds, or with cells not allowed: frustum only.
    EXPECT_EQ(VisibleFrom(Vector3f(0, 0, 5), false), (std::vector<std::string>{"staticLeft", "staticRight"}));
    EXPECT_EQ(VisibleFrom(Vector3f(0, 0, 15)), (std::vector<std::string>{"staticLeft", "staticRight"}));
}

TEST_F(SceneCellsTest, DynamicRenderersMustLieInAVolumeTheCellSees)
{
    SetUpCells();
    // Neither of these is in the object array, so they stay dynamic and are tested against the
    // volumes instead.
    MakeRendererObject("movingRight", Vector3f(5, 0, -30));
    GameObject& huge = MakeRendererObject("hugeMoving", Vector3f(-5, 0, -30));
    // Extent 30 around x = -5 spans -35 to 25, covering both sides, so this one shows from either
    // cell while movingRight shows only from the right.
    RendererOf(huge).localBounds = AABB(Vector3f(0, 0, 0), Vector3f(30, 1, 1));
    EXPECT_EQ(VisibleFrom(Vector3f(-5, 0, 0)), (std::vector<std::string>{"hugeMoving", "staticLeft"}));
    EXPECT_EQ(VisibleFrom(Vector3f(5, 0, 0)), (std::vector<std::string>{"hugeMoving", "movingRight", "staticRight"}));
}

TEST_F(SceneCellsTest, StaticRendererLeavingTheSceneLeavesAnEmptyEntry)
{
    SetUpCells();
    // Added before the first cull so that the listener also gets "OnBecameVisible".
    VisibilityListener& listener = AddListener(*left);
    EXPECT_EQ(VisibleFrom(Vector3f(-5, 0, 0)), std::vector<std::string>{"staticLeft"});
    DestroyComponent(RendererOf(*left));
    // Its own removal sent the one "OnBecameInvisible".
    EXPECT_EQ(listener.received, (std::vector<std::string>{"OnBecameVisible", "OnBecameInvisible"}));
    // The left cell still refers to object 0, whose entry is now empty; the cull has to step over
    // it, and the right renderer isn't seen from here.
    EXPECT_TRUE(VisibleFrom(Vector3f(-5, 0, 0)).empty());
    EXPECT_EQ(scene->GetStaticNodes().Size(), 1u);

    // Loading again without data puts every static node back on the dynamic list.
    scene->SetPVSData({});
    scene->PostLoadAwake(kAwakeLoadedFromDisk);
    EXPECT_TRUE(scene->GetStaticNodes().IsEmpty());
    // -1 marks a node that is not on the static list.
    EXPECT_EQ(RendererOf(*right).GetSceneNode().staticIndex, -1);
    EXPECT_EQ(VisibleFrom(Vector3f(5, 0, 0)), std::vector<std::string>{"staticRight"});
}

TEST_F(SceneCellsTest, DataThatDoesNotDecodeMeansNoCells)
{
    // Placed at x = 5 and viewed from x = -5, where the cells would hide a dynamic renderer; that
    // it shows below proves that no cells apply.
    MakeRendererObject("a", Vector3f(5, 0, -20));
    PVSTestStream stream = TwoCellStream();
    // Only the version differs from the data that SetUpCells loads, so the refusal can come from
    // nothing else.
    stream.version = 4;
    scene->SetPVSData(stream.Build());
    scene->PostLoadAwake(kAwakeLoadedFromDisk);
    EXPECT_EQ(scene->GetPVSRuntime(), nullptr);
    EXPECT_EQ(VisibleFrom(Vector3f(-5, 0, 0)), std::vector<std::string>{"a"});
}

TEST_F(SceneCellsTest, FieldsAreStoredInOrderAndRoundTrip)
{
    const TypeTree tree = FieldTree(*scene);
    EXPECT_EQ(tree.m_Version, 1);
    const std::vector<std::string> fields = ChildrenOf(tree);
    EXPECT_EQ(fields, (std::vector<std::string>{"m_PVSData:vector:0", "m_PVSObjectsArray:vector:0"}));
    EXPECT_EQ(NodeAt(tree, "m_PVSObjectsArray.Array.data").m_Type, "PPtr<Renderer>");

    scene->SetPVSData({1, 2, 3});
    // The id needs no live renderer behind it, since only the stored reference is compared.
    scene->SetPVSObjectsArray({PPtr<Renderer>::FromInstanceID(-42)});
    const std::vector<uint8_t> bytes = WriteFields(*scene);
    // Count, three bytes padded to four, count, one reference.
    EXPECT_EQ(bytes.size(), 4u + 4u + 4u + 8u);
    // Created next to the fixture's own scene, so this test has to destroy it itself.
    auto* copy = static_cast<Vorix::Scene*>(Object::Produce(ClassID::Scene, 0, nullptr, kCreateObjectDefault));
    EXPECT_TRUE(ReadFields(*copy, bytes));
    EXPECT_EQ(copy->GetPVSData(), (std::vector<uint8_t>{1, 2, 3}));
    ASSERT_EQ(copy->GetPVSObjectsArray().size(), 1u);
    EXPECT_EQ(copy->GetPVSObjectsArray()[0].GetInstanceID(), -42);
    DestroyObjectNow(copy);
}
} // namespace
