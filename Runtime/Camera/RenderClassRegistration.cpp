// The rendering pipeline's engine classes with their class callbacks, and the renderers' part in
// engine start-up and additive level loads.
#include "Runtime/Camera/RenderClassRegistration.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Camera/OcclusionArea.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/Misc/SaveAndLoadHelper.h"

namespace
{
// 254 and 255 (no lightmap) are not indices into the lightmap list and stay as they are.
void ShiftRendererLightmapIndex(Object& object, int32_t shift)
{
    auto* renderer = dynamic_pptr_cast<Renderer*>(&object);
    if (renderer != nullptr && renderer->IsLightmapped())
        renderer->SetLightmapIndex(renderer->GetLightmapIndex() + shift);
}
} // namespace

void RegisterRenderClasses()
{
    RegisterClassCallbacksOf<Renderer>(&Renderer::InitializeClass);
    RegisterClassCallbacksOf<Vorix::Scene>();
    RegisterClassCallbacksOf<OcclusionArea>();
    LevelLoadHooks& hooks = GetLevelLoadHooks();
    hooks.shiftLightmapIndex = &ShiftRendererLightmapIndex;
    hooks.createIdentityTransform = &Renderer::CreateDefaultStaticBatchRoot;
}
