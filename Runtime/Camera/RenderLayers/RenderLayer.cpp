// Render layers joining and leaving their camera's list.
#include "Runtime/Camera/RenderLayers/RenderLayer.h"

#include "Runtime/Camera/RenderLayers/RenderLayerCameraHooks.h"

// The requirement table gives every render layer a camera; a layer whose game object lacks
// one anyway has no list to join and stays out.
void RenderLayer::AddToManager()
{
    const RenderLayerCameraHooks& hooks = GetRenderLayerCameraHooks();
    if (Component* camera = FindCameraOf(*this); camera != nullptr && hooks.addRenderLayer != nullptr)
        hooks.addRenderLayer(*camera, *this);
}

void RenderLayer::RemoveFromManager()
{
    const RenderLayerCameraHooks& hooks = GetRenderLayerCameraHooks();
    if (Component* camera = FindCameraOf(*this); camera != nullptr && hooks.removeRenderLayer != nullptr)
        hooks.removeRenderLayer(*camera, *this);
}
