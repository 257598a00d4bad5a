// The camera hooks and their answers when no camera library has installed them.
#include "Runtime/Camera/RenderLayers/RenderLayerCameraHooks.h"

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Misc/ScreenManager.h"

// Answers questions about cameras from one process-wide hook table, with a fallback for each
// missing hook. The table is created on the first call and read again on each query, so a hook
// installed later takes effect from the next query. Rectangle queries fall back in steps, from the
// current camera to the window and finally to the screen size.
RenderLayerCameraHooks& GetRenderLayerCameraHooks()
{
    static RenderLayerCameraHooks hooks;
    return hooks;
}

Rectf GetWindowRect()
{
    const RenderLayerCameraHooks& hooks = GetRenderLayerCameraHooks();
    if (hooks.getWindowRect != nullptr)
        return hooks.getWindowRect();
    const ScreenManager& screen = GetScreenManager();
    return Rectf(0.0f, 0.0f, float(screen.GetWidth()), float(screen.GetHeight()));
}

Rectf GetCameraPixelRect(Component& camera)
{
    const RenderLayerCameraHooks& hooks = GetRenderLayerCameraHooks();
    return hooks.getPixelRect != nullptr ? hooks.getPixelRect(camera) : GetWindowRect();
}

Rectf GetCurrentCameraPixelRect()
{
    const RenderLayerCameraHooks& hooks = GetRenderLayerCameraHooks();
    // A missing hook and a null current camera end the same way, with the window rectangle.
    Component* camera = hooks.getCurrentCamera != nullptr ? hooks.getCurrentCamera() : nullptr;
    return camera != nullptr ? GetCameraPixelRect(*camera) : GetWindowRect();
}

uint32_t GetCameraCullingMask(Component& camera)
{
    const RenderLayerCameraHooks& hooks = GetRenderLayerCameraHooks();
    // All bits set, so any object with a nonzero layer mask passes the caller's test.
    return hooks.getCullingMask != nullptr ? hooks.getCullingMask(camera) : 0xFFFFFFFFu;
}

Vector3f CameraScreenToViewportPoint(Component& camera, const Vector3f& screenPoint)
{
    const RenderLayerCameraHooks& hooks = GetRenderLayerCameraHooks();
    if (hooks.screenToViewportPoint != nullptr)
        return hooks.screenToViewportPoint(camera, screenPoint);
    const Rectf rect = GetCameraPixelRect(camera);
    // A zero-sized rectangle yields 0 instead of dividing by zero. With x 100 and width 400,
    // screen x 300 gives (300 - 100) / 400 = 0.5; points outside are not clamped.
    const float x = rect.width != 0.0f ? (screenPoint.x - rect.x) / rect.width : 0.0f;
    const float y = rect.height != 0.0f ? (screenPoint.y - rect.y) / rect.height : 0.0f;
    return Vector3f(x, y, screenPoint.z);
}

Component* FindCameraOf(const Component& component)
{
    GameObject* gameObject = component.GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->FindComponentByClassID(ClassID::Camera) : nullptr;
}
