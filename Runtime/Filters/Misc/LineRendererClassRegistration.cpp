// The line and trail renderer classes with their class init.
#include "Runtime/Filters/Misc/LineRendererClassRegistration.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Filters/Misc/LineRenderer.h"
#include "Runtime/Filters/Misc/TrailRenderer.h"

void RegisterLineRendererClasses()
{
    RegisterClassCallbacksOf<LineRenderer>();
    RegisterClassCallbacksOf<TrailRenderer>(&TrailRenderer::InitializeClass);
}
