// The mesh classes, entered after the engine core's.
#include "Runtime/Filters/Mesh/MeshClassRegistration.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"

void RegisterMeshClasses()
{
    RegisterClassCallbacksOf<Mesh>();
    RegisterClassCallbacksOf<MeshFilter>(&MeshFilter::InitializeClass);
}
