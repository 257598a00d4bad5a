// Clip planes of a view-projection matrix.
#include "Runtime/Math/Plane.h"

#include "Runtime/Math/Matrix4x4.h"

void ExtractFrustumPlanes(const Matrix4x4f& viewProjection, Plane planes[6])
{
    const Vector4f row0 = viewProjection.GetRow(0);
    const Vector4f row1 = viewProjection.GetRow(1);
    const Vector4f row2 = viewProjection.GetRow(2);
    const Vector4f row3 = viewProjection.GetRow(3);
    // A point is inside the clip volume when -w <= x <= w and likewise for y and z, so each row3
    // +- row sum is non-negative exactly on the inner side.
    const Vector4f combined[6] = {row3 + row0, row3 - row0, row3 + row1, row3 - row1, row3 + row2, row3 - row2};
    for (int i = 0; i < 6; ++i)
    {
        planes[i] = Plane(combined[i].x, combined[i].y, combined[i].z, combined[i].w);
        planes[i].Normalize();
    }
}
