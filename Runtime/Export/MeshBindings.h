// The managed value types that mesh calls read as they lie in managed arrays.
#pragma once

#include <cstdint>

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Mono/MonoIncludes.h"

// A CombineInstance: the mesh reference is pointer-sized on this host.
struct ManagedCombineInstance
{
    MonoObject* mesh;
    int32_t subMeshIndex;
    Matrix4x4f transform;
};
