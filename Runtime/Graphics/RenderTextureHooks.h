// What render textures and the temporary render-texture pool ask of the cameras above them,
// answered by the render manager while it exists. Without it the whole host surface is the
// screen viewport and sizes of -1 (the current camera's) cannot be met.
#pragma once

#include "Runtime/Utilities/HookTable.h"

struct RenderTextureHooks : HookTable
{
    RenderTextureHooks() : HookTable("RenderTextureHooks") {}

    // Fills (x, y, width, height) with the screen viewport, already turned for the screen:
    // where RenderTexture::SetActive puts the viewport when the screen becomes the target.
    Hook<void(int viewport[4])> screenViewport{*this, "screenViewport"};
    // Fills the pixel size of the camera that is rendering; false when no camera is current.
    Hook<bool(float& width, float& height)> cameraPixelSize{*this, "cameraPixelSize"};
};

// The process-wide hooks; the render manager fills them when it is made and empties them when
// it goes.
inline RenderTextureHooks& GetRenderTextureHooks()
{
    static RenderTextureHooks hooks;
    return hooks;
}
