// The hit record of every ray and sweep query, and its conversions from the kit's hits.
#pragma once

#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>

namespace PhysicsKit
{
struct RaycastHit;
struct SweepQueryHit;
} // namespace PhysicsKit

class Collider;

struct RaycastHit
{
    Vector3f point;
    Vector3f normal;
    // The kit's face ID: the triangle index within a mesh shape.
    uint32_t faceID = 0;
    // From the ray origin, or for sweeps from the start position.
    float distance = 0.0f;
    // (u, v) within the hit triangle; (0, 0) for sweeps.
    Vector2f barycentricCoordinate;
    Collider* collider = nullptr;
};

RaycastHit ConvertRaycastHit(const PhysicsKit::RaycastHit& hit);
// length is the sweep length of the query: the kit reports the fraction of it.
RaycastHit ConvertSweepHit(const PhysicsKit::SweepQueryHit& hit, float length);
