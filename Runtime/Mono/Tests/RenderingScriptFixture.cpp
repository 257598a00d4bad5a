// The drawing script scene: device, scene and render settings up before each test, and
// everything the test made gone after it.
#include "Runtime/Mono/Tests/RenderingScriptFixture.h"

#include "Platform/Host/HeadlessSurface.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/Export/MaterialBindings.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/HostMessageLog.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/ManagedWrappers.h"
#include "Runtime/Shaders/Shader.h"

// Builds and removes the native surroundings that drawing scripts need. SetUp goes from the
// outside in: surface, capabilities, device, then scene, render settings and render manager, each
// entered in the manager context. TearDown lets the base fixture finish first, then takes the
// managers, leftover assets, device and surface away, ending with the saved capabilities. The
// assets present at SetUp are remembered in m_Existing, so that only those added during the test
// are destroyed.
void RenderingScriptFixture::SetUp()
{
    ScriptSceneFixture::SetUp();
    surface = HeadlessSurface::Create(64, 32, LogHostMessage);
    ASSERT_NE(surface, nullptr);
    // Saved before InitGLESCaps overwrites the global capabilities; TearDown puts this copy back.
    m_SavedCaps = GetGraphicsCaps();
    InitGLESCaps(GetGraphicsCaps());
    SetGfxDevice(std::make_unique<GfxDevice>(*surface));
    for (Object* object : ScriptMadeAssets())
        m_Existing.insert(object);

    scene = static_cast<Vorix::Scene*>(Object::Produce(ClassID::Scene, 0, nullptr, kCreateObjectDefault));
    GetManagerContext().m_Managers[ManagerContext::kScene] = scene;
    scene->PostLoadAwake(kAwakeDefault);
    renderSettings =
        static_cast<RenderSettings*>(Object::Produce(ClassID::RenderSettings, 0, nullptr, kCreateObjectDefault));
    GetManagerContext().m_Managers[ManagerContext::kRenderSettings] = renderSettings;
    renderManager =
        static_cast<RenderManager*>(Object::Produce(ClassID::RenderManager, 0, nullptr, kCreateObjectDefault));
    GetManagerContext().m_Managers[ManagerContext::kRenderManager] = renderManager;
    renderManager->SetWindowRect(Rectf(0.0f, 0.0f, 64.0f, 32.0f));
    GetScriptPassState() = ScriptPassState();
}

void RenderingScriptFixture::TearDown()
{
    GetScriptPassState() = ScriptPassState();
    // The base fixture goes first, while the scene and managers its objects may refer to still
    // exist.
    ScriptSceneFixture::TearDown();
    UpdateDirtyRenderers();
    GetManagerContext().m_Managers[ManagerContext::kRenderManager] = nullptr;
    DestroyObjectNow(renderManager);
    GetManagerContext().m_Managers[ManagerContext::kRenderSettings] = nullptr;
    DestroyObjectNow(renderSettings);
    GetManagerContext().m_Managers[ManagerContext::kScene] = nullptr;
    DestroyObjectNow(scene);
    for (Object* object : ScriptMadeAssets())
    {
        // The list is a separate copy of pointers, so destroying objects doesn't disturb the loop.
        if (m_Existing.count(object) == 0)
            DestroyObjectNow(object);
    }
    DestroyErrorShader();
    // The device was built on the surface by reference, so it has to go before the surface.
    SetGfxDevice(nullptr);
    surface.reset();
    GetGraphicsCaps() = m_SavedCaps;
}

GameObject* RenderingScriptFixture::MakeRendererObject(const char* name, const Vector3f& position)
{
    GameObject* gameObject = MakeGameObject(name);
    gameObject->QueryComponent<Transform>()->SetPosition(position);
    std::string error;
    EXPECT_NE(AddComponentFromName(*gameObject, "ScriptTestRenderer", &error), nullptr) << error;
    return gameObject;
}

// The game object must carry the test renderer; the lookup result is dereferenced unchecked.
ScriptTestRenderer& RenderingScriptFixture::RendererOf(GameObject& gameObject)
{
    return *static_cast<ScriptTestRenderer*>(gameObject.FindComponentByClassID(ScriptTestClassID::Renderer));
}

MonoObject* RenderingScriptFixture::WrapperOf(Object& object)
{
    return GetOrCreateManagedWrapper(&object);
}

// The three searches add to one list, which SetUp and TearDown compare by pointer.
std::vector<Object*> RenderingScriptFixture::ScriptMadeAssets()
{
    std::vector<Object*> objects;
    Object::FindObjectsOfClassID(ClassID::Material, &objects);
    Object::FindObjectsOfClassID(ClassID::Shader, &objects);
    Object::FindObjectsOfClassID(ClassID::Mesh, &objects);
    return objects;
}
