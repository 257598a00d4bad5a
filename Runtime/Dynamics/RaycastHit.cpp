// Kit hits to engine hits: the hit shape's user data is its collider.
#include "Runtime/Dynamics/RaycastHit.h"

#include "Platform/PhysicsKit/Shape.h"
#include "Platform/PhysicsKit/UserReports.h"
#include "Runtime/Dynamics/PhysicsConversions.h"

namespace
{
// Yields null when the hit carries no shape, so readers of RaycastHit::collider have to allow for
// null.
Collider* ColliderOf(const PhysicsKit::Shape* shape)
{
    return shape != nullptr ? static_cast<Collider*>(shape->userData) : nullptr;
}
} // namespace

RaycastHit ConvertRaycastHit(const PhysicsKit::RaycastHit& hit)
{
    RaycastHit out;
    out.point = FromKit(hit.worldImpact);
    out.normal = FromKit(hit.worldNormal);
    out.faceID = hit.faceID;
    out.distance = hit.distance;
    // Only ray hits fill this in; ConvertSweepHit leaves the default.
    out.barycentricCoordinate = Vector2f(hit.u, hit.v);
    out.collider = ColliderOf(hit.shape);
    return out;
}

RaycastHit ConvertSweepHit(const PhysicsKit::SweepQueryHit& hit, float length)
{
    RaycastHit out;
    out.point = FromKit(hit.point);
    out.normal = FromKit(hit.normal);
    out.faceID = hit.faceID;
    // The length has to be the one the sweep was run with: t = 0.25 on a sweep of length 20 gives
    // a distance of 5.
    out.distance = hit.t * length;
    out.collider = ColliderOf(hit.hitShape);
    return out;
}
