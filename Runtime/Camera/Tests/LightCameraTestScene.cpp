// The camera-level light test scene: engine start-up with every class the halos, trees and
// screenshots use, and fresh render and halo managers per test.
#include "Runtime/Camera/Tests/LightCameraTestScene.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/CameraClassRegistration.h"
#include "Runtime/Camera/LightCameraClassRegistration.h"
#include "Runtime/Filters/Mesh/MeshClassRegistration.h"
#include "Runtime/Filters/Mesh/MeshRendererClassRegistration.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/Tests/EngineTestStartup.h"
#include "Runtime/Shaders/ShaderClassRegistration.h"

namespace
{
// Prepares the engine for light tests that also need cameras, meshes, shaders and halos. The
// classes are registered through a test environment, while each test gets its own render and halo
// manager, entered in the manager context. MakeObject notes the id of each object it builds, and
// TearDown destroys those objects before the managers.
void RegisterLightCameraTestClasses()
{
    RegisterLightTestClasses();
    RegisterShaderClasses();
    RegisterMeshClasses();
    RegisterMeshRendererClasses();
    RegisterCameraClasses();
    RegisterLightCameraClasses();
}

::testing::Environment* const kLightCameraEnvironment = AddEngineTestEnvironment(&RegisterLightCameraTestClasses);
} // namespace

void LightCameraTestScene::SetUp()
{
    LightTestScene::SetUp();
    renderManager =
        static_cast<RenderManager*>(Object::Produce(ClassID::RenderManager, 0, nullptr, kCreateObjectDefault));
    // A failed ASSERT leaves SetUp at once, so a null manager is never entered in the context.
    ASSERT_NE(renderManager, nullptr);
    GetManagerContext().m_Managers[ManagerContext::kRenderManager] = renderManager;
    haloManager = static_cast<HaloManager*>(Object::Produce(ClassID::HaloManager, 0, nullptr, kCreateObjectDefault));
    ASSERT_NE(haloManager, nullptr);
    GetManagerContext().m_Managers[ManagerContext::kHaloManager] = haloManager;
    haloManager->PostLoadAwake(kAwakeDefault);
}

void LightCameraTestScene::TearDown()
{
    // Objects go newest first and before the halo manager, so halos and lights can still give up
    // their entries while it exists.
    for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
        DestroyObjectNow(InstanceIDToObject(*it));
    m_Objects.clear();
    DestroyObjectNow(haloManager);
    haloManager = nullptr;
    DestroyObjectNow(renderManager);
    renderManager = nullptr;
    LightTestScene::TearDown();
}

GameObject& LightCameraTestScene::MakeObject(std::initializer_list<const char*> components, const Vector3f& position)
{
    GameObject* gameObject = CreateGameObject("Object", {"Transform"});
    m_Objects.push_back(gameObject->GetInstanceID());
    // The position is set before the components are added, so a component that registers itself on
    // being added, such as a halo, starts out at the right place.
    gameObject->QueryComponent<Transform>()->SetPosition(position);
    for (const char* name : components)
    {
        std::string error;
        // ASSERT works only in functions returning void, so an unknown component name is reported
        // with its error text and the loop goes on.
        EXPECT_NE(AddComponentFromName(*gameObject, name, &error), nullptr) << error;
    }
    return *gameObject;
}
