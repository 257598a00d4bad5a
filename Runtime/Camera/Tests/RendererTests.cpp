// The renderer base: scene membership through enabling and activation, bounds and matrices
// refreshed from transform changes, lightmap indices and their shift by additive loads,
// materials and subsets, the static-batch transform and the stored field list.
#include "Runtime/Animation/AnimationRendererHooks.h"
#include "Runtime/BaseClasses/Tests/FieldListTestSupport.h"
#include "Runtime/Camera/SceneSlot.h"
#include "Runtime/Camera/Tests/RenderTestScene.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Misc/SaveAndLoadHelper.h"

#include <cmath>

namespace
{
// Every test drives real renderers on game objects through their public setters and reads the
// result from the scene node, the culling slot or the written bytes. Changes travel in stages:
// joining the scene is queued, UpdateDirtyRenderers or the next Cull links the node, and the cull
// then fills the slot behind it. So tests that look at a slot call BeginFrame and Cull first,
// while tests of membership or layers need only UpdateDirtyRenderers. Before those steps a node
// may be outside the scene and its slot must not be read.
class RendererTest : public RenderTestScene
{
};

// Compares node addresses along one given list. IsInScene says only that a node is linked
// somewhere, so this is what tells the dynamic list from the static one.
bool SceneContains(SceneNodeList& list, const BaseRenderer& renderer)
{
    for (ListNode<SceneNode>& link : list)
    {
        if (link.GetData() == &renderer.GetSceneNode())
            return true;
    }
    return false;
}

TEST_F(RendererTest, JoinsTheSceneAtTheNextUpdateAndLeavesAtOnce)
{
    GameObject& object = MakeRendererObject("a", Vector3f(0, 0, -10));
    TestRenderer& renderer = RendererOf(object);
    // A new renderer is queued but not yet linked; the flush below does both halves, linking the
    // node and clearing the pending mark.
    EXPECT_TRUE(renderer.IsPendingSceneUpdate());
    EXPECT_FALSE(renderer.GetSceneNode().IsInScene());

    UpdateDirtyRenderers();
    EXPECT_TRUE(SceneContains(scene->GetDynamicNodes(), renderer));
    EXPECT_FALSE(renderer.IsPendingSceneUpdate());

    // Leaving is not queued: the node is unlinked inside the call and no pending update remains
    // that could link it again at the next flush.
    renderer.SetEnabled(false);
    EXPECT_FALSE(renderer.GetSceneNode().IsInScene());
    EXPECT_FALSE(renderer.IsPendingSceneUpdate());
    // Coming back is queued like the first join, so the node stays out until the flush.
    renderer.SetEnabled(true);
    EXPECT_FALSE(renderer.GetSceneNode().IsInScene());
    UpdateDirtyRenderers();
    EXPECT_TRUE(renderer.GetSceneNode().IsInScene());

    // Deactivating the object must act on the renderer just as disabling does, though the
    // renderer's own enabled flag is not touched here.
    object.Deactivate(kNormalDeactivate);
    EXPECT_FALSE(renderer.GetSceneNode().IsInScene());
    EXPECT_FALSE(renderer.IsPendingSceneUpdate());
    object.Activate();
    EXPECT_FALSE(renderer.GetSceneNode().IsInScene());
    UpdateDirtyRenderers();
    EXPECT_TRUE(renderer.GetSceneNode().IsInScene());

    // A renderer that hides itself (nothing to draw) leaves too and comes back when shown.
    renderer.SetVisible(false);
    EXPECT_FALSE(renderer.GetSceneNode().IsInScene());
    renderer.SetVisible(true);
    UpdateDirtyRenderers();
    EXPECT_TRUE(renderer.GetSceneNode().IsInScene());
}

// The message must come from the disabling itself, not from a later frame noticing that the
// renderer is gone.
TEST_F(RendererTest, DisablingAVisibleRendererSendsBecameInvisibleOnce)
{
    GameObject& object = MakeRendererObject("a", Vector3f(0, 0, -10));
    VisibilityListener& listener = AddListener(object);
    TestCamera camera;
    BeginFrame();
    Cull(camera);
    ASSERT_TRUE(RendererOf(object).IsVisible());
    // Animation culling asks through the hooks the renderer classes install.
    ASSERT_TRUE(GetAnimationRendererHooks().isVisible.IsFilled());
    EXPECT_TRUE(GetAnimationRendererHooks().isVisible(RendererOf(object)));

    RendererOf(object).SetEnabled(false);
    // The hook answers false straight after the disable, with no cull in between.
    EXPECT_FALSE(GetAnimationRendererHooks().isVisible(RendererOf(object)));
    EXPECT_EQ(listener.received, (std::vector<std::string>{"OnBecameVisible", "OnBecameInvisible"}));
    EXPECT_FALSE(RendererOf(object).IsVisible());
    // Two more frames give the per-frame visibility pass its chance to find the renderer missing;
    // the count must stay at one.
    BeginFrame();
    BeginFrame();
    EXPECT_EQ(listener.Count("OnBecameInvisible"), 1);
}

TEST_F(RendererTest, DestroyingAVisibleRendererReleasesItsSlot)
{
    GameObject& object = MakeRendererObject("a", Vector3f(0, 0, -10));
    TestCamera camera;
    BeginFrame();
    Cull(camera);
    // One renderer is visible, so exactly one slot is live, and the zero below can only come from
    // its release.
    ASSERT_EQ(Culler::GetLiveSlotCount(), 1);
    DestroyComponent(RendererOf(object));
    EXPECT_EQ(Culler::GetLiveSlotCount(), 0);
    // Starting a frame after the destruction checks that nothing still reaches for the destroyed
    // renderer.
    BeginFrame();
}

TEST_F(RendererTest, TransformChangeWhileDisabledIsReadWhenTheRendererReturns)
{
    GameObject& object = MakeRendererObject("a", Vector3f(0, 0, -10));
    TestRenderer& renderer = RendererOf(object);
    UpdateDirtyRenderers();
    renderer.SetEnabled(false);
    // The move happens while the node is out of the scene, so the renderer has to read the
    // transform afresh on return instead of keeping the bounds from z = -10.
    object.QueryComponent<Transform>()->SetPosition(Vector3f(4, 5, -6));
    renderer.SetEnabled(true);
    UpdateDirtyRenderers();
    EXPECT_EQ(renderer.GetSceneNode().worldAABB.GetCenter(), Vector3f(4, 5, -6));
}

TEST_F(RendererTest, MovingAVisibleRendererRefreshesItsSlotOnceAtTheNextCull)
{
    GameObject& object = MakeRendererObject("a", Vector3f(0, 0, -10));
    TestRenderer& renderer = RendererOf(object);
    TestCamera camera;
    BeginFrame();
    Cull(camera);
    ASSERT_TRUE(renderer.IsVisible());
    // The first cull fills the slot once; this is the baseline for the count of 2 below.
    EXPECT_EQ(renderer.transformInfoUpdates, 1);

    Transform& transform = *object.QueryComponent<Transform>();
    // Two moves before one cull must cost a single slot refresh, and the later position must win.
    transform.SetPosition(Vector3f(1, 0, -12));
    transform.SetPosition(Vector3f(2, 0, -12));
    // The node's bounds follow at once; the slot waits for the next cull.
    EXPECT_EQ(renderer.GetSceneNode().worldAABB.GetCenter(), Vector3f(2, 0, -12));
    EXPECT_EQ(renderer.GetSceneNode().slot->worldMatrix.GetPosition(), Vector3f(0, 0, -10));

    BeginFrame();
    // The second cull of the same frame finds the slot up to date, so the count goes from 1 to 2
    // and not to 3.
    Cull(camera);
    Cull(camera);
    EXPECT_EQ(renderer.transformInfoUpdates, 2);
    EXPECT_EQ(renderer.GetSceneNode().slot->worldMatrix.GetPosition(), Vector3f(2, 0, -12));
}

// A uniform scale is left out of the slot's bounds and told through invScale, while a non-uniform
// scale is baked into the bounds.
TEST_F(RendererTest, SlotCarriesScaleTypeAndNonUniformScaleInTheBounds)
{
    GameObject& object = MakeRendererObject("a", Vector3f(0, 0, -10));
    TestRenderer& renderer = RendererOf(object);
    Transform& transform = *object.QueryComponent<Transform>();
    TestCamera camera;

    transform.SetLocalScale(Vector3f(2, 2, 2));
    BeginFrame();
    Cull(camera);
    // This reference is read again after the next cull, so the test relies on the renderer keeping
    // its slot while it stays visible.
    SceneSlot& slot = *renderer.GetSceneNode().slot;
    EXPECT_EQ(slot.transformType, Transform::ScaleUniform);
    // Scale 2 gives 1 / 2 = 0.5, and the extent stays at the unscaled 0.5.
    EXPECT_FLOAT_EQ(slot.invScale, 0.5f);
    EXPECT_EQ(slot.bounds.GetExtent(), Vector3f(0.5f, 0.5f, 0.5f));

    transform.SetLocalScale(Vector3f(2, 1, 1));
    BeginFrame();
    Cull(camera);
    // With scale (2, 1, 1) the x extent becomes 0.5 * 2 = 1 and y stays 0.5. The matrix element
    // stays 1 and invScale is 1, so the scale is not applied a second time.
    EXPECT_EQ(slot.transformType, Transform::ScaleNonUniform);
    EXPECT_FLOAT_EQ(slot.invScale, 1.0f);
    EXPECT_NEAR(slot.bounds.GetExtent().x, 1.0f, 1e-5f);
    EXPECT_NEAR(slot.bounds.GetExtent().y, 0.5f, 1e-5f);
    EXPECT_NEAR(slot.worldMatrix[0], 1.0f, 1e-5f);
}

TEST_F(RendererTest, LayerChangesReachTheNodeNowOrOnReturn)
{
    GameObject& object = MakeRendererObject("a", Vector3f(0, 0, -10));
    TestRenderer& renderer = RendererOf(object);
    UpdateDirtyRenderers();
    // While the node is in the scene the layer is copied at once, without a flush.
    object.SetLayer(5);
    EXPECT_EQ(renderer.GetSceneNode().layer, 5);

    renderer.SetEnabled(false);
    // A disabled renderer's node keeps the old 5; the 9 is picked up when the flush links the node
    // again.
    object.SetLayer(9);
    EXPECT_EQ(renderer.GetSceneNode().layer, 5);
    renderer.SetEnabled(true);
    UpdateDirtyRenderers();
    EXPECT_EQ(renderer.GetSceneNode().layer, 9);
}

TEST_F(RendererTest, WillRenderFlagFollowsTheSupportedMessages)
{
    GameObject& object = MakeRendererObject("a", Vector3f(0, 0, -10));
    TestCamera camera;
    BeginFrame();
    Cull(camera);
    SceneSlot& slot = *RendererOf(object).GetSceneNode().slot;
    EXPECT_EQ(slot.willRender, 0);
    // The listener is added after the cull, so the flag has to be written into the live slot; no
    // further cull would bring it there.
    AddListener(object, kSupportsWillRenderObject);
    EXPECT_EQ(slot.willRender, 1);
}

// One index to set, with what reading it back, the lightmapped flag and the log should then show.
struct LightmapIndexCase
{
    int set;
    int readBack;
    bool lightmapped;
    bool logsError;
};

class LightmapIndexTest : public RenderTestScene, public ::testing::WithParamInterface<LightmapIndexCase>
{
};

// The index fits one byte: 255 means none and reads back as -1. The value 254 reads back as itself
// yet does not count as lightmapped, so the two getters have to be checked apart.
TEST_P(LightmapIndexTest, StoresOneByteWithNoneAs255)
{
    TestRenderer& renderer = RendererOf(MakeRendererObject("a", Vector3f(0, 0, 0)));
    EXPECT_EQ(renderer.GetLightmapIndex(), -1);
    TestLogRecorder log;
    renderer.SetLightmapIndex(GetParam().set);
    EXPECT_EQ(renderer.GetLightmapIndex(), GetParam().readBack);
    EXPECT_EQ(renderer.IsLightmapped(), GetParam().lightmapped);
    EXPECT_EQ(log.CountContaining("Lightmap index must be less than 256"), GetParam().logsError ? 1u : 0u);
}

// The cases sit on the edges: 253 is the last real index, 254 and 255 are special, and 256 and -2
// lie outside the range, so they log the error and end up as none. Setting -1 is a valid way to
// clear the index and logs nothing.
INSTANTIATE_TEST_SUITE_P(
    Indices, LightmapIndexTest,
    ::testing::Values(LightmapIndexCase{-1, -1, false, false}, LightmapIndexCase{0, 0, true, false},
                      LightmapIndexCase{253, 253, true, false}, LightmapIndexCase{254, 254, false, false},
                      LightmapIndexCase{255, -1, false, false}, LightmapIndexCase{256, -1, false, true},
                      LightmapIndexCase{-2, -1, false, true}));

// An additive level load moves the loaded renderers' lightmap indices past the current level's
// lightmaps; 254 and no lightmap stay; objects that are not renderers are left alone.
TEST_F(RendererTest, AdditiveLoadShiftMovesOnlyRealLightmapIndices)
{
    // The shift is reached through the hook, as a function pointer that takes any object, which is
    // why a game object can be passed to it below.
    const auto shift = GetLevelLoadHooks().shiftLightmapIndex.Get();
    ASSERT_NE(shift, nullptr);
    // Pairs of index before and after a shift by 2. 251 lands on 253, the highest real index, so
    // this case stops just short of the special values.
    const int cases[][2] = {{0, 2}, {251, 253}, {254, 254}, {-1, -1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "index " << c[0]);
        GameObject& object = MakeRendererObject("a", Vector3f(0, 0, 0));
        TestRenderer& renderer = RendererOf(object);
        renderer.SetLightmapIndex(c[0]);
        shift(renderer, 2);
        shift(object, 2);
        EXPECT_EQ(renderer.GetLightmapIndex(), c[1]);
    }
}

TEST_F(RendererTest, GrowingTheMaterialsExtendsOnlyExistingSubsetIndices)
{
    TestRenderer& batched = RendererOf(MakeRendererObject("batched", Vector3f(0, 0, 0)));
    ASSERT_EQ(batched.GetMaterialCount(), 1);
    // Setting one index creates the list. Growing to three materials keeps the 5 and gives each
    // new entry its own position, hence {5, 1, 2}.
    batched.SetSubsetIndex(0, 5);
    batched.SetMaterialCount(3);
    EXPECT_EQ(batched.GetSubsetIndices(), (std::vector<uint32_t>{5, 1, 2}));
    EXPECT_EQ(batched.GetSubsetIndex(2), 2);

    TestRenderer& plain = RendererOf(MakeRendererObject("plain", Vector3f(0, 0, 0)));
    // Without a list, growing must not create one, since having subset indices marks a renderer as
    // batched. GetSubsetIndex then falls back to the material's position.
    plain.SetMaterialCount(3);
    EXPECT_TRUE(plain.GetSubsetIndices().empty());
    EXPECT_EQ(plain.GetSubsetIndex(2), 2);
}

TEST_F(RendererTest, StaticallyBatchedRendererIsPlacedByItsRootOrTheIdentity)
{
    GameObject& object = MakeRendererObject("batched", Vector3f(10, 0, 0));
    TestRenderer& renderer = RendererOf(object);
    // Not batched yet: the local centre (1, 2, 3) is moved by the object's x = 10 to (11, 2, 3).
    renderer.localBounds = AABB(Vector3f(1, 2, 3), Vector3f(1, 1, 1));
    AABB box;
    renderer.GetWorldAABB(box);
    EXPECT_EQ(box.GetCenter(), Vector3f(11, 2, 3));

    // Storing any subset index, even 0 for material 0, turns the renderer into a batched one. With
    // no root the identity places it, so the object's own x = 10 drops out.
    renderer.SetSubsetIndex(0, 0);
    renderer.GetWorldAABB(box);
    EXPECT_EQ(box.GetCenter(), Vector3f(1, 2, 3));

    GameObject& root = MakeRendererObject("root", Vector3f(0, -5, 0));
    // Now the root alone places the bounds: y is 2 - 5 = -3, and the object's position still plays
    // no part.
    renderer.SetStaticBatchRoot(root.QueryComponent<Transform>());
    renderer.GetWorldAABB(box);
    EXPECT_EQ(box.GetCenter(), Vector3f(1, -3, 3));
}

// The second matrix inverts only the rigid part of the transform, so scale survives the round
// trip: (1, 2, 3) goes out scaled by 2, rotated and moved, and comes back as (2, 4, 6).
TEST_F(RendererTest, WorldToLocalRigidMatrixUndoesPositionAndRotation)
{
    GameObject& object = MakeRendererObject("a", Vector3f(3, 0, 0));
    Transform& transform = *object.QueryComponent<Transform>();
    transform.SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), 1.0f));
    transform.SetLocalScale(Vector3f(2, 2, 2));
    Matrix4x4f world;
    Matrix4x4f worldToLocal;
    RendererOf(object).GetWorldMatrices(world, worldToLocal);
    const Vector3f local = worldToLocal.MultiplyPoint3(transform.TransformPoint(Vector3f(1, 2, 3)));
    EXPECT_NEAR(local.x, 2.0f, 1e-4f);
    EXPECT_NEAR(local.y, 4.0f, 1e-4f);
    EXPECT_NEAR(local.z, 6.0f, 1e-4f);
}

TEST_F(RendererTest, FieldsAreStoredInOrderAndRoundTrip)
{
    GameObject& object = MakeRendererObject("a", Vector3f(0, 0, 0));
    TestRenderer& source = RendererOf(object);
    // After the component's "m_GameObject".
    const std::vector<std::string> expected = {"m_Enabled:bool:1",
                                               "m_CastShadows:bool:0",
                                               "m_ReceiveShadows:bool:0",
                                               "m_LightmapIndex:UInt8:1",
                                               "m_LightmapTilingOffset:Vector4f:1",
                                               "m_Materials:vector:2",
                                               "m_SubsetIndices:vector:1",
                                               "m_StaticBatchRoot:PPtr<Transform>:1"};
    const TypeTree tree = FieldTree(source);
    const std::vector<std::string> fields = ChildrenOf(tree);
    // Guards the begin() + 1 below, which needs at least one field to skip.
    ASSERT_FALSE(fields.empty());
    EXPECT_EQ(std::vector<std::string>(fields.begin() + 1, fields.end()), expected);
    EXPECT_EQ(NodeAt(tree, "m_Materials.Array.data").m_Type, "PPtr<Material>");
    EXPECT_EQ(NodeAt(tree, "m_SubsetIndices.Array.data").m_Type, "UInt32");

    GameObject& root = MakeRendererObject("root", Vector3f(0, 0, 0));
    source.SetEnabled(false);
    source.SetCastShadows(false);
    source.SetLightmapIndex(7);
    source.SetLightmapTilingOffset(Vector4f(0.5f, 0.25f, 0.125f, 0.0625f));
    source.SetMaterialCount(2);
    // No material with this id has to exist; only the id is compared after reading.
    source.SetMaterial(PPtr<Vorix::Material>::FromInstanceID(-1234), 1);
    // Setting entry 1 on a renderer without a list also fills entry 0 with its own position, which
    // gives the {0, 4} checked below.
    source.SetSubsetIndex(1, 4);
    source.SetStaticBatchRoot(root.QueryComponent<Transform>());
    const std::vector<uint8_t> bytes = WriteFields(source);
    // The three flags and the index lie back to back before the tiling offset.
    ASSERT_GE(bytes.size(), 12u + 16u);
    // The game object reference takes the first 8 bytes. Then follow enabled 0, cast shadows 0,
    // receive shadows 1, which was left at its default, and the lightmap index 7.
    EXPECT_EQ(bytes[8], 0);
    EXPECT_EQ(bytes[9], 0);
    EXPECT_EQ(bytes[10], 1);
    EXPECT_EQ(bytes[11], 7);

    TestRenderer& copy = RendererOf(MakeRendererObject("copy", Vector3f(0, 0, 0)));
    // Nothing was set on the copy beforehand, so the values checked below have to come from the
    // bytes.
    ASSERT_TRUE(ReadFields(copy, bytes));
    EXPECT_FALSE(copy.GetEnabled());
    EXPECT_FALSE(copy.GetCastShadows());
    EXPECT_TRUE(copy.GetReceiveShadows());
    EXPECT_EQ(copy.GetLightmapIndex(), 7);
    EXPECT_EQ(copy.GetLightmapTilingOffset(), source.GetLightmapTilingOffset());
    ASSERT_EQ(copy.GetMaterialCount(), 2);
    EXPECT_EQ(copy.GetMaterial(1).GetInstanceID(), -1234);
    EXPECT_EQ(copy.GetSubsetIndices(), (std::vector<uint32_t>{0, 4}));
    EXPECT_EQ(copy.GetStaticBatchRoot().GetInstanceID(), root.QueryComponent<Transform>()->GetInstanceID());

    // Remapping visits the game object, the materials and the static-batch root only.
    RecordingIDFunctor functor;
    RemapFields(source, functor, false);
    std::vector<int32_t> visited;
    for (const auto& [id, flags] : functor.visited)
        visited.push_back(id);
    // The ids come in stored order. Material 0 was never set, yet its empty reference is visited
    // too and shows up as 0.
    EXPECT_EQ(visited, (std::vector<int32_t>{object.GetInstanceID(), 0, -1234,
                                             root.QueryComponent<Transform>()->GetInstanceID()}));
}
} // namespace
