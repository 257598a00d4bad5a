// The lens-flare test scene: engine start-up and the device once, fresh managers per test and
// the object helpers.
#include "Runtime/Camera/Tests/FlareTestScene.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/CameraClassRegistration.h"
#include "Runtime/Camera/FlareClassRegistration.h"
#include "Runtime/Camera/HaloLayer.h"
#include "Runtime/Camera/LightClassRegistration.h"
#include "Runtime/Camera/RenderClassRegistration.h"
#include "Runtime/Camera/RenderLayers/GUILayer.h"
#include "Runtime/Camera/RenderLayers/RenderLayer.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/Camera/Tests/TestManagers.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/DynamicsClassRegistration.h"
#include "Runtime/Filters/Mesh/MeshClassRegistration.h"
#include "Runtime/Filters/Mesh/MeshRendererClassRegistration.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/Tests/TestDevice.h"
#include "Runtime/Graphics/GraphicsClassRegistration.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTextureClassRegistration.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/SaveAndLoadHelper.h"
#include "Runtime/Misc/Tests/EngineTestStartup.h"
#include "Runtime/Shaders/ShaderClassRegistration.h"

#include <memory>

namespace
{
// Handed by address to AddEngineTestEnvironment below. The helpers create everything by class name
// or ClassID, so a component named in a test, such as "FlareLayer" or "BoxCollider", has to be
// covered by one of these calls.
void RegisterFlareTestClasses()
{
    RegisterAllClasses();
    RegisterGraphicsClasses();
    RegisterRenderTextureClasses();
    RegisterShaderClasses();
    RegisterMeshClasses();
    RegisterDynamicsClasses();
    RegisterRenderClasses();
    RegisterLightClasses();
    RegisterMeshRendererClasses();
    RegisterCameraClasses();
    RegisterClassCallbacksOf<RenderLayer>();
    RegisterClassCallbacksOf<GUILayer>();
    RegisterClassCallbacksOf<HaloLayer>();
    RegisterFlareClasses();
}

::testing::Environment* const kFlareEnvironment =
    AddEngineTestEnvironment(&RegisterFlareTestClasses, &EnsureTimeManagerForTests, &CloseTestDevice);

} // namespace

// Linear scan over the manager's list. The result points into that list, so it should not be kept
// across adding or removing a flare.
const FlareManager::Entry* FindFlareEntry(int32_t handle)
{
    for (const FlareManager::Entry& entry : FlareManager::Instance().GetEntries())
    {
        if (entry.handle == handle)
            return &entry;
    }
    return nullptr;
}

// Builds the world from the device upwards. A failing ASSERT leaves SetUp at once, and googletest
// then skips the test body.
void FlareTestScene::SetUp()
{
    // TearDown has no matching close: CloseTestDevice is given to the environment above, so the
    // device outlives the single test.
    ASSERT_NE(OpenTestDeviceWithBuiltinTextures(kSize), nullptr);
    RenderBufferManager::Create();
    renderManager = ProduceManager<RenderManager>(ClassID::RenderManager, ManagerContext::kRenderManager);
    // The window and the viewport set below are both kSize square, so screen positions and
    // ReadPixel coordinates agree, with the centre at (32, 32).
    renderManager->SetWindowRect(Rectf(0.0f, 0.0f, float(kSize), float(kSize)));
    ProduceManager<Vorix::Scene>(ClassID::Scene, ManagerContext::kScene);
    settings = ProduceManager<RenderSettings>(ClassID::RenderSettings, ManagerContext::kRenderSettings);
    ASSERT_NE(GetPhysicsSDK(), nullptr);
    physics = ProduceManager<PhysicsManager>(ClassID::PhysicsManager, ManagerContext::kPhysicsManager);
    GetGfxDevice().SetViewport(0, 0, kSize, kSize);
    // The flare material is built once the device is there.
    ASSERT_NE(FlareManager::Get().GetMaterial(), nullptr);
}

// Takes the world down in reverse: scene objects, then the assets they refer to, then the
// managers, and the render buffers last.
void FlareTestScene::TearDown()
{
    // The lists hold instance IDs instead of pointers because a test may destroy an object itself,
    // as the drawing test does at the end of each pass. A stored pointer would dangle then; the ID
    // is looked up anew.
    for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
        DestroyObjectNow(InstanceIDToObject(*it));
    m_Objects.clear();
    // Assets go after the objects, so no lens flare outlives the Flare it was given.
    for (auto it = m_Assets.rbegin(); it != m_Assets.rend(); ++it)
        DestroyObjectNow(InstanceIDToObject(*it));
    m_Assets.clear();
    // Has to run while the scene and the render manager still exist.
    UpdateDirtyRenderers();
    physics->RecreateSceneIfEmpty();
    // The managers go in the opposite order to their creation in SetUp. The physics pointer is
    // used for the last time just above, since it dangles from here on.
    DestroyManager(ManagerContext::kPhysicsManager);
    DestroyManager(ManagerContext::kRenderSettings);
    DestroyManager(ManagerContext::kScene);
    DestroyManager(ManagerContext::kRenderManager);
    GetRenderBufferManager()->DestroyAll();
    RenderBufferManager::Destroy();
    // Every lens flare, light and flare layer of the test has left the manager.
    EXPECT_TRUE(FlareManager::Instance().GetEntries().empty());
}

// Position comes before the components, so each one is added to an object already in place. They
// are added in list order, which matters when one relies on another.
GameObject& FlareTestScene::MakeObject(const char* name, const Vector3f& position,
                                       std::initializer_list<const char*> components)
{
    GameObject* gameObject = CreateGameObject(name, {"Transform"});
    // Recorded before any component is added, so the object is cleaned up even if adding one
    // fails.
    m_Objects.push_back(gameObject->GetInstanceID());
    gameObject->QueryComponent<Transform>()->SetPosition(position);
    for (const char* component : components)
    {
        std::string error;
        // EXPECT and not ASSERT, because googletest's fatal assertions only compile in functions
        // returning void; the same holds for the other helpers that return references.
        EXPECT_NE(AddComponentFromName(*gameObject, component, &error), nullptr) << component << ": " << error;
    }
    return *gameObject;
}

Camera& FlareTestScene::MakeFlareCamera(const Vector3f& position)
{
    GameObject& gameObject = MakeObject("Camera", position, {"Camera", "FlareLayer"});
    Camera& camera = *gameObject.QueryComponent<Camera>();
    camera.SetClearFlags(Camera::kClearSolidColor);
    camera.SetBackgroundColor(ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f));
    return camera;
}

// The object is produced by hand, so Reset and PostLoadAwake are called here explicitly before it
// is used. An empty list leaves the default element in place, so this helper cannot make a flare
// without elements.
Flare& FlareTestScene::MakeFlare(std::initializer_list<FlareElement> elements)
{
    auto* flare = static_cast<Flare*>(Object::Produce(ClassID::Flare, 0, nullptr, kCreateObjectDefault));
    flare->Reset();
    flare->PostLoadAwake(kAwakeDefault);
    if (elements.size() != 0)
        flare->SetElements(elements);
    m_Assets.push_back(flare->GetInstanceID());
    return *flare;
}

// The component is not passed to MakeObject: the layer is set first, so the lens flare is added to
// an object already on its final layer.
LensFlare& FlareTestScene::MakeLensFlare(Flare* flare, const Vector3f& position, int layer)
{
    GameObject& gameObject = MakeObject("LensFlare", position, {});
    gameObject.SetLayer(layer);
    std::string error;
    auto* lensFlare = static_cast<LensFlare*>(AddComponentFromName(gameObject, "LensFlare", &error));
    EXPECT_NE(lensFlare, nullptr) << error;
    lensFlare->SetFlare(flare);
    return *lensFlare;
}

// Same order as MakeLensFlare: layer first, then the collider, then its size.
GameObject& FlareTestScene::MakeBox(const Vector3f& position, const Vector3f& size, int layer)
{
    GameObject& box = MakeObject("Box", position, {});
    box.SetLayer(layer);
    std::string error;
    auto* collider = static_cast<BoxCollider*>(AddComponentFromName(box, "BoxCollider", &error));
    EXPECT_NE(collider, nullptr) << error;
    collider->SetSize(size);
    return box;
}

// UpdateVisibility takes no camera; it works on the render manager's current one, which is
// therefore set around the loop and cleared afterwards. With a step of 0.3 per frame a visible
// flare reaches 0.9 after three frames and full strength on the fourth.
void FlareTestScene::AdvanceFrames(Camera& camera, int frames)
{
    TimeManager& time = GetTimeManager();
    renderManager->SetCurrentCamera(&camera);
    for (int i = 0; i < frames; ++i)
    {
        time.MoveFrameClockTo(time.GetCurTime() + kFrameTime);
        flares.UpdateVisibility();
    }
    renderManager->SetCurrentCamera(nullptr);
}

// Entries and a camera's fades are parallel lists: with handles {1, 3}, the fade of handle 3 is at
// index 1.
float FlareTestScene::FadeOf(const Camera& camera, const LensFlare& lensFlare) const
{
    const std::vector<float>* fades = FlareManager::Instance().GetFades(camera);
    const std::vector<FlareManager::Entry>& entries = FlareManager::Instance().GetEntries();
    // The null test comes first in the condition, so a camera without fades skips the loop and
    // gives -1, which no real fade can equal.
    for (size_t i = 0; fades != nullptr && i < entries.size() && i < fades->size(); ++i)
    {
        if (entries[i].handle == lensFlare.GetHandle())
            return (*fades)[i];
    }
    return -1.0f;
}

void FlareTestScene::RenderFrame()
{
    UpdateDirtyRenderers();
    renderManager->RenderCameras();
}

// The bytes are widened to int so that failed comparisons print numbers, not characters. Rows
// count upwards from the bottom of the screen.
std::array<int, 4> FlareTestScene::ReadPixel(int x, int y)
{
    uint8_t pixel[4] = {};
    EXPECT_TRUE(GetGfxDevice().ReadPixels(x, y, 1, 1, pixel));
    return {pixel[0], pixel[1], pixel[2], pixel[3]};
}
