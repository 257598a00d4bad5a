// The render test scene: engine start-up once, a fresh scene per test, the test renderer,
// the visibility listener and the log capture.
#include "Runtime/Camera/Tests/RenderTestScene.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Camera/RenderClassRegistration.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/SaveAndLoadHelper.h"
#include "Runtime/Misc/Tests/EngineTestStartup.h"

#include <algorithm>

namespace
{
// One handler serves all three messages and tells them apart by looking the name up from the ID.
// The unchecked cast holds because it is registered only for the listener's class ID.
void RecordMessage(Object* receiver, int32_t messageID, MessageData* /*data*/)
{
    VisibilityListener& listener = *static_cast<VisibilityListener*>(receiver);
    const std::string name = GetMessageHandler().GetMessageName(messageID);
    // Recorded before the action runs, so an action that calls Count already sees the current
    // message.
    listener.received.push_back(name);
    if (listener.onMessage)
        listener.onMessage(name);
}

::testing::Environment* const kRenderEnvironment = AddEngineTestEnvironment(&RegisterRenderTestClasses);
} // namespace

// Runs as the class callback passed in RegisterRenderTestClasses, and ties each visibility message
// to RecordMessage.
void VisibilityListener::InitializeClass()
{
    const EngineMessages& messages = GetEngineMessages();
    for (const MessageIdentifier* message :
         {&messages.becameVisible, &messages.becameInvisible, &messages.cullerWillRenderObject})
        GameObject::RegisterMessageHandler(RenderTestClassID::VisibilityListener, *message, &RecordMessage, 0);
}

int VisibilityListener::Count(const std::string& name) const
{
    return static_cast<int>(std::count(received.begin(), received.end(), name));
}

// The test classes derive from Renderer and Component, so they are registered after the engine and
// render classes.
void RegisterRenderTestClasses()
{
    RegisterAllClasses();
    RegisterRenderClasses();
    RegisterClassCallbacksOf<TestRenderer>();
    RegisterClassCallbacksOf<VisibilityListener>(&VisibilityListener::InitializeClass);
}

TestCamera::TestCamera()
{
    // With the camera at the origin the view is the identity, so the projection alone is the whole
    // matrix.
    worldToClip.SetPerspectiveMatrix(60.0f, 1.0f, 0.3f, farDistance);
}

// Updates position and matrix together, because Cull hands both to the culler. With the camera at
// (0, 0, 10) the view moves the origin to (0, 0, -10), which is straight ahead when looking down
// -z.
void TestCamera::MoveTo(const Vector3f& newPosition)
{
    position = newPosition;
    Matrix4x4f projection;
    projection.SetPerspectiveMatrix(60.0f, 1.0f, 0.3f, farDistance);
    Matrix4x4f view;
    view.SetTranslateMatrix(-newPosition);
    worldToClip = projection * view;
}

void RenderTestScene::SetUp()
{
    scene = static_cast<Vorix::Scene*>(Object::Produce(ClassID::Scene, 0, nullptr, kCreateObjectDefault));
    ASSERT_NE(scene, nullptr);
    // The scene is published in the manager context before its awake runs.
    GetManagerContext().m_Managers[ManagerContext::kScene] = scene;
    scene->PostLoadAwake(kAwakeDefault);
    frameCount = 0;
}

void RenderTestScene::TearDown()
{
    // Destroys the objects in reverse order of creation, looking each one up again by its instance
    // ID.
    for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
        DestroyObjectNow(InstanceIDToObject(*it));
    m_Objects.clear();
    // Pending renderer changes are processed while the scene is still published and alive.
    UpdateDirtyRenderers();
    GetManagerContext().m_Managers[ManagerContext::kScene] = nullptr;
    DestroyObjectNow(scene);
    scene = nullptr;
    // With objects and scene gone no slot may remain, so a test that leaks one fails here.
    EXPECT_EQ(Culler::GetLiveSlotCount(), 0);
}

GameObject& RenderTestScene::MakeRendererObject(const char* name, const Vector3f& position, int layer)
{
    GameObject* gameObject = CreateGameObject(name, {"Transform"});
    m_Objects.push_back(gameObject->GetInstanceID());
    // Layer and position are set before the renderer is added, so it starts out with its final
    // placement.
    gameObject->SetLayer(layer);
    gameObject->QueryComponent<Transform>()->SetPosition(position);
    std::string error;
    EXPECT_NE(AddComponentFromName(*gameObject, "TestRenderer", &error), nullptr) << error;
    return *gameObject;
}

VisibilityListener& RenderTestScene::AddListener(GameObject& gameObject, uint32_t supported)
{
    auto* listener = static_cast<VisibilityListener*>(
        Object::Produce(RenderTestClassID::VisibilityListener, 0, nullptr, kCreateObjectDefault));
    // Set before attaching, since GetSupportedMessages answers from this field.
    listener->supported = supported;
    gameObject.AddComponentInternal(listener);
    return *listener;
}

// The object must carry a TestRenderer, as those from MakeRendererObject do; the result is
// dereferenced unchecked.
TestRenderer& RenderTestScene::RendererOf(GameObject& gameObject)
{
    return *static_cast<TestRenderer*>(gameObject.FindComponentByClassID(RenderTestClassID::TestRenderer));
}

VisibilityListener& RenderTestScene::ListenerOf(GameObject& gameObject)
{
    return *static_cast<VisibilityListener*>(gameObject.FindComponentByClassID(RenderTestClassID::VisibilityListener));
}

void RenderTestScene::DestroyComponent(Component& component)
{
    TryRemoveComponent(component, kDestroyedComponentDeactivate, nullptr);
    DestroyObjectNow(&component);
}

void RenderTestScene::BeginFrame()
{
    // Takes the count before it advances. The first call passes 0 and leaves 1, Cull then uses 1,
    // and the next call passes 1, matching the frame that was just culled.
    scene->UpdateNodesForFrame(frameCount);
    ++frameCount;
    UpdateDirtyRenderers();
}

// Uses the count BeginFrame left, so call BeginFrame first; renderers made since the last one are
// still pending.
void RenderTestScene::Cull(TestCamera& camera, bool useVisibilityCells)
{
    camera.visible.clear();
    camera.culler.Cull(camera.position, camera.worldToClip, camera.cullingMask, camera.layerFarPlaneOffsets,
                       camera.intermediates, camera.visible, useVisibilityCells, frameCount);
}

std::vector<BaseRenderer*> RenderTestScene::VisibleRenderers(const TestCamera& camera)
{
    std::vector<BaseRenderer*> renderers;
    // An empty slot stays in the result as null, so positions match the camera's visible list.
    for (const SceneSlot* slot : camera.visible)
        renderers.push_back(slot != nullptr ? slot->node->renderer : nullptr);
    return renderers;
}
