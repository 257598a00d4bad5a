// The skinned mesh renderer's class with its class init.
#include "Runtime/Filters/Deformation/SkinnedRendererClassRegistration.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Filters/Deformation/SkinnedMeshFilter.h"

void RegisterSkinnedRendererClasses()
{
    RegisterClassCallbacksOf<SkinnedMeshRenderer>(&SkinnedMeshRenderer::InitializeClass);
}
