// The grab pass: the screen copy, its texture slot in the render manager, and the texture
// matrix that projects eye-space positions onto the copy.
#include "Runtime/Camera/GrabPass.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtility.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Shaders/BuiltinShaderProperties.h"
#include "Runtime/Shaders/Pass.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/TexEnv.h"

namespace
{
// Clip space (-1..1) to texture space (0..1). This device's texture coordinates follow the GL
// convention, so the copy is not flipped.
Matrix4x4f ClipToTextureMatrix()
{
    Matrix4x4f matrix;
    matrix.SetScaleMatrix(Vector3f(0.5f, 0.5f, 0.5f));
    matrix.SetPosition(Vector3f(0.5f, 0.5f, 0.5f));
    return matrix;
}

// The texture of the previous grab back to the pool, unless it went with every other
// temporary texture already.
void ReleaseGrabTexture(RenderManager& manager, RenderBufferManager& buffers)
{
    const int32_t held = manager.GetGrabTextureID();
    manager.SetGrabTextureID(0);
    if (auto* texture = dynamic_pptr_cast<RenderTexture*>(InstanceIDToObject(held)))
        buffers.ReleaseTempBuffer(texture);
}
} // namespace

void InstallGrabPassHooks()
{
    GrabPassHooks& hooks = GetGrabPassHooks();
    hooks.canGrab = &CanGrabScreen;
    hooks.grab = &GrabScreenForGrabPass;
}

bool CanGrabScreen()
{
    return RenderTexture::IsEnabled() && GetGraphicsCaps().imageEffectsLevel > 0;
}

void GrabScreenForGrabPass()
{
    RenderManager* manager = GetRenderManagerIfExists();
    Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
    RenderBufferManager* buffers = GetRenderBufferManager();
    if (camera == nullptr || buffers == nullptr)
        return;
    int width = 0;
    int height = 0;
    if (const RenderTexture* active = RenderTexture::GetActive())
    {
        width = active->GetWidth();
        height = active->GetHeight();
    }
    else
    {
        const Rectf pixels = camera->GetPixelRect();
        width = static_cast<int>(pixels.width + 0.5f);
        height = static_cast<int>(pixels.height + 0.5f);
    }
    ReleaseGrabTexture(*manager, *buffers);
    RenderTexture* texture = buffers->GetTempBuffer(width, height, kRenderTextureDepth24, 0, false, false);
    if (texture == nullptr)
        return;
    manager->SetGrabTextureID(texture->GetInstanceID());

    int rect[4];
    RoundRectToPixels(camera->GetCameraRect(), rect);
    texture->GrabPixels(rect[0], rect[1], rect[2], rect[3]);
    texture->SetFilterMode(kTexFilterBilinear);
    const int nameID = GetBuiltinShaderProperties().grabTexture.index;
    texture->SetGlobalShaderProperty(nameID);
    if (TexEnv* env = GetGlobalPropertySheet().GetTexEnv(nameID))
    {
        env->SetMatrix(ClipToTextureMatrix() * camera->GetProjectionMatrix());
        env->SetTexGenMode(kTexGenEyeLinear);
    }
}

void ResetGrabPassTexture()
{
    if (RenderManager* manager = GetRenderManagerIfExists())
        manager->SetGrabTextureID(0);
}
