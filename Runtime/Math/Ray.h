// Half line from an origin along a direction.
#pragma once

#include "Runtime/Math/Vector3.h"

struct Ray
{
    Vector3f origin;
    Vector3f direction;

    constexpr Ray() = default;
    constexpr Ray(const Vector3f& inOrigin, const Vector3f& inDirection) : origin(inOrigin), direction(inDirection) {}

    // t counts lengths of direction, which is stored as given, so it is a distance only for a unit
    // direction.
    constexpr Vector3f GetPoint(float t) const { return origin + direction * t; }
};
static_assert(sizeof(Ray) == 24, "Ray must match the managed layout");
