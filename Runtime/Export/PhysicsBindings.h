// The managed mirrors of the physics records that scripts receive (RaycastHit, ContactPoint)
// and the conversions every physics binding uses: hits, hit arrays, collider arrays and the
// Collision object of a collision message. Native pointers never enter managed memory: each
// record is written field by field and its object references go through the write barrier.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Mono/MonoIncludes.h"

class Collider;
struct ContactRecord;
struct RaycastHit;

// VorixEngine.RaycastHit: 44 bytes on the device, 48 here with the 64-bit collider reference.
struct ManagedRaycastHit
{
    Vector3f point;
    Vector3f normal;
    int32_t faceID;
    float distance;
    Vector2f uv;
    MonoObject* collider;
};

// VorixEngine.ContactPoint: 32 bytes on the device, 40 here.
struct ManagedContactPoint
{
    Vector3f point;
    Vector3f normal;
    MonoObject* thisCollider;
    MonoObject* otherCollider;
};

// Casts need a direction longer than 0.00001 (a NaN length fails too); unit is then the
// direction divided by its length.
bool NormalizeCastDirection(const Vector3f& direction, Vector3f& unit);

// Clears the collider of a caller's hit, before any check, so a miss leaves no stale collider.
void ClearManagedHitCollider(ManagedRaycastHit& hit);
// Fills the caller's hit from a native one, the collider as its managed wrapper.
void ConvertHitToManaged(const RaycastHit& hit, ManagedRaycastHit& out);
// A new RaycastHit array of the hits, in their order; empty for none.
MonoArray* CreateManagedHitArray(const std::vector<RaycastHit>& hits);
// A new Collider array of the colliders' wrappers, in their order.
MonoArray* CreateManagedColliderArray(const std::vector<Collider*>& colliders);
// The Collision a collision message's receiver sees: the other party's body and collider,
// the other's velocity minus the receiver's, and the contacts from the receiver's side.
MonoObject* CreateManagedCollision(const ContactRecord& record);
