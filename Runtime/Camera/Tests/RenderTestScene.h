// Test support of the renderer base and the scene: a concrete test renderer with settable
// local bounds, a listener component that records the visibility messages, the log recorder,
// and a fixture with a fresh scene per test, a camera record and a frame clock.
#pragma once

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Tests/TestLogRecorder.h"
#include "Runtime/Camera/Culler.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/Math/Matrix4x4.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace RenderTestClassID
{
enum : int32_t
{
    // No engine class uses these IDs.
    TestRenderer = 190,
    VisibilityListener = 191,
};
}

class TestRenderer : public Renderer
{
    VORIX_OBJECT_CLASS_WITH_ID(TestRenderer, Renderer, RenderTestClassID::TestRenderer, false)

public:
    TestRenderer(BaseAllocator* allocator, ObjectCreationMode mode) : Renderer(allocator, mode, kRendererMesh) {}

    void Render(int /*subsetIndex*/, const VertexChannelBindings* /*channels*/) override {}
    void GetLocalAABB(AABB& box) override { box = localBounds; }
    void UpdateTransformInfo(SceneSlot& slot, uint32_t flags) override
    {
        ++transformInfoUpdates;
        Renderer::UpdateTransformInfo(slot, flags);
    }

    AABB localBounds{Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.5f, 0.5f, 0.5f)};
    int transformInfoUpdates = 0;
};

// Records "OnBecameVisible", "OnBecameInvisible" and "OnWillRenderObject" in arrival order;
// an optional action runs inside each message.
class VisibilityListener : public Component
{
    VORIX_OBJECT_CLASS_WITH_ID(VisibilityListener, Component, RenderTestClassID::VisibilityListener, false)

public:
    VisibilityListener(BaseAllocator* allocator, ObjectCreationMode mode) : Component(allocator, mode) {}

    static void InitializeClass();
    uint32_t GetSupportedMessages() override { return supported; }
    int Count(const std::string& name) const;

    uint32_t supported = 0;
    std::vector<std::string> received;
    std::function<void(const std::string&)> onMessage;
};

// What a camera hands to its culler.
struct TestCamera
{
    // Perspective from the origin looking down -z.
    TestCamera();
    Vector3f position;
    Matrix4x4f worldToClip;
    uint32_t cullingMask = 0xFFFFFFFFu;
    float layerFarPlaneOffsets[Culler::kLayerCount] = {};
    IntermediateRendererList* intermediates = nullptr;
    VisibleSceneSlots visible;
    Culler culler;
    // The far plane's distance.
    float farDistance = 1000.0f;
    // A cull distance for the layer, as the camera turns it into an offset.
    void SetLayerCullDistance(int layer, float distance) { layerFarPlaneOffsets[layer] = distance - farDistance; }
    // Moves the camera (the view is a translation) keeping the projection.
    void MoveTo(const Vector3f& newPosition);
};

class RenderTestScene : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // An active game object at the position on the layer with a transform and a test renderer,
    // awake as if added by code (the renderer is pending, not yet in the scene).
    GameObject& MakeRendererObject(const char* name, const Vector3f& position, int layer = 0);
    VisibilityListener& AddListener(GameObject& gameObject, uint32_t supported = 0);
    static TestRenderer& RendererOf(GameObject& gameObject);
    static VisibilityListener& ListenerOf(GameObject& gameObject);
    // As a script destroys a component: removed from its game object, then destroyed.
    static void DestroyComponent(Component& component);

    // The player loop's start of frame: slots not stamped last frame go, the count advances,
    // and the pending renderers join the scene.
    void BeginFrame();
    // The camera's cull with the frame's count; the visible list is emptied first.
    void Cull(TestCamera& camera, bool useVisibilityCells = true);
    // The renderers in the camera's visible list, in order.
    static std::vector<BaseRenderer*> VisibleRenderers(const TestCamera& camera);

    Vorix::Scene* scene = nullptr;
    int frameCount = 0;

private:
    std::vector<int32_t> m_Objects;
};

// Registers the engine's classes, the render classes and the test classes.
void RegisterRenderTestClasses();
