// The ribbon set-up shared by the line and trail renderers and the builder that turns a point
// list into camera-facing triangle-strip vertices with widths and colours along its length.
#pragma once

#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"

#include <cstddef>
#include <cstdint>

// One ribbon vertex: camera-space position, colour and uv (channels vertex, colour, uv0).
struct LineVertex
{
    Vector3f position;
    ColorRGBA32 color;
    Vector2f uv;
};
static_assert(sizeof(LineVertex) == 24, "a ribbon vertex is 24 bytes");

// The five colours of a trail, from its newest to its oldest end.
constexpr int kLineGradientSize = 5;

struct LineParameters
{
    // Two vertices per point are written here.
    LineVertex* vertexOutput = nullptr;
    // Grown by every input point when set.
    MinMaxBox* boundsOutput = nullptr;
    // When set, colours come from these five entries instead of the start and end colours.
    const ColorRGBA32* gradient = nullptr;
    ColorRGBA32 startColor;
    ColorRGBA32 endColor;
    // The current camera's world-to-camera matrix.
    Matrix4x4f viewMatrix;
    float startWidth = 1.0f;
    float endWidth = 1.0f;

    static const char* GetTypeString() { return "LineParameters"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(startWidth, "startWidth", 2048);
        transfer.Transfer(endWidth, "endWidth", 2048);
        transfer.Transfer(startColor, "m_StartColor", 2048);
        transfer.Transfer(endColor, "m_EndColor", 2048);
    }
};

// Writes 2 x count vertices for the points (count at least 2) into the parameters' output.
void BuildLineStrip(const LineParameters& parameters, const Vector3f* points, size_t count);
