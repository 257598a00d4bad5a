// Plane dot(normal, p) + d = 0; a point is in front when dot(normal, p) + d >= 0.
#pragma once

#include "Runtime/Math/Vector3.h"

struct Matrix4x4f;

struct Plane
{
    Vector3f normal;
    float d = 0.0f;

    constexpr Plane() = default;
    constexpr Plane(const Vector3f& inNormal, float inD) : normal(inNormal), d(inD) {}
    constexpr Plane(float a, float b, float c, float inD) : normal(a, b, c), d(inD) {}

    // A plane through point with the given unit normal.
    void SetNormalAndPosition(const Vector3f& inNormal, const Vector3f& point)
    {
        normal = inNormal;
        d = -Dot(inNormal, point);
    }
    // Signed distance for a unit normal; positive in front.
    constexpr float GetDistanceToPoint(const Vector3f& p) const { return Dot(normal, p) + d; }
    constexpr bool GetSide(const Vector3f& p) const { return Dot(normal, p) + d >= 0.0f; }
    // Divides normal and d by the length of the normal.
    void Normalize()
    {
        float invLength = 1.0f / Magnitude(normal);
        normal *= invLength;
        d *= invLength;
    }
};
static_assert(sizeof(Plane) == 16, "Plane is a normal and a distance");

// The six clip planes of a view-projection matrix, normals pointing inwards, in the order
// left, right, bottom, top, near, far.
void ExtractFrustumPlanes(const Matrix4x4f& viewProjection, Plane planes[6]);
