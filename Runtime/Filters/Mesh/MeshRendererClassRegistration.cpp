// The mesh renderer and text mesh classes with their class callbacks.
#include "Runtime/Filters/Mesh/MeshRendererClassRegistration.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Filters/Misc/TextMesh.h"

void RegisterMeshRendererClasses()
{
    PrepareIntermediateRendererPool();
    RegisterClassCallbacksOf<MeshRenderer>(&MeshRenderer::InitializeClass);
    RegisterClassCallbacksOf<TextMesh>(&TextMesh::InitializeClass);
}
