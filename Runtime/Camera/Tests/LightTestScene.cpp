// The light test scene: a device and fresh render settings per test. Each test executable
// starts the engine in its own environment.
#include "Runtime/Camera/Tests/LightTestScene.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/LightClassRegistration.h"
#include "Runtime/Camera/RenderClassRegistration.h"
#include "Runtime/Graphics/GraphicsClassRegistration.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"

// Builds the engine state the light tests run in and takes it down again. SetUp makes the
// fixture's device process-wide and publishes fresh render settings, whose light manager the
// lights register with. MakeLight records the objects it creates so that TearDown can destroy
// them, and LightsFor asks the manager which lights reach a renderer.
void RegisterLightTestClasses()
{
    RegisterAllClasses();
    RegisterGraphicsClasses();
    RegisterRenderClasses();
    RegisterLightClasses();
}

// The slot and the scene node point at each other inside this object, so it must stay in place
// while it is in use. At position (2, 0, 0) the world box runs from 1.5 to 2.5 in x, while the
// slot's bounds stay centred on the origin.
SlotRenderer::SlotRenderer(const Vector3f& position, int inLayer) : BaseRenderer(kRendererMesh), layer(inLayer)
{
    slot.worldMatrix.SetTranslateMatrix(position);
    slot.bounds = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.5f, 0.5f, 0.5f));
    slot.node = &m_SceneNode;
    m_SceneNode.slot = &slot;
    m_SceneNode.worldAABB = AABB(position, Vector3f(0.5f, 0.5f, 0.5f));
    m_SceneNode.layer = layer;
}

void SlotRenderer::GetWorldPositionAndRotation(Vector3f& position, Quaternionf& rotation)
{
    position = slot.worldMatrix.GetPosition();
    rotation = Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
}

void SlotRenderer::GetWorldMatrices(Matrix4x4f& world, Matrix4x4f& worldToLocalRigid)
{
    world = slot.worldMatrix;
    // With no rotation or scale, the inverse is just the negated translation.
    worldToLocalRigid.SetTranslateMatrix(-slot.worldMatrix.GetPosition());
}

void LightTestScene::SetUp()
{
    GfxDeviceTest::SetUp();
    // The member gives up the device here; afterwards it is reached through GetGfxDevice.
    SetGfxDevice(std::move(device));
    settings = static_cast<RenderSettings*>(Object::Produce(ClassID::RenderSettings, 0, nullptr, kCreateObjectDefault));
    ASSERT_NE(settings, nullptr);
    settings->Reset();
    GetManagerContext().m_Managers[ManagerContext::kRenderSettings] = settings;
}

void LightTestScene::TearDown()
{
    for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
        DestroyObjectNow(InstanceIDToObject(*it));
    m_Objects.clear();
    // Checked while the settings still exist, since they hold the light manager; destroying the
    // lights must have removed their entries.
    EXPECT_TRUE(settings->GetLightManager().GetEntries().empty());
    // Unpublished before it is destroyed, so the context never holds a dangling pointer.
    GetManagerContext().m_Managers[ManagerContext::kRenderSettings] = nullptr;
    DestroyObjectNow(settings);
    settings = nullptr;
    SetGfxDevice(nullptr);
    GfxDeviceTest::TearDown();
}

// The scene owns the object, so the reference holds until TearDown.
Light& LightTestScene::MakeLight(int type, const Vector3f& position, float range)
{
    GameObject* gameObject = CreateGameObject("Light", {"Transform", "Light"});
    m_Objects.push_back(gameObject->GetInstanceID());
    gameObject->QueryComponent<Transform>()->SetPosition(position);
    Light& light = *gameObject->QueryComponent<Light>();
    light.SetType(type);
    light.SetRange(range);
    return light;
}

std::vector<Light*> LightTestScene::LightsFor(SlotRenderer& renderer, bool lightmapped)
{
    LightManager::LightList list;
    settings->GetLightManager().GetLightsForRenderer(renderer.GetSceneNode(), lightmapped, list, scratch);
    return std::vector<Light*>(list.lights, list.lights + list.count);
}
