// The culler: the visible set from frustum, culling mask and per-layer distances, the
// visibility callbacks once per change, "OnWillRenderObject" per camera, recursion and
// flush rules, renderers leaving during a cull, and one-frame renderers.
#include "Runtime/Camera/SceneSlot.h"
#include "Runtime/Camera/Tests/RenderTestScene.h"
#include "Runtime/Graphics/Transform.h"

#include <algorithm>

namespace
{
class CullerTest : public RenderTestScene
{
protected:
    std::vector<std::string> VisibleNames(const TestCamera& camera)
    {
        std::vector<std::string> names;
        for (BaseRenderer* renderer : VisibleRenderers(camera))
            names.push_back(renderer != nullptr ? Renderer::FromBaseRenderer(renderer)->GetName() : "(null)");
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(CullerTest, FrustumMaskAndLayerDistancesGiveTheVisibleSet)
{
    // The camera at the origin looks down -z with a 60 degree field of view and far 1000.
    MakeRendererObject("ahead", Vector3f(0, 0, -10));
    MakeRendererObject("behind", Vector3f(0, 0, 10));
    MakeRendererObject("aside", Vector3f(50, 0, -10));
    MakeRendererObject("beyondFar", Vector3f(0, 0, -1200));
    MakeRendererObject("maskedOut", Vector3f(0, 0, -10), 4);
    MakeRendererObject("nearOnShortLayer", Vector3f(0, 0, -10), 3);
    MakeRendererObject("farOnShortLayer", Vector3f(0, 0, -30), 3);
    MakeRendererObject("farOnOtherLayer", Vector3f(0, 0, -30), 2);
    TestCamera camera;
    camera.cullingMask = ~(1u << 4);
    camera.SetLayerCullDistance(3, 20.0f);
    BeginFrame();
    Cull(camera);
    EXPECT_EQ(VisibleNames(camera), (std::vector<std::string>{"ahead", "farOnOtherLayer", "nearOnShortLayer"}));
}

TEST_F(CullerTest, VisibilityMessagesComeOncePerChange)
{
    GameObject& object = MakeRendererObject("a", Vector3f(0, 0, -10));
    VisibilityListener& listener = AddListener(object);
    TestCamera first;
    TestCamera second;

    // Frame n: two cameras see it; one slot, one message, both lists hold the slot.
    BeginFrame();
    Cull(first);
    Cull(second);
    EXPECT_EQ(listener.received, std::vector<std::string>{"OnBecameVisible"});
    EXPECT_EQ(Culler::GetLiveSlotCount(), 1);
    ASSERT_EQ(first.visible.size(), 1u);
    EXPECT_EQ(first.visible, second.visible);

    // Frame n + 1: out of view; the slot stamped in frame n survives this frame's start.
    BeginFrame();
    object.QueryComponent<Transform>()->SetPosition(Vector3f(0, 0, 10));
    Cull(first);
    EXPECT_TRUE(first.visible.empty());
    EXPECT_EQ(listener.Count("OnBecameInvisible"), 0);

    // Frame n + 2 starts by releasing it.
    BeginFrame();
    EXPECT_EQ(listener.received, (std::vector<std::string>{"OnBecameVisible", "OnBecameInvisible"}));
    BeginFrame();
    EXPECT_EQ(listener.Count("OnBecameInvisible"), 1);
}

TEST_F(CullerTest, WillRenderObjectReachesEachCameraAfterItsWalk)
{
    GameObject& watcher = MakeRendererObject("watcher", Vector3f(0, 0, -10));
    MakeRendererObject("other", Vector3f(1, 0, -10));
    VisibilityListener& listener = AddListener(watcher, kSupportsWillRenderObject);
    TestCamera first;
    TestCamera second;
    std::vector<size_t> visibleAtMessage;
    listener.onMessage = [&](const std::string& name) {
        if (name == "OnWillRenderObject")
            visibleAtMessage.push_back(first.visible.size());
    };
    BeginFrame();
    Cull(first);
    Cull(second);
    EXPECT_EQ(listener.Count("OnWillRenderObject"), 2);
    // The first camera's list was complete when its message came.
    ASSERT_FALSE(visibleAtMessage.empty());
    EXPECT_EQ(visibleAtMessage[0], 2u);
}

TEST_F(CullerTest, EmptyCullingMaskVisitsNothing)
{
    GameObject& object = MakeRendererObject("a", Vector3f(0, 0, -10));
    VisibilityListener& listener = AddListener(object, kSupportsWillRenderObject);
    TestCamera camera;
    camera.cullingMask = 0;
    BeginFrame();
    Cull(camera);
    EXPECT_TRUE(camera.visible.empty());
    EXPECT_TRUE(listener.received.empty());
    EXPECT_EQ(Culler::GetRendersInProgress(), 0);
}

TEST_F(CullerTest, RecursiveCullOfTheSameCameraIsRefused)
{
    GameObject& object = MakeRendererObject("a", Vector3f(0, 0, -10));
    VisibilityListener& listener = AddListener(object, kSupportsWillRenderObject);
    TestCamera camera;
    TestCamera other;
    int rendersInRecursiveCall = -1;
    listener.onMessage = [&](const std::string& name) {
        if (name != "OnWillRenderObject" || rendersInRecursiveCall != -1)
            return;
        const int before = Culler::GetRendersInProgress();
        camera.culler.Cull(camera.position, camera.worldToClip, camera.cullingMask, camera.layerFarPlaneOffsets,
                           nullptr, camera.visible, true, frameCount);
        rendersInRecursiveCall = Culler::GetRendersInProgress() - before;
        // Another camera may cull from inside.
        Cull(other);
    };
    TestLogRecorder log;
    BeginFrame();
    Cull(camera);
    EXPECT_EQ(log.CountContaining("Recursive culling with the same camera is not possible"), 1u);
    EXPECT_EQ(rendersInRecursiveCall, 0);
    EXPECT_EQ(camera.visible.size(), 1u);
    EXPECT_EQ(other.visible.size(), 1u);
    EXPECT_EQ(Culler::GetRendersInProgress(), 0);
}

TEST_F(CullerTest, FlushMakesEveryRendererInvisibleOnce)
{
    GameObject& a = MakeRendererObject("a", Vector3f(0, 0, -10));
    GameObject& b = MakeRendererObject("b", Vector3f(1, 0, -10));
    AddListener(a);
    AddListener(b);
    TestCamera camera;
    BeginFrame();
    Cull(camera);
    TestLogRecorder log;
    Culler::Flush();
    EXPECT_TRUE(log.Errors().empty());
    EXPECT_TRUE(camera.visible.empty());
    EXPECT_EQ(Culler::GetLiveSlotCount(), 0);
    EXPECT_EQ(ListenerOf(a).Count("OnBecameInvisible"), 1);
    EXPECT_EQ(ListenerOf(b).Count("OnBecameInvisible"), 1);
}

TEST_F(CullerTest, FlushingWhileRenderingIsReported)
{
    MakeRendererObject("a", Vector3f(0, 0, -10));
    TestCamera camera;
    BeginFrame();
    Cull(camera);
    TestLogRecorder log;
    SetCullerRenderingActive(true);
    camera.culler.FlushCamera();
    SetCullerRenderingActive(false);
    EXPECT_EQ(log.CountContaining("Flushing Culler but we havent completed rendering"), 1u);
    EXPECT_TRUE(camera.visible.empty());
}

// A handler that destroys another renderer during the cull leaves no stale entry behind.
TEST_F(CullerTest, RendererLeavingDuringTheCullIsDroppedFromTheLists)
{
    GameObject& a = MakeRendererObject("a", Vector3f(0, 0, -10));
    GameObject& b = MakeRendererObject("b", Vector3f(1, 0, -10));
    // Whichever hears "OnWillRenderObject" first destroys the other.
    for (auto [self, other] : {std::pair{&a, &b}, std::pair{&b, &a}})
    {
        GameObject* victim = other;
        AddListener(*self, kSupportsWillRenderObject).onMessage = [victim](const std::string& name) {
            if (name == "OnWillRenderObject" && victim->FindComponentByClassID(RenderTestClassID::TestRenderer))
                DestroyComponent(RendererOf(*victim));
        };
    }
    TestCamera camera;
    BeginFrame();
    Cull(camera);
    EXPECT_EQ(ListenerOf(a).Count("OnWillRenderObject") + ListenerOf(b).Count("OnWillRenderObject"), 1);
    const std::vector<std::string> names = VisibleNames(camera);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], "(null)");
    EXPECT_EQ(Culler::GetLiveSlotCount(), 1);
}

// A handler of "OnBecameVisible" that takes renderers out of the scene during the walk.
TEST_F(CullerTest, RenderersLeavingDuringTheWalkAreSkippedSafely)
{
    // The scene list holds the renderers in the reverse order of their creation here.
    GameObject& third = MakeRendererObject("third", Vector3f(2, 0, -10));
    GameObject& second = MakeRendererObject("second", Vector3f(1, 0, -10));
    GameObject& first = MakeRendererObject("first", Vector3f(0, 0, -10));
    AddListener(first).onMessage = [&](const std::string& name) {
        if (name == "OnBecameVisible")
        {
            RendererOf(first).SetEnabled(false);
            RendererOf(second).SetEnabled(false);
        }
    };
    TestCamera camera;
    BeginFrame();
    Cull(camera);
    EXPECT_EQ(VisibleNames(camera), std::vector<std::string>{"third"});
    EXPECT_TRUE(RendererOf(third).IsVisible());
    EXPECT_FALSE(RendererOf(second).IsVisible());
}

// A handler of "OnBecameVisible" on the first of the list changes a later renderer during the
// walk: the walk, a second camera's walk in the same frame and the next frame's walk all see
// the renderer as it is after the change.
TEST_F(CullerTest, ChangesToLaterRenderersDuringTheWalkAreSeenByEveryWalk)
{
    enum class Action
    {
        Destroy,
        MaskedLayer,
        CameraLayer,
        MoveOutOfView,
        AddNew,
    };
    struct Case
    {
        Action action;
        std::vector<std::string> mainVisible;
        std::vector<std::string> layerCameraVisible;
    };
    const Case cases[] = {
        {Action::Destroy, {"first", "later", "onLayer"}, {"onLayer"}},
        {Action::MaskedLayer, {"first", "later", "onLayer"}, {"onLayer"}},
        {Action::CameraLayer, {"changed", "first", "later", "onLayer"}, {"changed", "onLayer"}},
        {Action::MoveOutOfView, {"first", "later", "onLayer"}, {"onLayer"}},
        {Action::AddNew, {"changed", "first", "later", "new", "onLayer"}, {"onLayer"}},
    };
    constexpr int kMaskedLayer = 4;
    constexpr int kCameraLayer = 11;
    for (const Case& test : cases)
    {
        SCOPED_TRACE(static_cast<int>(test.action));
        // The scene list holds the renderers in the reverse order of their creation here.
        GameObject& onLayer = MakeRendererObject("onLayer", Vector3f(0, 1, -10), kCameraLayer);
        GameObject& later = MakeRendererObject("later", Vector3f(2, 0, -10));
        GameObject* changed = &MakeRendererObject("changed", Vector3f(1, 0, -10));
        GameObject& first = MakeRendererObject("first", Vector3f(0, 0, -10));
        GameObject* added = nullptr;
        TestCamera main;
        main.cullingMask = ~(1u << kMaskedLayer);
        TestCamera layerCamera;
        layerCamera.cullingMask = 1u << kCameraLayer;
        // A walk first, as in every frame before this one.
        BeginFrame();
        Cull(layerCamera);
        AddListener(first).onMessage = [&, action = test.action](const std::string& name) {
            if (name != "OnBecameVisible")
                return;
            switch (action)
            {
            case Action::Destroy:
                DestroyComponent(RendererOf(*changed));
                changed = nullptr;
                break;
            case Action::MaskedLayer:
                changed->SetLayer(kMaskedLayer);
                break;
            case Action::CameraLayer:
                changed->SetLayer(kCameraLayer);
                break;
            case Action::MoveOutOfView:
                changed->QueryComponent<Transform>()->SetPosition(Vector3f(0, 0, 10));
                break;
            case Action::AddNew:
                scene->AddRenderer(RendererOf(*added));
                break;
            }
        };
        for (int frame = 0; frame < 2; ++frame)
        {
            SCOPED_TRACE(frame);
            BeginFrame();
            // Waits for its scene update, which the handler gives it early.
            if (frame == 0 && test.action == Action::AddNew)
                added = &MakeRendererObject("new", Vector3f(3, 0, -10));
            Cull(main);
            Cull(layerCamera);
            EXPECT_EQ(VisibleNames(main), test.mainVisible);
            EXPECT_EQ(VisibleNames(layerCamera), test.layerCameraVisible);
        }
        for (GameObject* object : {&onLayer, &later, changed, &first, added})
        {
            if (object != nullptr)
                DestroyComponent(RendererOf(*object));
        }
        EXPECT_TRUE(scene->GetDynamicNodes().IsEmpty());
    }
}

// The start of a frame releases the slots no cull stamped, each with one "OnBecameInvisible",
// and leaves the scene's list as taking every node out and linking it back at the end does:
// unchanged without callbacks, and with a handler that takes a renderer out midway, rotated
// by the nodes walked so far.
TEST_F(CullerTest, FrameStartReleaseWalksTheListAsTakingEachNodeOutAndBack)
{
    std::vector<GameObject*> objects;
    for (const char* name : {"a", "b", "c", "d"})
    {
        objects.push_back(&MakeRendererObject(name, Vector3f(0, 0, -10)));
        AddListener(*objects.back());
    }
    const auto listOrder = [this] {
        std::string order;
        for (ListNode<SceneNode>& link : scene->GetDynamicNodes())
            order += Renderer::FromBaseRenderer(link.GetData()->renderer)->GetName();
        return order;
    };
    TestCamera camera;
    BeginFrame();
    Cull(camera);
    BeginFrame();
    Cull(camera);
    const std::string initial = listOrder();
    ASSERT_EQ(initial.size(), 4u);
    BeginFrame();
    EXPECT_EQ(listOrder(), initial) << "every slot was stamped: nothing moves";

    // The second and fourth of the list leave the view; the second's handler takes the third
    // out of the scene.
    GameObject* byName[4];
    for (GameObject* object : objects)
        byName[initial.find(object->GetName())] = object;
    byName[1]->QueryComponent<Transform>()->SetPosition(Vector3f(0, 0, 10));
    byName[3]->QueryComponent<Transform>()->SetPosition(Vector3f(0, 0, 10));
    GameObject* third = byName[2];
    ListenerOf(*byName[1]).onMessage = [third](const std::string& name) {
        if (name == "OnBecameInvisible")
            RendererOf(*third).SetEnabled(false);
    };
    Cull(camera);
    BeginFrame();
    // The third hears it once too, from its own leaving.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(ListenerOf(*byName[i]).Count("OnBecameInvisible"), i == 0 ? 0 : 1) << initial[static_cast<size_t>(i)];
    const std::string expected{initial[1], initial[3], initial[0]};
    EXPECT_EQ(listOrder(), expected);
    EXPECT_EQ(Culler::GetLiveSlotCount(), 1);
}

// The same walk with other handlers on the second of the list: one that brings a new node into
// the scene, one that takes its own renderer out and one that takes out a node walked already.
// The second and fourth leave the view each time; orders name positions in the list before.
TEST_F(CullerTest, FrameStartReleaseKeepsTheWalksOrderWhateverTheHandlerDoes)
{
    enum class Action
    {
        AddNew,
        RemoveSelf,
        RemoveFirst,
    };
    struct Case
    {
        Action action;
        // 'n' is the new node.
        const char* expected;
        int liveSlots;
    };
    const Case cases[] = {
        {Action::AddNew, "01n23", 2},
        {Action::RemoveSelf, "023", 2},
        {Action::RemoveFirst, "123", 1},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.expected);
        for (const char* name : {"a", "b", "c", "d"})
            AddListener(MakeRendererObject(name, Vector3f(0, 0, -10)));
        TestCamera camera;
        BeginFrame();
        Cull(camera);
        BeginFrame();
        std::vector<GameObject*> byPosition;
        for (ListNode<SceneNode>& link : scene->GetDynamicNodes())
            byPosition.push_back(&Renderer::FromBaseRenderer(link.GetData()->renderer)->GetGameObject());
        ASSERT_EQ(byPosition.size(), 4u);
        const auto listOrder = [&] {
            std::string order;
            for (ListNode<SceneNode>& link : scene->GetDynamicNodes())
            {
                GameObject* object = &Renderer::FromBaseRenderer(link.GetData()->renderer)->GetGameObject();
                const auto found = std::find(byPosition.begin(), byPosition.end(), object);
                order += found == byPosition.end() ? 'n' : static_cast<char>('0' + (found - byPosition.begin()));
            }
            return order;
        };
        // Waits for its scene update, which the handler gives it early.
        GameObject* added = test.action == Action::AddNew ? &MakeRendererObject("n", Vector3f(0, 0, 10)) : nullptr;

        byPosition[1]->QueryComponent<Transform>()->SetPosition(Vector3f(0, 0, 10));
        byPosition[3]->QueryComponent<Transform>()->SetPosition(Vector3f(0, 0, 10));
        ListenerOf(*byPosition[1]).onMessage = [&, action = test.action](const std::string& name) {
            if (name != "OnBecameInvisible")
                return;
            if (action == Action::AddNew)
                scene->AddRenderer(RendererOf(*added));
            else
                RendererOf(*byPosition[action == Action::RemoveSelf ? 1 : 0]).SetEnabled(false);
        };
        Cull(camera);
        BeginFrame();
        EXPECT_EQ(listOrder(), test.expected);
        EXPECT_EQ(ListenerOf(*byPosition[1]).Count("OnBecameInvisible"), 1);
        EXPECT_EQ(ListenerOf(*byPosition[3]).Count("OnBecameInvisible"), 1);
        EXPECT_EQ(Culler::GetLiveSlotCount(), test.liveSlots);

        if (added != nullptr)
            byPosition.push_back(added);
        for (GameObject* object : byPosition)
            DestroyComponent(RendererOf(*object));
        EXPECT_EQ(Culler::GetLiveSlotCount(), 0);
        EXPECT_TRUE(scene->GetDynamicNodes().IsEmpty());
    }
}

// Slots released in any order, by leaving the view or the scene, keep the culler's record of
// live slots exact: each frame start releases just the renderer that went out of view.
TEST_F(CullerTest, FrameStartReleasesExactlyTheUnstampedSlotsAfterReleasesInAnyOrder)
{
    std::vector<GameObject*> objects;
    for (const char* name : {"a", "b", "c", "d", "e"})
    {
        objects.push_back(&MakeRendererObject(name, Vector3f(0, 0, -10)));
        AddListener(*objects.back());
    }
    TestCamera camera;
    BeginFrame();
    Cull(camera);
    BeginFrame();
    ASSERT_EQ(Culler::GetLiveSlotCount(), 5);
    struct Step
    {
        size_t object;
        bool destroy;
    };
    // The first and the last slot taken, then the middle, then slots whose records moved.
    const Step steps[] = {{0, true}, {4, false}, {2, false}, {1, true}, {3, false}};
    std::vector<int> invisibleMessages(objects.size(), 0);
    int live = 5;
    for (const Step& step : steps)
    {
        GameObject& object = *objects[step.object];
        SCOPED_TRACE(object.GetName());
        if (step.destroy)
        {
            DestroyComponent(RendererOf(object));
            objects[step.object] = nullptr;
        }
        else
        {
            object.QueryComponent<Transform>()->SetPosition(Vector3f(0, 0, 10));
            ++invisibleMessages[step.object];
        }
        Cull(camera);
        BeginFrame();
        EXPECT_EQ(Culler::GetLiveSlotCount(), --live);
        for (size_t i = 0; i < objects.size(); ++i)
        {
            if (objects[i] == nullptr)
                continue;
            EXPECT_EQ(ListenerOf(*objects[i]).Count("OnBecameInvisible"), invisibleMessages[i])
                << objects[i]->GetName();
            EXPECT_EQ(RendererOf(*objects[i]).IsVisible(), invisibleMessages[i] == 0) << objects[i]->GetName();
        }
    }
}

// A one-frame renderer: its own slot, no callbacks, deleted by the scene at the end of frame.
class OneFrameRenderer : public BaseRenderer
{
public:
    OneFrameRenderer(const Vector3f& position, int layer, int& deletions)
        : BaseRenderer(kRendererIntermediate), m_Deletions(deletions)
    {
        m_Slot.worldMatrix.SetTranslateMatrix(position);
        m_Slot.node = &m_SceneNode;
        m_Slot.transformType = 1;
        m_SceneNode.slot = &m_Slot;
        m_SceneNode.layer = layer;
        m_SceneNode.worldAABB = AABB(position, Vector3f(0.5f, 0.5f, 0.5f));
    }
    ~OneFrameRenderer() override
    {
        // The slot is the renderer's own: the culler never releases it.
        m_SceneNode.slot = nullptr;
        ++m_Deletions;
    }

    void Render(int, const VertexChannelBindings*) override {}
    void GetWorldPositionAndRotation(Vector3f& position, Quaternionf& rotation) override
    {
        position = m_Slot.worldMatrix.GetPosition();
        rotation = Quaternionf::identity();
    }
    void GetWorldMatrices(Matrix4x4f& world, Matrix4x4f& worldToLocal) override
    {
        world = m_Slot.worldMatrix;
        InvertMatrix4x4(world, worldToLocal);
    }
    void GetWorldMatrix(Matrix4x4f& world) override { world = m_Slot.worldMatrix; }
    void GetWorldAABB(AABB& box) override { box = m_SceneNode.worldAABB; }
    void GetLocalAABB(AABB& box) override { box = AABB(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f)); }
    void UpdateTransformInfo(SceneSlot&, uint32_t) override {}
    int GetLayer() override { return m_SceneNode.layer; }
    int GetMaterialCount() override { return 1; }
    PPtr<Vorix::Material> GetMaterial(int) override { return PPtr<Vorix::Material>(); }

private:
    SceneSlot m_Slot;
    int& m_Deletions;
};

TEST_F(CullerTest, OneFrameRenderersUseTheirOwnSlots)
{
    int deletions = 0;
    auto* shared = new OneFrameRenderer(Vector3f(0, 0, -10), 0, deletions);
    auto* ownMasked = new OneFrameRenderer(Vector3f(0, 0, -10), 4, deletions);
    auto* own = new OneFrameRenderer(Vector3f(0, 0, -20), 0, deletions);
    scene->GetIntermediateRenderers().push_back(shared);
    IntermediateRendererList cameraList{ownMasked, own};
    TestCamera camera;
    camera.cullingMask = ~(1u << 4);
    camera.intermediates = &cameraList;
    TestCamera other;
    BeginFrame();
    Cull(camera);
    Cull(other);
    EXPECT_EQ(VisibleRenderers(camera), (std::vector<BaseRenderer*>{shared, own}));
    EXPECT_EQ(VisibleRenderers(other), std::vector<BaseRenderer*>{shared});
    EXPECT_EQ(Culler::GetLiveSlotCount(), 0);

    camera.cullingMask = 0;
    Cull(camera);
    EXPECT_TRUE(camera.visible.empty());

    scene->ClearIntermediateRenderers();
    EXPECT_EQ(deletions, 1);
    EXPECT_TRUE(scene->GetIntermediateRenderers().empty());
    for (BaseRenderer* renderer : cameraList)
        delete renderer;
}
} // namespace
