// Vertex normals from triangles: area-weighted face normals summed per vertex, then normalised.
#pragma once

#include "Runtime/Math/Vector3.h"

#include <cstddef>
#include <cstdint>

// A vertex that no triangle uses, or whose face normals cancel, keeps (0, 0, 0).
void RecalculateNormals(const Vector3f* vertices, const uint32_t* triangles, size_t vertexCount, size_t triangleCount,
                        Vector3f* normals);
