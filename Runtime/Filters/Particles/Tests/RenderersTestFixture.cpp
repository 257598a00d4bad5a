// The renderers' test world: start-up with the renderer classes, one headless device for the
// process, and per-test managers and objects.
#include "Runtime/Filters/Particles/Tests/RenderersTestFixture.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/Camera/RenderClassRegistration.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/Dynamics/DynamicsClassRegistration.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Filters/Deformation/SkinnedRendererClassRegistration.h"
#include "Runtime/Filters/Mesh/MeshClassRegistration.h"
#include "Runtime/Filters/Misc/LineRendererClassRegistration.h"
#include "Runtime/Filters/Particles/ParticleClassRegistration.h"
#include "Runtime/Filters/Particles/ParticleRendererClassRegistration.h"
#include "Runtime/GfxDevice/Tests/TestDevice.h"
#include "Runtime/GfxDevice/opengles/DynamicGLESVBO.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/InputClassRegistration.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Input/WorldPlaying.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/Tests/EngineTestStartup.h"

#include <GLES/gl.h>

#include <cstring>
#include <memory>

namespace
{
// Gives the renderer tests a device to draw on and ways to look at what was drawn. The environment
// object takes the functions that register the classes and that open and close the device, while
// SetUp and TearDown create and destroy the managers around each test. A test sets a camera,
// draws, and then checks vertices through LastChunk or pixels through ReadPixel. Collision
// messages end up in one static log, which SetUp clears.
void RegisterRenderersTestClasses()
{
    RegisterAllClasses();
    RegisterInputClasses();
    RegisterMeshClasses();
    RegisterRenderClasses();
    RegisterParticleClasses();
    RegisterDynamicsClasses();
    RegisterSkinnedRendererClasses();
    RegisterParticleRendererClasses();
    RegisterLineRendererClasses();
    RegisterClassCallbacksOf<TestCollisionListener>(&TestCollisionListener::InitializeClass);
}

void RecordCollision(Object* receiver, int32_t, MessageData* data)
{
    const auto* listener = static_cast<TestCollisionListener*>(receiver);
    const Object* other = data->GetObject();
    // Each entry pairs the listener's own game object with the object the message carries, or with
    // 0 when it carries none.
    TestCollisionListener::Log().push_back(
        {listener->GetGameObject().GetInstanceID(), other != nullptr ? other->GetInstanceID() : 0});
}

// One device for the run when the headless context can be made; the drawing tests skip without.
void OpenRenderersTestDevice()
{
    OpenTestDevice(RenderersTest::kScreenSize, RenderersTest::kScreenSize);
}

::testing::Environment* const kRenderersEnvironment =
    AddEngineTestEnvironment(&RegisterRenderersTestClasses, &OpenRenderersTestDevice, &CloseTestDevice);

} // namespace

// Registers the handler under the listener's class ID, which is what makes the unchecked cast of
// the receiver in RecordCollision valid.
void TestCollisionListener::InitializeClass()
{
    GameObject::RegisterMessageHandler(RenderersTestClassID::CollisionListener, GetEngineMessages().particleCollision,
                                       &RecordCollision, EngineMessages::kGameObjectParameter);
}

std::vector<TestCollisionListener::Received>& TestCollisionListener::Log()
{
    static std::vector<Received> log;
    return log;
}

namespace
{
// The view matrix is the inverse of the camera's placement, and with no rotation that is just the
// negated position. A camera at (0, 0, 10) puts the world's origin at z = -10 in camera space.
Matrix4x4f LookDownNegativeZ(const Vector3f& position)
{
    Matrix4x4f view;
    view.SetTranslateMatrix(Vector3f(-position.x, -position.y, -position.z));
    return view;
}
} // namespace

void RenderersTest::SetUp()
{
    // A missing device does not fail the set-up: the managers are made regardless, and a drawing
    // test reads this flag to skip itself.
    hasDevice = IsGfxDevice();
    SetWorldPlaying(true);
    // The order matters twice: managers are created from top to bottom and destroyed from bottom
    // to top, so physics goes while the scene is still in its slot.
    const std::pair<int, int32_t> managers[] = {
        {ManagerContext::kTimeManager, ClassID::TimeManager},
        {ManagerContext::kDelayedCallManager, ClassID::DelayedCallManager},
        {ManagerContext::kQualitySettings, ClassID::QualitySettings},
        {ManagerContext::kScene, ClassID::Scene},
        {ManagerContext::kPhysicsManager, ClassID::PhysicsManager},
    };
    for (const auto& [index, classID] : managers)
    {
        GameManager*& slot = GetManagerContext().m_Managers[index];
        // A filled slot fails the test and ends SetUp here. Its index is not recorded yet, so
        // TearDown leaves that manager alone.
        ASSERT_EQ(slot, nullptr);
        slot = static_cast<GameManager*>(Object::Produce(classID, 0, nullptr, kCreateObjectDefault));
        ASSERT_NE(slot, nullptr) << "manager class " << classID;
        if (index == ManagerContext::kScene || index == ManagerContext::kPhysicsManager)
        {
            slot->Reset();
            slot->PostLoadAwake(kAwakeDefault);
        }
        // The index is kept, not the manager's ID, so TearDown finds the manager only through its
        // slot. A test that empties a slot for a while has to put the pointer back before it ends.
        m_Managers.push_back(index);
    }
    GetTimeManager().MoveFrameClockTo(m_Time);
    TestCollisionListener::Log().clear();
}

void RenderersTest::TearDown()
{
    for (auto id = m_Objects.rbegin(); id != m_Objects.rend(); ++id)
        DestroyObjectNow(InstanceIDToObject(*id));
    m_Objects.clear();
    // Runs after the objects are gone but before the scene leaves its slot, so the update still
    // has a scene to work with.
    UpdateDirtyRenderers();
    for (auto index = m_Managers.rbegin(); index != m_Managers.rend(); ++index)
    {
        GameManager*& slot = GetManagerContext().m_Managers[*index];
        GameManager* manager = slot;
        if (*index == ManagerContext::kPhysicsManager)
            static_cast<PhysicsManager*>(manager)->RecreateSceneIfEmpty();
        // Emptied before the destruction, so that nothing reached from there finds the dying
        // manager through the context, and the next SetUp passes its check for an empty slot.
        slot = nullptr;
        DestroyObjectNow(manager);
    }
    m_Managers.clear();
}

GameObject& RenderersTest::NewObject(std::initializer_list<const char*> components, const Vector3f& position)
{
    GameObject& gameObject = *CreateGameObject("renderers", {"Transform"});
    m_Objects.push_back(gameObject.GetInstanceID());
    TransformOf(gameObject).SetPosition(position);
    for (const char* name : components)
    {
        std::string error;
        // An EXPECT, because an ASSERT returns without a value and cannot be used in a function
        // that returns a reference. A component that fails is reported with its error text and the
        // remaining ones are still added.
        EXPECT_NE(AddComponentFromName(gameObject, name, &error), nullptr) << error;
    }
    return gameObject;
}

Transform& RenderersTest::TransformOf(GameObject& gameObject)
{
    return *gameObject.QueryComponent<Transform>();
}

void RenderersTest::SetOrthographicCamera(const Vector3f& position, float height)
{
    Matrix4x4f projection;
    // Width equals height because the test screen is square. A height of 10 spans -5 to 5 on both
    // axes, so on 64 pixels one unit covers 6.4 pixels.
    projection.SetOrthoMatrix(-height * 0.5f, height * 0.5f, -height * 0.5f, height * 0.5f, 0.1f, 100.0f);
    GetGfxDevice().SetProjectionMatrix(projection);
    GetGfxDevice().SetViewMatrix(LookDownNegativeZ(position));
}

void RenderersTest::SetPerspectiveCamera(const Vector3f& position)
{
    Matrix4x4f projection;
    // With 90 degrees and an aspect of 1 the view is twice as wide as the depth, 20 units at depth
    // 10. Geometry nearer than 1 or farther than 100 is clipped.
    projection.SetPerspectiveMatrix(90.0f, 1.0f, 1.0f, 100.0f);
    GetGfxDevice().SetProjectionMatrix(projection);
    GetGfxDevice().SetViewMatrix(LookDownNegativeZ(position));
}

const VertexChannelBindings& RenderersTest::PassChannels()
{
    // Built on the first call and kept for the whole run, so callers may pass its address to
    // Render. The three channels bound are the ones LastChunk reads back.
    static const VertexChannelBindings bindings = [] {
        VertexChannelBindings b;
        b.Bind(kShaderChannelVertex, kVertexTargetPosition);
        b.Bind(kShaderChannelColor, kVertexTargetColor);
        b.Bind(kShaderChannelTexCoord0, kVertexTargetTexCoord0);
        return b;
    }();
    return bindings;
}

std::vector<ChunkVertex> RenderersTest::LastChunk()
{
    // The cast relies on the device's dynamic buffer being the OpenGL ES one. What is read is the
    // chunk that buffer currently holds, so call this before another draw replaces it.
    const auto& vbo = static_cast<const DynamicGLESVBO&>(GetGfxDevice().GetDynamicVBO());
    std::vector<ChunkVertex> vertices(static_cast<size_t>(vbo.GetVertexCount()));
    void* const* channels = vbo.GetChunkChannels();
    const uint16_t* strides = vbo.GetChunkStrides();
    for (size_t i = 0; i < vertices.size(); ++i)
    {
        const auto read = [&](int channel, void* out, size_t size) {
            // Each channel has its own start and stride: at a stride of 24 bytes, vertex 2 is read
            // 48 bytes past the channel's start. A channel the chunk lacks is skipped, and the
            // field keeps the value it was constructed with.
            if (channels[channel] != nullptr)
                std::memcpy(out, static_cast<const uint8_t*>(channels[channel]) + i * strides[channel], size);
        };
        read(kShaderChannelVertex, &vertices[i].position, sizeof(Vector3f));
        read(kShaderChannelColor, &vertices[i].color, sizeof(ColorRGBA32));
        read(kShaderChannelTexCoord0, &vertices[i].uv, sizeof(Vector2f));
    }
    return vertices;
}

void RenderersTest::ClearScreen()
{
    // Opaque black, so a pixel that no quad covers reads 0 in red, green and blue.
    GetGfxDevice().Clear(7, ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
}

ColorRGBA32 RenderersTest::ReadPixel(int x, int y)
{
    uint8_t rgba[4] = {};
    // OpenGL counts rows from the bottom, so a larger y is higher on the screen. The call waits
    // for earlier drawing to finish, so no separate flush is needed.
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return ColorRGBA32(rgba[0], rgba[1], rgba[2], rgba[3]);
}

void RenderersTest::AdvanceTime(float deltaTime)
{
    // The clock is given the running total, not the step, so successive calls add up.
    m_Time += deltaTime;
    GetTimeManager().MoveFrameClockTo(m_Time);
}
