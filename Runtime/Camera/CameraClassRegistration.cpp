// The camera library's engine classes with their class callbacks, and the camera answers it
// gives the render layers, GUI elements, image filters and particle renderers.
#include "Runtime/Camera/CameraClassRegistration.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/GrabPass.h"
#include "Runtime/Camera/RenderLayers/RenderLayerCameraHooks.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/Skybox.h"
#include "Runtime/Filters/Particles/ParticleSystemHooks.h"

namespace
{
// Lets code that knows a camera only as a Component reach camera functions through tables of
// callbacks. RegisterCameraClasses is the entry point: it registers the three classes first, then
// fills the render layer, grab pass and particle hooks. The callbacks look the render manager up
// at each call instead of keeping a pointer, so they still give an answer when no manager exists.
void InstallRenderLayerCameraHooks()
{
    RenderLayerCameraHooks& hooks = GetRenderLayerCameraHooks();
    hooks.addRenderLayer = [](Component& camera, CameraRenderable& layer) {
        // The cast is unchecked: whoever calls these hooks must pass a component that really is a
        // Camera.
        static_cast<Camera&>(camera).AddRenderLayer(layer);
    };
    hooks.removeRenderLayer = [](Component& camera, CameraRenderable& layer) {
        static_cast<Camera&>(camera).RemoveRenderLayer(layer);
    };
    hooks.getPixelRect = [](Component& camera) { return static_cast<Camera&>(camera).GetPixelRect(); };
    hooks.getCullingMask = [](Component& camera) { return static_cast<Camera&>(camera).GetCullingMask(); };
    hooks.screenToViewportPoint = [](Component& camera, const Vector3f& point) {
        return static_cast<Camera&>(camera).ScreenToViewportPoint(point);
    };
    // The return type is spelled out because the conditional alone would yield a Camera pointer,
    // not the Component pointer promised here.
    hooks.getCurrentCamera = []() -> Component* {
        RenderManager* manager = GetRenderManagerIfExists();
        return manager != nullptr ? manager->GetCurrentCamera() : nullptr;
    };
    hooks.getWindowRect = []() {
        RenderManager* manager = GetRenderManagerIfExists();
        // Without a manager the caller still gets a rectangle of non-zero size, 128 by 128.
        return manager != nullptr ? manager->GetWindowRect() : Rectf(0.0f, 0.0f, 128.0f, 128.0f);
    };
}

// Stretched particles take the motion of the camera that draws them out of their own.
Vector3f CurrentCameraVelocity()
{
    RenderManager* manager = GetRenderManagerIfExists();
    // Either a missing manager or no current camera ends in zero velocity, which adds no stretch.
    const Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
    return camera != nullptr ? camera->GetVelocity() : Vector3f::zero;
}
} // namespace

void RegisterCameraClasses()
{
    RegisterClassCallbacksOf<Camera>(&Camera::InitializeClass);
    RegisterClassCallbacksOf<RenderManager>();
    RegisterClassCallbacksOf<Skybox>();
    InstallRenderLayerCameraHooks();
    InstallGrabPassHooks();
    GetParticleSystemHooks().cameraVelocity = &CurrentCameraVelocity;
}
