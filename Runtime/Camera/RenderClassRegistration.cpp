// The rendering pipeline's engine classes with their class callbacks.
#include "Runtime/Camera/RenderClassRegistration.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Camera/OcclusionArea.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/Scene.h"

void RegisterRenderClasses()
{
    RegisterClassCallbacksOf<Renderer>(&Renderer::InitializeClass);
    RegisterClassCallbacksOf<Vorix::Scene>();
    RegisterClassCallbacksOf<OcclusionArea>();
}
