// The camera test scene: engine start-up and the device once, fresh managers per test, the
// quad renderer, the camera-message listener and the shared event log.
#include "Runtime/Camera/Tests/CameraTestScene.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Camera/CameraClassRegistration.h"
#include "Runtime/Camera/LightClassRegistration.h"
#include "Runtime/Camera/RenderClassRegistration.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/Tests/TestManagers.h"
#include "Runtime/Filters/Mesh/MeshRendererClassRegistration.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/Tests/TestDevice.h"
#include "Runtime/Graphics/GraphicsClassRegistration.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTextureClassRegistration.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/SaveAndLoadHelper.h"
#include "Runtime/Misc/Tests/EngineTestStartup.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderClassRegistration.h"

#include <memory>

namespace
{
// Puts a small working engine around each camera test and takes it apart again afterwards. Class
// registration and the device belong to the whole run, while SetUp and TearDown create and destroy
// the managers around each test. The Make methods produce objects and note their instance IDs in
// one of two lists, which TearDown walks backwards, scene objects first and assets second.
// RenderFrame drives the render manager, the test components append to one shared log as they are
// called, and a test then checks that log or the pixels from ReadPixel.
void RegisterCameraTestClasses()
{
    RegisterAllClasses();
    RegisterGraphicsClasses();
    RegisterRenderTextureClasses();
    RegisterShaderClasses();
    RegisterRenderClasses();
    RegisterLightClasses();
    RegisterMeshRendererClasses();
    RegisterCameraClasses();
    RegisterClassCallbacksOf<QuadRenderer>();
    // The listener class also hands over its InitializeClass, where its three message handlers are
    // registered.
    RegisterClassCallbacksOf<CameraEventListener>(&CameraEventListener::InitializeClass);
}

// One device for the run, as the player has: the shared error and default shaders keep its state
// objects.
::testing::Environment* const kCameraEnvironment =
    AddEngineTestEnvironment(&RegisterCameraTestClasses, nullptr, &CloseTestDevice);

// The cast holds because InitializeClass registers this handler for the CameraEventListener class
// ID alone. The log entry is written before the action runs, so whatever the action logs follows
// the message that caused it.
void RecordCameraMessage(Object* receiver, int32_t messageID, MessageData* /*data*/)
{
    auto& listener = *static_cast<CameraEventListener*>(receiver);
    const std::string name = GetMessageHandler().GetMessageName(messageID);
    CameraTestLog().push_back(std::string(listener.GetGameObject().GetName()) + " " + name);
    // Calling an empty std::function would throw, and a listener without an action is normal.
    if (listener.onMessage)
        listener.onMessage(name);
}

} // namespace

// The screen is already the target while no render texture is active; switching to it again
// would detach the screen framebuffer's surfaces.
void ActivateScreen()
{
    if (RenderTexture::GetActive() != nullptr)
        RenderTexture::SetActive(nullptr);
}

std::vector<std::string>& CameraTestLog()
{
    // Lives for the whole run, so entries would carry over into the next test if SetUp did not
    // clear them.
    static std::vector<std::string> log;
    return log;
}

void QuadRenderer::Render(int /*subsetIndex*/, const VertexChannelBindings* /*channels*/)
{
    CameraTestLog().push_back(std::string("draw ") + GetGameObject().GetName());
    GfxDevice& device = GetGfxDevice();
    // The corners go round the quad in order, as a quad primitive needs. They carry no colour:
    // with SolidShaderText it comes from the pass's Color.
    device.ImmediateBegin(kPrimitiveQuads);
    device.ImmediateVertex(-1.0f, -1.0f, 0.0f);
    device.ImmediateVertex(1.0f, -1.0f, 0.0f);
    device.ImmediateVertex(1.0f, 1.0f, 0.0f);
    device.ImmediateVertex(-1.0f, 1.0f, 0.0f);
    device.ImmediateEnd();
}

void CameraEventListener::InitializeClass()
{
    const EngineMessages& messages = GetEngineMessages();
    for (const MessageIdentifier* message : {&messages.preCull, &messages.preRender, &messages.postRender})
        GameObject::RegisterMessageHandler(CameraTestClassID::CameraEventListener, *message, &RecordCameraMessage, 0);
}

// With ZTest Always and Cull Off, draw order alone decides which quad is seen, not depth or
// winding. For example, name "Sky", colour "(0, 1, 0, 1)" and the defaults give one untagged pass
// in queue "Geometry"; two light modes would give two tagged passes of the same colour. The
// strings are pasted in unescaped, so they must not contain quotes.
std::string SolidShaderText(const char* name, const char* color, const char* queue,
                            std::initializer_list<const char*> lightModes)
{
    std::string passes;
    const std::string state = std::string("Lighting Off ZTest Always Cull Off Color ") + color;
    if (lightModes.size() == 0)
        passes = "Pass { " + state + " } ";
    for (const char* mode : lightModes)
        passes += std::string("Pass { Tags { \"LightMode\" = \"") + mode + "\" } " + state + " } ";
    return std::string("Shader \"") + name + "\" { SubShader { Tags { \"Queue\" = \"" + queue + "\" } " + passes +
           "} }";
}

void CameraTestScene::SetUp()
{
    // A fatal failure here leaves SetUp at once, and googletest then skips the test body.
    ASSERT_NE(OpenTestDeviceWithBuiltinTextures(kSize), nullptr);
    CameraTestLog().clear();
    RenderBufferManager::Create();
    manager = ProduceManager<RenderManager>(ClassID::RenderManager, ManagerContext::kRenderManager);
    // Matches the device's size, so a camera with the full viewport has its centre at pixel (32,
    // 32).
    manager->SetWindowRect(Rectf(0.0f, 0.0f, float(kSize), float(kSize)));
    scene = ProduceManager<Vorix::Scene>(ClassID::Scene, ManagerContext::kScene);
    ProduceManager<RenderSettings>(ClassID::RenderSettings, ManagerContext::kRenderSettings);
    GfxDevice& device = GetGfxDevice();
    // The device outlives the test, so its viewport and pixels are put back to a known state.
    // Tests rely on the black: an untouched screen must read (0, 0, 0).
    device.SetViewport(0, 0, kSize, kSize);
    device.Clear(kGfxClearAll, ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
}

void CameraTestScene::TearDown()
{
    for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
        DestroyObjectNow(InstanceIDToObject(*it));
    m_Objects.clear();
    UpdateDirtyRenderers();
    // No render texture may still be the active target when the assets are destroyed below.
    ActivateScreen();
    // Going backwards destroys a material before its shader, and render textures after both.
    // Material, texture, material are stored as T, S1, M1, S2, M2 and destroyed as M2, S2, M1, S1,
    // T.
    for (auto it = m_Assets.rbegin(); it != m_Assets.rend(); ++it)
        DestroyObjectNow(InstanceIDToObject(*it));
    m_Assets.clear();
    DestroyManager(ManagerContext::kRenderSettings);
    DestroyManager(ManagerContext::kScene);
    DestroyManager(ManagerContext::kRenderManager);
    manager = nullptr;
    scene = nullptr;
    GetRenderBufferManager()->DestroyAll();
    RenderBufferManager::Destroy();
}

Camera& CameraTestScene::MakeCamera(const char* name, const Vector3f& position, float depth)
{
    GameObject* gameObject = CreateGameObject(name, {"Transform", "Camera"});
    m_Objects.push_back(gameObject->GetInstanceID());
    gameObject->QueryComponent<Transform>()->SetPosition(position);
    Camera& camera = *gameObject->QueryComponent<Camera>();
    camera.SetDepth(depth);
    return camera;
}

CameraEventListener& CameraTestScene::AddListener(Camera& camera)
{
    // Only the camera's game object is listed in m_Objects; the listener is a component of it and
    // gets no entry of its own.
    auto* listener = static_cast<CameraEventListener*>(
        Object::Produce(CameraTestClassID::CameraEventListener, 0, nullptr, kCreateObjectDefault));
    camera.GetGameObject().AddComponentInternal(listener);
    return *listener;
}

QuadRenderer& CameraTestScene::MakeQuad(const char* name, const Vector3f& position,
                                        std::initializer_list<Vorix::Material*> materials)
{
    GameObject* gameObject = CreateGameObject(name, {"Transform"});
    m_Objects.push_back(gameObject->GetInstanceID());
    gameObject->QueryComponent<Transform>()->SetPosition(position);
    std::string error;
    // Found by class name, which works only because RegisterCameraTestClasses registered the
    // class.
    auto* renderer = static_cast<QuadRenderer*>(AddComponentFromName(*gameObject, "QuadRenderer", &error));
    EXPECT_NE(renderer, nullptr) << error;
    // The slots must exist before they are filled. Materials keep the list's order: the first goes
    // to slot 0, the second to slot 1.
    renderer->SetMaterialCount(static_cast<int>(materials.size()));
    int index = 0;
    for (Vorix::Material* material : materials)
        renderer->SetMaterial(PPtr<Vorix::Material>(material), index++);
    return *renderer;
}

Vorix::Material* CameraTestScene::MakeMaterial(const std::string& shaderText, int customQueue)
{
    Vorix::Material* material = Vorix::Material::CreateFromShaderText(shaderText, 0);
    EXPECT_NE(material, nullptr);
    // The shader is listed before the material that uses it, because TearDown works from the back.
    m_Assets.push_back(material->GetShader()->GetInstanceID());
    m_Assets.push_back(material->GetInstanceID());
    // Zero counts as a custom queue; a negative value leaves the queue to the shader's tag.
    if (customQueue >= 0)
        material->SetCustomRenderQueue(customQueue);
    return material;
}

RenderTexture* CameraTestScene::MakeRenderTexture(int width, int height)
{
    auto* texture =
        static_cast<RenderTexture*>(Object::Produce(ClassID::RenderTexture, 0, nullptr, kCreateObjectDefault));
    texture->Reset();
    // The size is set after Reset, so that defaults do not replace it, and before the awake call,
    // which then sees the final values.
    texture->SetWidth(width);
    texture->SetHeight(height);
    texture->PostLoadAwake(kAwakeDefault);
    // Entered at the front, unlike other assets, so that it outlives the materials at tear-down.
    m_Assets.insert(m_Assets.begin(), texture->GetInstanceID());
    return texture;
}

// Reads whichever target is active: the screen after RenderFrame, or a texture if the test
// activates it first.
std::array<int, 4> CameraTestScene::ReadPixel(int x, int y)
{
    uint8_t pixel[4] = {};
    EXPECT_TRUE(GetGfxDevice().ReadPixels(x, y, 1, 1, pixel));
    return {pixel[0], pixel[1], pixel[2], pixel[3]};
}

void CameraTestScene::RenderFrame()
{
    // Brings new and changed renderers up to date before any camera culls. Offscreen cameras come
    // before screen cameras, so that a texture drawn in this frame is ready for use on screen.
    UpdateDirtyRenderers();
    manager->RenderOffscreenCameras();
    manager->RenderCameras();
    ActivateScreen();
}

// For destroying an object in mid-test; its ID stays in the fixture's list.
void CameraTestScene::Destroy(Object* object)
{
    DestroyObjectNow(object);
}
