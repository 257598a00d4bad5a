// Normal recalculation for meshes.
#include "Runtime/Filters/Mesh/MeshNormals.h"

#include <cmath>

void RecalculateNormals(const Vector3f* vertices, const uint32_t* triangles, size_t vertexCount, size_t triangleCount,
                        Vector3f* normals)
{
    // The sums below add to what is in the output, so it has to start at zero. The output needs
    // room for vertexCount entries, and triangle indices must lie below that.
    for (size_t i = 0; i < vertexCount; ++i)
        normals[i] = Vector3f::zero;
    for (size_t t = 0; t < triangleCount; ++t)
    {
        const uint32_t a = triangles[3 * t];
        const uint32_t b = triangles[3 * t + 1];
        const uint32_t c = triangles[3 * t + 2];
        // The cross product's length is twice the area: larger faces weigh more.
        const Vector3f face = Cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        normals[a] = normals[a] + face;
        normals[b] = normals[b] + face;
        normals[c] = normals[c] + face;
    }
    for (size_t i = 0; i < vertexCount; ++i)
    {
        const float length = std::sqrt(SqrMagnitude(normals[i]));
        // The length test avoids a division by zero. For scale, a right triangle with legs 3 and 4
        // adds a vector of length 12 to each corner before this step.
        if (length > 0.0f)
            normals[i] = normals[i] * (1.0f / length);
    }
}
