// Runs the engine's start-up once before any GUI element test, with the texture, shader,
// render texture and GUI element classes and the test camera registered, and the pool of
// temporary render textures that the image filters draw through.
#include <gtest/gtest.h>

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Camera/RenderLayers/RenderLayerCameraHooks.h"
#include "Runtime/GUI/GUIElementClassRegistration.h"
#include "Runtime/GUI/Tests/GUIElementTestClasses.h"
#include "Runtime/Graphics/GraphicsClassRegistration.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/RenderTextureClassRegistration.h"
#include "Runtime/Graphics/RenderTextureHooks.h"
#include "Runtime/Input/InputClassRegistration.h"
#include "Runtime/Misc/Tests/EngineTestStartup.h"
#include "Runtime/Shaders/ShaderClassRegistration.h"

#include <algorithm>

namespace
{
// Returns a reference to the pointer, so InstallTestCameraHooks can assign it and the hook lambdas
// can read it without capturing anything.
GUIElementTestCamera*& CurrentCamera()
{
    static GUIElementTestCamera* camera = nullptr;
    return camera;
}

GUIElementTestCamera& AsTestCamera(Component& camera)
{
    return static_cast<GUIElementTestCamera&>(camera);
}

void RegisterGUIElementTestClasses()
{
    RegisterAllClasses();
    RegisterInputClasses();
    RegisterGraphicsClasses();
    RegisterShaderClasses();
    RegisterRenderTextureClasses();
    RegisterGUIElementClasses();
    RegisterClassCallbacksOf<GUIElementTestCamera>();
}

// The GUI elements' temporary buffers measure a 64 x 64 camera.
void CreateRenderBuffers()
{
    RenderBufferManager::Create();
    // The size is fixed and does not follow the test camera's pixelRect: a test that sets a 320 x
    // 480 viewport still gets 64 x 64 here.
    GetRenderTextureHooks().cameraPixelSize = [](float& width, float& height) {
        width = 64.0f;
        height = 64.0f;
        return true;
    };
}

::testing::Environment* const kEnvironment =
    AddEngineTestEnvironment(&RegisterGUIElementTestClasses, &CreateRenderBuffers);
} // namespace

// The camera is borrowed, not owned, and must stay alive while the hooks use it. A second call
// replaces the camera and the hooks set here.
void InstallTestCameraHooks(GUIElementTestCamera* currentCamera)
{
    CurrentCamera() = currentCamera;
    RenderLayerCameraHooks& hooks = GetRenderLayerCameraHooks();
    // The layer is kept as an untyped address, for identity alone. Adding and removing both
    // convert from CameraRenderable, so the addresses compare equal.
    hooks.addRenderLayer = [](Component& camera, CameraRenderable& layer) {
        AsTestCamera(camera).renderLayers.push_back(&layer);
    };
    hooks.removeRenderLayer = [](Component& camera, CameraRenderable& layer) {
        auto& layers = AsTestCamera(camera).renderLayers;
        auto found = std::find(layers.begin(), layers.end(), static_cast<void*>(&layer));
        // Removing a layer that was not recorded is ignored.
        if (found != layers.end())
            layers.erase(found);
    };
    // The rectangle and the mask are read at each call, so a test can change them between two
    // renders without installing the hooks again.
    hooks.getPixelRect = [](Component& camera) { return AsTestCamera(camera).pixelRect; };
    hooks.getCullingMask = [](Component& camera) { return AsTestCamera(camera).cullingMask; };
    hooks.getCurrentCamera = []() -> Component* { return CurrentCamera(); };
    hooks.getWindowRect = []() { return Rectf(0.0f, 0.0f, 64.0f, 64.0f); };
}

// The call is recorded before the copy. The image passes through unchanged, so a test can check
// the order and the buffers of a chain by the calls alone.
void CopyingImageFilter::RenderImageFilter(RenderTexture* source, RenderTexture* destination)
{
    calls.emplace_back(source, destination);
    BlitCopy(source, destination);
}
