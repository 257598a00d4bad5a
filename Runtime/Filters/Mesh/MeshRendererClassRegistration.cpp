// The mesh renderer and text mesh classes with their class callbacks, and the fonts' rebuild
// of the text meshes.
#include "Runtime/Filters/Mesh/MeshRendererClassRegistration.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Filters/Misc/FontHooks.h"
#include "Runtime/Filters/Misc/TextMesh.h"

namespace
{
void RebuildTextMesh(Object& textMesh)
{
    static_cast<TextMesh&>(textMesh).ApplyToMesh();
}
} // namespace

void RegisterMeshRendererClasses()
{
    PrepareIntermediateRendererPool();
    RegisterClassCallbacksOf<MeshRenderer>(&MeshRenderer::InitializeClass);
    RegisterClassCallbacksOf<TextMesh>(&TextMesh::InitializeClass);
    GetFontHooks().rebuildTextMesh = &RebuildTextMesh;
}
