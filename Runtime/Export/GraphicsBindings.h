// The argument records that VorixEngine.Graphics fills and passes by reference: native mirrors
// of the managed structs, fields in the same order (object fields are managed references).
#pragma once

#include <cstdint>

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Mono/MonoIncludes.h"

struct ManagedDrawMeshTRArguments
{
    MonoObject* properties;
    MonoObject* material;
    MonoObject* mesh;
    MonoObject* camera;
    int32_t layer;
    int32_t submeshIndex;
    Quaternionf rotation;
    Vector3f position;
};

struct ManagedDrawMeshMatrixArguments
{
    MonoObject* properties;
    MonoObject* material;
    MonoObject* mesh;
    MonoObject* camera;
    int32_t layer;
    int32_t submeshIndex;
    Matrix4x4f matrix;
};

struct ManagedDrawTextureArguments
{
    Rectf screenRect;
    MonoObject* texture;
    Rectf sourceRect;
    int32_t leftBorder;
    int32_t rightBorder;
    int32_t topBorder;
    int32_t bottomBorder;
    ColorRGBA32 color;
    MonoObject* material;
};
