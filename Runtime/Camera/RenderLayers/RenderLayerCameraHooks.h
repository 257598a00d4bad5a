// What render layers, GUI elements and image filters ask of cameras and of the render
// manager, answered by the camera library once it installs its functions. Without them the
// screen stands in for the camera: its pixel rectangle is the window, it sees every layer.
#pragma once

#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>

class CameraRenderable;
class Component;

// Cameras are passed as their component (class ID 20).
struct RenderLayerCameraHooks
{
    void (*addRenderLayer)(Component& camera, CameraRenderable& layer) = nullptr;
    // Removes only the first occurrence of the layer.
    void (*removeRenderLayer)(Component& camera, CameraRenderable& layer) = nullptr;
    Rectf (*getPixelRect)(Component& camera) = nullptr;
    uint32_t (*getCullingMask)(Component& camera) = nullptr;
    Vector3f (*screenToViewportPoint)(Component& camera, const Vector3f& screenPoint) = nullptr;
    // The camera being rendered, or null.
    Component* (*getCurrentCamera)() = nullptr;
    // The render manager's window rectangle in pixels.
    Rectf (*getWindowRect)() = nullptr;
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
