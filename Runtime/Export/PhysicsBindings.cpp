// Internal calls of VorixEngine.Physics (world settings, queries, collision filtering) and the
// conversions of physics results into managed hits, arrays and collision records.
#include "Runtime/Export/PhysicsBindings.h"

#include <cmath>

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PhysicsReportRecords.h"
#include "Runtime/Dynamics/RaycastHit.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Export/Generated/KeptInternalCallDeclarations.h"
#include "Runtime/Export/ScriptObjectConversion.h"
#include "Runtime/Math/Ray.h"
#include "Runtime/Mono/EngineAssembly.h"
#include "Runtime/Mono/ManagedWrappers.h"

namespace
{
// Shorter cast directions have no usable length.
constexpr float kMinimumCastDirectionLength = 0.00001f;

// Looks the class up by name on each call and caches nothing, so the result follows the engine
// assembly that is loaded now. It is null when there is no image or no such class; callers test
// for that and give up with null.
MonoClass* EngineClass(const char* name)
{
    MonoImage* image = GetEngineAssembly().GetImage();
    return image != nullptr ? mono_class_from_name(image, "VorixEngine", name) : nullptr;
}

MonoObject* WrapperOf(Object* native)
{
    return GetOrCreateManagedWrapper(native);
}

// Stores a reference into managed storage through the collector's write barrier.
void StoreReference(MonoObject** slot, MonoObject* value)
{
    // The slot can lie inside a heap object such as an array element. A plain assignment there
    // could leave a generational collector unaware of the reference.
    mono_gc_wbarrier_generic_store(slot, value);
}

// The plain fields of a hit; the collider is stored separately.
void CopyHitValues(const RaycastHit& hit, ManagedRaycastHit& out)
{
    out.point = hit.point;
    out.normal = hit.normal;
    out.faceID = static_cast<int32_t>(hit.faceID);
    out.distance = hit.distance;
    // The managed uv field carries the barycentric coordinate of the hit, not a texture
    // coordinate.
    out.uv = hit.barycentricCoordinate;
}

// Fields of the managed Collision class, looked up again when the class changes (a new domain).
struct CollisionFields
{
    MonoClass* klass = nullptr;
    MonoClassField* relativeVelocity = nullptr;
    MonoClassField* rigidbody = nullptr;
    MonoClassField* collider = nullptr;
    MonoClassField* contacts = nullptr;
};

// Returns the field handles only when all four were found, so a caller that gets a pointer can use
// each of them without a further test.
const CollisionFields* GetCollisionFields()
{
    // The returned pointer refers to this one shared record, whose contents are replaced when the
    // class changes, so callers should use it at once and not keep it.
    static CollisionFields fields;
    MonoClass* klass = EngineClass("Collision");
    if (klass == nullptr)
        return nullptr;
    // Field handles belong to one class. Comparing the class pointer keeps handles of an earlier
    // domain from being used on objects of the new one.
    if (fields.klass != klass)
    {
        // The class is recorded even if a field lookup below fails. The lookups are then not
        // repeated for that class, and the null test after them keeps answering null.
        fields.klass = klass;
        fields.relativeVelocity = mono_class_get_field_from_name(klass, "m_RelativeVelocity");
        fields.rigidbody = mono_class_get_field_from_name(klass, "m_Rigidbody");
        fields.collider = mono_class_get_field_from_name(klass, "m_Collider");
        fields.contacts = mono_class_get_field_from_name(klass, "m_Contacts");
    }
    if (fields.relativeVelocity == nullptr || fields.rigidbody == nullptr || fields.collider == nullptr ||
        fields.contacts == nullptr)
        return nullptr;
    return &fields;
}

// Builds the contact array as the receiver sees it. The record is written from side A, so for a
// receiver on side B the colliders swap places and the normal is reversed. A record without points
// gives an empty array; a missing ContactPoint class gives null.
MonoArray* CreateManagedContacts(const ContactRecord& record, bool receiverIsSecond)
{
    MonoClass* contactClass = EngineClass("ContactPoint");
    if (contactClass == nullptr)
        return nullptr;
    // New array elements start zeroed, so a collection that runs while the loop is making wrappers
    // finds null references in the elements not filled yet.
    MonoArray* array = mono_array_new(mono_domain_get(), contactClass, record.points.size());
    for (size_t i = 0; i < record.points.size(); ++i)
    {
        const ContactPointRecord& point = record.points[i];
        Collider* self = receiverIsSecond ? point.colliderB : point.colliderA;
        Collider* other = receiverIsSecond ? point.colliderA : point.colliderB;
        // The wrappers first: making one may allocate, and the element address is taken after.
        MonoObject* selfWrapper = WrapperOf(self);
        MonoObject* otherWrapper = WrapperOf(other);
        auto* element =
            reinterpret_cast<ManagedContactPoint*>(mono_array_addr_with_size(array, sizeof(ManagedContactPoint), i));
        element->point = point.point;
        // For example, a recorded normal of (0, 1, 0) stays as it is for receiver A and becomes
        // (0, -1, 0) for receiver B.
        element->normal = receiverIsSecond ? -point.normal : point.normal;
        StoreReference(&element->thisCollider, selfWrapper);
        StoreReference(&element->otherCollider, otherWrapper);
    }
    return array;
}

PhysicsManager& Manager()
{
    return GetPhysicsManager();
}

// Expects a direction that has already been through NormalizeCastDirection, as each caller here
// ensures; it does not normalize again.
Ray MakeRay(const Vector3f& origin, const Vector3f& unitDirection)
{
    return Ray(origin, unitDirection);
}

// The answer of the "all" casts when the direction is unusable. Going through
// CreateManagedHitArray makes a fresh array each time, so no array is shared between scripts.
MonoArray* EmptyHitArray()
{
    static const std::vector<RaycastHit> none;
    return CreateManagedHitArray(none);
}
} // namespace

// On failure unit is left untouched, so callers must return before using it. For example, (0, 3,
// 4) has length 5 and gives (0, 0.6, 0.8).
bool NormalizeCastDirection(const Vector3f& direction, Vector3f& unit)
{
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
    // Written as a negated "greater than" because comparisons with NaN are false: a test with <=
    // would let a NaN length through.
    if (!(length > kMinimumCastDirectionLength))
        return false;
    unit = Vector3f(direction.x / length, direction.y / length, direction.z / length);
    return true;
}

// Only the collider is reset. After a miss the point, normal and distance still hold whatever the
// caller had there, so the cast's return value decides whether they mean anything.
void ClearManagedHitCollider(ManagedRaycastHit& hit)
{
    StoreReference(&hit.collider, nullptr);
}

void ConvertHitToManaged(const RaycastHit& hit, ManagedRaycastHit& out)
{
    // The wrapper is obtained first, since making it may allocate; the hit is then filled without
    // an allocation in between.
    MonoObject* collider = WrapperOf(hit.collider);
    CopyHitValues(hit, out);
    StoreReference(&out.collider, collider);
}

// Null means that the RaycastHit class was not found; having no hits gives an array of length 0
// instead.
MonoArray* CreateManagedHitArray(const std::vector<RaycastHit>& hits)
{
    MonoClass* hitClass = EngineClass("RaycastHit");
    if (hitClass == nullptr)
        return nullptr;
    MonoArray* array = mono_array_new(mono_domain_get(), hitClass, hits.size());
    for (size_t i = 0; i < hits.size(); ++i)
    {
        // Same order as in CreateManagedContacts: the wrapper before the element address.
        MonoObject* collider = WrapperOf(hits[i].collider);
        auto* element =
            reinterpret_cast<ManagedRaycastHit*>(mono_array_addr_with_size(array, sizeof(ManagedRaycastHit), i));
        CopyHitValues(hits[i], *element);
        StoreReference(&element->collider, collider);
    }
    return array;
}

MonoArray* CreateManagedColliderArray(const std::vector<Collider*>& colliders)
{
    // The element type is the base Collider class, so one array can hold wrappers of different
    // collider types.
    MonoClass* colliderClass = GetEngineAssembly().GetClassForClassID(ClassID::Collider);
    if (colliderClass == nullptr)
        return nullptr;
    MonoArray* array = mono_array_new(mono_domain_get(), colliderClass, colliders.size());
    // mono_array_setref includes the write barrier, so StoreReference is not needed here.
    for (size_t i = 0; i < colliders.size(); ++i)
        mono_array_setref(array, i, WrapperOf(colliders[i]));
    return array;
}

// Fills a Collision through its field handles. Returns null if the class, one of its fields or the
// object itself is unavailable.
MonoObject* CreateManagedCollision(const ContactRecord& record)
{
    const CollisionFields* fields = GetCollisionFields();
    if (fields == nullptr)
        return nullptr;
    // mono_object_new only allocates and zeroes the object; no managed constructor runs, so the
    // fields hold just what is stored below.
    MonoObject* collision = mono_object_new(mono_domain_get(), fields->klass);
    if (collision == nullptr)
        return nullptr;
    // Side 0 means that the receiver is A; any other value means B. The other party is then taken
    // from the opposite side.
    const bool receiverIsSecond = record.receiverSide != 0;
    Rigidbody* otherBody = receiverIsSecond ? record.rigidbodyA : record.rigidbodyB;
    Collider* otherCollider = receiverIsSecond ? record.colliderA : record.colliderB;
    // Stored as A minus B: the receiver sees the other party's velocity minus its own.
    Vector3f relativeVelocity = receiverIsSecond ? record.relativeVelocity : -record.relativeVelocity;
    // With A moving at (5, 0, 0) and B at (2, 0, 0) the record holds (3, 0, 0): receiver B gets
    // that value, receiver A gets (-3, 0, 0). The field is a value type, so its address is passed.
    mono_field_set_value(collision, fields->relativeVelocity, &relativeVelocity);
    // For reference fields mono_field_set_value takes the object itself, not the address of a
    // variable holding it.
    mono_field_set_value(collision, fields->rigidbody, WrapperOf(otherBody));
    mono_field_set_value(collision, fields->collider, WrapperOf(otherCollider));
    // If the contacts cannot be built this stores null, and the collision is still delivered with
    // its other fields.
    mono_field_set_value(collision, fields->contacts, CreateManagedContacts(record, receiverIsSecond));
    return collision;
}

// Vectors cross by address: the getter writes into the caller's variable, and the setter below
// reads from it.
void Physics_INTERNAL_get_gravity(Vector3f* value)
{
    *value = Manager().GetGravity();
}

void Physics_INTERNAL_set_gravity(const Vector3f* value)
{
    Manager().SetGravity(*value);
}

float Physics_get_minPenetrationForPenalty()
{
    return Manager().GetMinPenetrationForPenalty();
}

void Physics_set_minPenetrationForPenalty(float value)
{
    Manager().SetMinPenetrationForPenalty(value);
}

float Physics_get_bounceThreshold()
{
    return Manager().GetBounceThreshold();
}

void Physics_set_bounceThreshold(float value)
{
    Manager().SetBounceThreshold(value);
}

float Physics_get_sleepVelocity()
{
    return Manager().GetSleepVelocity();
}

void Physics_set_sleepVelocity(float value)
{
    Manager().SetSleepVelocity(value);
}

float Physics_get_sleepAngularVelocity()
{
    return Manager().GetSleepAngularVelocity();
}

void Physics_set_sleepAngularVelocity(float value)
{
    Manager().SetSleepAngularVelocity(value);
}

float Physics_get_maxAngularVelocity()
{
    return Manager().GetMaxAngularVelocity();
}

void Physics_set_maxAngularVelocity(float value)
{
    Manager().SetMaxAngularVelocity(value);
}

int32_t Physics_get_solverIterationCount()
{
    return Manager().GetSolverIterationCount();
}

void Physics_set_solverIterationCount(int32_t value)
{
    Manager().SetSolverIterationCount(value);
}

// The direction's length does not scale the cast: (0, 0, 10) with a distance of 5 is handed on as
// (0, 0, 1) and 5. An unusable direction counts as a miss, and the wrapper is made only after a
// hit.
MonoBoolean Physics_INTERNAL_CALL_Internal_Raycast(const Vector3f* origin, const Vector3f* direction,
                                                   ManagedRaycastHit* hitInfo, float distance, int32_t layerMask)
{
    ClearManagedHitCollider(*hitInfo);
    Vector3f unit;
    if (!NormalizeCastDirection(*direction, unit))
        return false;
    RaycastHit hit;
    // The cast keeps the bit pattern of the managed int, so a mask of -1 becomes 0xFFFFFFFF with
    // all 32 bits set.
    if (!Manager().Raycast(MakeRay(*origin, unit), distance, hit, static_cast<uint32_t>(layerMask)))
        return false;
    ConvertHitToManaged(hit, *hitInfo);
    return true;
}

// Follows the same steps as the raycast. Only the sweep direction is normalized; the two points
// and the radius go on as given.
MonoBoolean Physics_INTERNAL_CALL_Internal_CapsuleCast(const Vector3f* point1, const Vector3f* point2, float radius,
                                                       const Vector3f* direction, ManagedRaycastHit* hitInfo,
                                                       float distance, int32_t layerMask)
{
    ClearManagedHitCollider(*hitInfo);
    Vector3f unit;
    if (!NormalizeCastDirection(*direction, unit))
        return false;
    RaycastHit hit;
    if (!Manager().CapsuleCast(*point1, *point2, radius, unit, distance, hit, static_cast<uint32_t>(layerMask)))
        return false;
    ConvertHitToManaged(hit, *hitInfo);
    return true;
}

MonoBoolean Physics_INTERNAL_CALL_Internal_RaycastTest(const Vector3f* origin, const Vector3f* direction,
                                                       float distance, int32_t layerMask)
{
    Vector3f unit;
    if (!NormalizeCastDirection(*direction, unit))
        return false;
    // No hit record is filled, so this call makes no collider wrapper.
    return Manager().RaycastTest(MakeRay(*origin, unit), distance, static_cast<uint32_t>(layerMask));
}

MonoArray* Physics_INTERNAL_CALL_RaycastAll(const Vector3f* origin, const Vector3f* direction, float distance,
                                            int32_t layerMask)
{
    Vector3f unit;
    // An unusable direction gives an empty array, just as a cast that hits nothing does, so
    // scripts can loop over the result either way.
    if (!NormalizeCastDirection(*direction, unit))
        return EmptyHitArray();
    return CreateManagedHitArray(
        Manager().RaycastAll(MakeRay(*origin, unit), distance, static_cast<uint32_t>(layerMask)));
}

MonoArray* Physics_INTERNAL_CALL_OverlapSphere(const Vector3f* position, float radius, int32_t layerMask)
{
    // An overlap has no direction, so nothing is checked first; the colliders come back without
    // hit details.
    return CreateManagedColliderArray(Manager().OverlapSphere(*position, radius, static_cast<uint32_t>(layerMask)));
}

MonoArray* Physics_INTERNAL_CALL_CapsuleCastAll(const Vector3f* point1, const Vector3f* point2, float radius,
                                                const Vector3f* direction, float distance, int32_t layerMask)
{
    Vector3f unit;
    if (!NormalizeCastDirection(*direction, unit))
        return EmptyHitArray();
    return CreateManagedHitArray(
        Manager().CapsuleCastAll(*point1, *point2, radius, unit, distance, static_cast<uint32_t>(layerMask)));
}

MonoBoolean Physics_INTERNAL_CALL_CheckSphere(const Vector3f* position, float radius, int32_t layerMask)
{
    return Manager().CheckSphere(*position, radius, static_cast<uint32_t>(layerMask));
}

MonoBoolean Physics_INTERNAL_CALL_CheckCapsule(const Vector3f* start, const Vector3f* end, float radius,
                                               int32_t layerMask)
{
    return Manager().CheckCapsule(*start, *end, radius, static_cast<uint32_t>(layerMask));
}

// Kept for old scripts; there is no such setting.
float Physics_get_penetrationPenaltyForce()
{
    return 0.0f;
}

// The value is dropped without an error, and the getter goes on answering 0.
void Physics_set_penetrationPenaltyForce(float /*value*/)
{
}

void Physics_IgnoreCollision(MonoObject* collider1, MonoObject* collider2, MonoBoolean ignore)
{
    // Both colliders are resolved before the manager is called, so a refused second object leaves
    // the pair's setting as it was.
    Collider* first = ScriptObjectTo<Collider>(collider1);
    Collider* second = ScriptObjectTo<Collider>(collider2);
    Manager().IgnoreCollision(*first, *second, ignore != 0);
}

void Physics_IgnoreLayerCollision(int32_t layer1, int32_t layer2, MonoBoolean ignore)
{
    // One call both sets and lifts the rule: an ignore value of 0 is passed on as false.
    Manager().IgnoreLayerCollision(layer1, layer2, ignore != 0);
}

MonoBoolean Physics_GetIgnoreLayerCollision(int32_t layer1, int32_t layer2)
{
    return Manager().GetIgnoreLayerCollision(layer1, layer2);
}
