// The render texture class, entered after the texture classes.
#include "Runtime/Graphics/RenderTextureClassRegistration.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Graphics/RenderTexture.h"

void RegisterRenderTextureClasses()
{
    RegisterClassCallbacksOf<RenderTexture>();
}
