// Test support of the skinned, particle, line and trail renderers: the engine started once with
// their classes, a headless device as the process-wide device, a scene, the time, delayed-call,
// quality and physics managers per test, and helpers to set up a camera's matrices on the device,
// draw with a pass's channels and read back the last dynamic-buffer chunk or the screen.
#pragma once

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Shaders/VertexChannelBindings.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

class Transform;

namespace RenderersTestClassID
{
enum : int32_t
{
    // No engine class uses this ID.
    CollisionListener = 190,
};
}

// Records the "OnParticleCollision" messages its game object receives: the other game object
// of each, in arrival order, in a list shared by every listener.
class TestCollisionListener : public Component
{
    VORIX_OBJECT_CLASS_WITH_ID(TestCollisionListener, Component, RenderersTestClassID::CollisionListener, false)

public:
    TestCollisionListener(BaseAllocator* allocator, ObjectCreationMode mode) : Component(allocator, mode) {}
    static void InitializeClass();

    struct Received
    {
        int32_t receiver = 0;
        int32_t other = 0;
    };
    static std::vector<Received>& Log();
};

// One vertex of the last dynamic-buffer chunk, whatever its channels.
struct ChunkVertex
{
    Vector3f position;
    ColorRGBA32 color;
    Vector2f uv;
};

class RenderersTest : public ::testing::Test
{
public:
    static constexpr int kScreenSize = 64;

protected:
    void SetUp() override;
    void TearDown() override;

    // An active game object at the position with a transform and the named components.
    GameObject& NewObject(std::initializer_list<const char*> components, const Vector3f& position = Vector3f::zero);
    static Transform& TransformOf(GameObject& gameObject);
    template <class T> static T& Get(GameObject& gameObject) { return *gameObject.QueryComponent<T>(); }

    // The render loop's camera set-up: a view looking down -z from the position and an
    // orthographic projection of the given height, or a perspective one with a 90 degree
    // vertical field (near 1, far 100).
    static void SetOrthographicCamera(const Vector3f& position, float height);
    static void SetPerspectiveCamera(const Vector3f& position);
    // What a pass that binds position, colour and the first uv hands to Render.
    static const VertexChannelBindings& PassChannels();
    // The vertices of the chunk drawn last.
    static std::vector<ChunkVertex> LastChunk();
    static void ClearScreen();
    // RGBA bytes of the pixel (origin bottom left).
    static ColorRGBA32 ReadPixel(int x, int y);
    // Moves the frame clock on by the delta time.
    void AdvanceTime(float deltaTime);

    bool hasDevice = false;

private:
    std::vector<int32_t> m_Objects;
    std::vector<int32_t> m_Managers;
    double m_Time = 1.0;
};
