// What render layers, GUI elements and image filters ask of cameras and of the render
// manager, answered by the camera library once it installs its functions. Without them the
// screen stands in for the camera: its pixel rectangle is the window, it sees every layer.
#pragma once

#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>

#include "Runtime/Utilities/HookTable.h"

class CameraRenderable;
class Component;

// Cameras are passed as their component (class ID 20).
struct RenderLayerCameraHooks : HookTable
{
    RenderLayerCameraHooks() : HookTable("RenderLayerCameraHooks") {}

    Hook<void(Component& camera, CameraRenderable& layer)> addRenderLayer{*this, "addRenderLayer"};
    // Removes only the first occurrence of the layer.
    Hook<void(Component& camera, CameraRenderable& layer)> removeRenderLayer{*this, "removeRenderLayer"};
    Hook<Rectf(Component& camera)> getPixelRect{*this, "getPixelRect"};
    Hook<uint32_t(Component& camera)> getCullingMask{*this, "getCullingMask"};
    Hook<Vector3f(Component& camera, const Vector3f& screenPoint)> screenToViewportPoint{*this,
                                                                                         "screenToViewportPoint"};
    // The camera being rendered, or null.
    Hook<Component*()> getCurrentCamera{*this, "getCurrentCamera"};
    // The render manager's window rectangle in pixels.
    Hook<Rectf()> getWindowRect{*this, "getWindowRect"};
};

// The process-wide hooks; the camera library fills them at start-up.
RenderLayerCameraHooks& GetRenderLayerCameraHooks();

// The answers, with the screen standing in where a hook is missing.
Rectf GetWindowRect();
Rectf GetCameraPixelRect(Component& camera);
// The pixel rectangle of the camera being rendered, else the window.
Rectf GetCurrentCameraPixelRect();
uint32_t GetCameraCullingMask(Component& camera);
Vector3f CameraScreenToViewportPoint(Component& camera, const Vector3f& screenPoint);
// The camera component (class ID 20) of the component's game object, or null.
Component* FindCameraOf(const Component& component);
