// Internal calls of VorixEngine.Collider, BoxCollider, SphereCollider, CapsuleCollider,
// MeshCollider, RaycastCollider, PhysicMaterial and RaycastHit: collider settings, the collider's
// own material copy, bounds, the ray cast against one collider, physic materials made by
// scripts and the texture coordinate of a hit on a mesh collider.
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/CapsuleCollider.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/MeshCollider.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/RaycastCollider.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Runtime/Export/Generated/KeptInternalCallDeclarations.h"
#include "Runtime/Export/PhysicsBindings.h"
#include "Runtime/Export/ScriptObjectConversion.h"
#include "Runtime/Math/Ray.h"
#include "Runtime/Mono/ManagedStrings.h"

namespace
{
// The conversion's result is dereferenced without a test, so every call built on this helper
// depends on ScriptObjectTo never returning null. Calls that accept a missing object use
// ScriptObjectToOrNull instead.
Collider& ColliderOf(MonoObject* self)
{
    return *ScriptObjectTo<Collider>(self);
}

// Same contract as ColliderOf, for the PhysicMaterial accessors at the end of the file.
PhysicMaterial& MaterialOf(MonoObject* self)
{
    return *ScriptObjectTo<PhysicMaterial>(self);
}
} // namespace

MonoObject* Collider_get_attachedRigidbody(MonoObject* self)
{
    // The body is passed on untested, so whatever the collider reports when it has none must be
    // acceptable to the wrapper call.
    return GetOrCreateManagedWrapper(ColliderOf(self).GetAttachedRigidbody());
}

MonoBoolean Collider_get_isTrigger(MonoObject* self)
{
    return ColliderOf(self).GetIsTrigger();
}

void Collider_set_isTrigger(MonoObject* self, MonoBoolean value)
{
    // Comparing with zero turns the script side's byte into a real bool: 1 and 2 both arrive as
    // true.
    ColliderOf(self).SetIsTrigger(value != 0);
}

// The first read clones the shared material for this collider; later reads return that copy.
MonoObject* Collider_get_material(MonoObject* self)
{
    // Reading has a side effect here, so this getter cannot be swapped for
    // Collider_get_sharedMaterial, which goes through GetMaterial.
    return GetOrCreateManagedWrapper(ColliderOf(self).GetInstantiatedMaterial());
}

Vector3f Collider_INTERNAL_CALL_ClosestPointOnBounds(MonoObject* self, const Vector3f* position)
{
    // ClosestPointOnBounds also reports a squared distance through its second argument. The
    // managed call wants only the point, so the local exists to satisfy the signature and is
    // dropped.
    float squaredDistance = 0.0f;
    return ColliderOf(self).ClosestPointOnBounds(*position, squaredDistance);
}

MonoObject* Collider_get_sharedMaterial(MonoObject* self)
{
    return GetOrCreateManagedWrapper(ColliderOf(self).GetMaterial());
}

// Also behind material's setter: assigning stores the material as it is, never a copy.
void Collider_set_sharedMaterial(MonoObject* self, MonoObject* value)
{
    Collider& collider = ColliderOf(self);
    // The OrNull conversion lets a script assign null: SetMaterial then receives a null pointer
    // and decides what that means.
    collider.SetMaterial(ScriptObjectToOrNull<PhysicMaterial>(value));
}

void Collider_INTERNAL_get_bounds(MonoObject* self, AABB* value)
{
    *value = ColliderOf(self).GetBounds();
}

// The ray's direction is used as it is; the hit's collider is this collider's managed object.
MonoBoolean Collider_INTERNAL_CALL_Internal_Raycast(MonoObject* self, const Ray* ray, ManagedRaycastHit* hitInfo,
                                                    float distance)
{
    Collider& collider = ColliderOf(self);
    // Cleared before the cast, because a miss returns early. A script that reuses one hit variable
    // for two rays, the first hitting and the second missing, would otherwise still find the first
    // ray's collider in it.
    ClearManagedHitCollider(*hitInfo);
    RaycastHit hit;
    // On a miss nothing from the native hit is converted, so the caller must test the returned
    // value before it reads the hit.
    if (!collider.Raycast(*ray, distance, hit))
        return false;
    // Reached only after a reported hit; until then the local record holds no result worth
    // converting.
    ConvertHitToManaged(hit, *hitInfo);
    return true;
}

// Vectors cross the script boundary through pointers, while the float and integer properties below
// travel by value. The pointer is written without a test, so the caller must supply storage. The
// conversion names the concrete collider class because the center is read from that class.
void BoxCollider_INTERNAL_get_center(MonoObject* self, Vector3f* value)
{
    *value = ScriptObjectTo<BoxCollider>(self)->GetCenter();
}

void BoxCollider_INTERNAL_set_center(MonoObject* self, const Vector3f* value)
{
    ScriptObjectTo<BoxCollider>(self)->SetCenter(*value);
}

void BoxCollider_INTERNAL_get_size(MonoObject* self, Vector3f* value)
{
    *value = ScriptObjectTo<BoxCollider>(self)->GetSize();
}

void BoxCollider_INTERNAL_set_size(MonoObject* self, const Vector3f* value)
{
    // No range check happens here: a zero or negative size reaches SetSize unchanged.
    ScriptObjectTo<BoxCollider>(self)->SetSize(*value);
}

void SphereCollider_INTERNAL_get_center(MonoObject* self, Vector3f* value)
{
    *value = ScriptObjectTo<SphereCollider>(self)->GetCenter();
}

void SphereCollider_INTERNAL_set_center(MonoObject* self, const Vector3f* value)
{
    ScriptObjectTo<SphereCollider>(self)->SetCenter(*value);
}

float SphereCollider_get_radius(MonoObject* self)
{
    return ScriptObjectTo<SphereCollider>(self)->GetRadius();
}

void SphereCollider_set_radius(MonoObject* self, float value)
{
    // The radius is forwarded as given; any lower limit has to be enforced by SetRadius.
    ScriptObjectTo<SphereCollider>(self)->SetRadius(value);
}

void CapsuleCollider_INTERNAL_get_center(MonoObject* self, Vector3f* value)
{
    *value = ScriptObjectTo<CapsuleCollider>(self)->GetCenter();
}

void CapsuleCollider_INTERNAL_set_center(MonoObject* self, const Vector3f* value)
{
    ScriptObjectTo<CapsuleCollider>(self)->SetCenter(*value);
}

float CapsuleCollider_get_radius(MonoObject* self)
{
    return ScriptObjectTo<CapsuleCollider>(self)->GetRadius();
}

void CapsuleCollider_set_radius(MonoObject* self, float value)
{
    ScriptObjectTo<CapsuleCollider>(self)->SetRadius(value);
}

float CapsuleCollider_get_height(MonoObject* self)
{
    return ScriptObjectTo<CapsuleCollider>(self)->GetHeight();
}

void CapsuleCollider_set_height(MonoObject* self, float value)
{
    ScriptObjectTo<CapsuleCollider>(self)->SetHeight(value);
}

int32_t CapsuleCollider_get_direction(MonoObject* self)
{
    // The direction crosses as a plain number, and this layer gives it no meaning.
    return ScriptObjectTo<CapsuleCollider>(self)->GetDirection();
}

void CapsuleCollider_set_direction(MonoObject* self, int32_t value)
{
    // Forwarded without a range test, so any limit on the number has to sit in SetDirection.
    ScriptObjectTo<CapsuleCollider>(self)->SetDirection(value);
}

MonoObject* MeshCollider_get_sharedMesh(MonoObject* self)
{
    return GetOrCreateManagedWrapper(ScriptObjectTo<MeshCollider>(self)->GetSharedMesh());
}

void MeshCollider_set_sharedMesh(MonoObject* self, MonoObject* value)
{
    // The collider is handed the mesh's instance ID and not a pointer, so this call does not need
    // the native mesh itself. The getter works the other way round and wraps the object that
    // GetSharedMesh returns.
    ScriptObjectTo<MeshCollider>(self)->SetSharedMesh(ScriptObjectToInstanceID(value));
}

MonoBoolean MeshCollider_get_convex(MonoObject* self)
{
    return ScriptObjectTo<MeshCollider>(self)->GetConvex();
}

void MeshCollider_set_convex(MonoObject* self, MonoBoolean value)
{
    // Reduced to a real bool, as in Collider_set_isTrigger.
    ScriptObjectTo<MeshCollider>(self)->SetConvex(value != 0);
}

MonoBoolean MeshCollider_get_smoothSphereCollisions(MonoObject* self)
{
    return ScriptObjectTo<MeshCollider>(self)->GetSmoothSphereCollisions();
}

void MeshCollider_set_smoothSphereCollisions(MonoObject* self, MonoBoolean value)
{
    ScriptObjectTo<MeshCollider>(self)->SetSmoothSphereCollisions(value != 0);
}

// Never raises: a null, destroyed or other object gives (0, 0); the point is not needed.
Vector2f RaycastHit_INTERNAL_CALL_CalculateRaycastTexCoord(MonoObject* collider, const Vector2f* uv,
                                                           const Vector3f* /*point*/, int32_t face, int32_t channel)
{
    // The object is converted to the base Collider and not to MeshCollider, so a hit on a box or
    // sphere also gets through, and the static function has to tell the kinds apart. The unnamed
    // point stays in the signature because the managed call passes it.
    return MeshCollider::CalculateRaycastTexCoord(ScriptObjectToOrNull<Collider>(collider), *uv, face, channel);
}

void RaycastCollider_INTERNAL_get_center(MonoObject* self, Vector3f* value)
{
    *value = ScriptObjectTo<RaycastCollider>(self)->GetCenter();
}

void RaycastCollider_INTERNAL_set_center(MonoObject* self, const Vector3f* value)
{
    ScriptObjectTo<RaycastCollider>(self)->SetCenter(*value);
}

float RaycastCollider_get_length(MonoObject* self)
{
    return ScriptObjectTo<RaycastCollider>(self)->GetLength();
}

void RaycastCollider_set_length(MonoObject* self, float value)
{
    ScriptObjectTo<RaycastCollider>(self)->SetLength(value);
}

// A run-time material bound to the script's new object; its kit material is made at once.
void PhysicMaterial_Internal_CreateDynamicsMaterial(MonoObject* self, MonoString* name)
{
    // The cast is valid because the class ID asked for is PhysicMaterial's own.
    auto* material =
        static_cast<PhysicMaterial*>(Object::Produce(ClassID::PhysicMaterial, 0, nullptr, kCreateObjectDefault));
    // Leaving here skips the attach at the end, so the script's object stays without a native
    // material and no exception is raised by this call.
    if (material == nullptr)
        return;
    // Both resets come before PostLoadAwake, so that the awake step works on initialised values
    // and not on whatever the new object held.
    material->Reset();
    material->ResetFromContext();
    material->PostLoadAwake(kAwakeDefault);
    material->SetDirty();
    // The converted string is a temporary: the pointer from c_str is valid only until this
    // statement ends.
    material->SetName(ManagedStringToString(name).c_str());
    // Attached last, so the script's object is bound only to a material that is fully set up. The
    // managed object already exists, which is why it is bound here and no wrapper is created as in
    // the getters.
    AttachManagedWrapper(self, *material);
}

float PhysicMaterial_get_dynamicFriction(MonoObject* self)
{
    return MaterialOf(self).GetDynamicFriction();
}

void PhysicMaterial_set_dynamicFriction(MonoObject* self, float value)
{
    // No clamping here: -1 or 1.5 goes to the material as given. The other friction setters and
    // the bounciness setter work the same way.
    MaterialOf(self).SetDynamicFriction(value);
}

float PhysicMaterial_get_staticFriction(MonoObject* self)
{
    return MaterialOf(self).GetStaticFriction();
}

void PhysicMaterial_set_staticFriction(MonoObject* self, float value)
{
    MaterialOf(self).SetStaticFriction(value);
}

float PhysicMaterial_get_bounciness(MonoObject* self)
{
    return MaterialOf(self).GetBounciness();
}

void PhysicMaterial_set_bounciness(MonoObject* self, float value)
{
    MaterialOf(self).SetBounciness(value);
}

void PhysicMaterial_INTERNAL_get_frictionDirection2(MonoObject* self, Vector3f* value)
{
    *value = MaterialOf(self).GetFrictionDirection2();
}

void PhysicMaterial_INTERNAL_set_frictionDirection2(MonoObject* self, const Vector3f* value)
{
    // The vector is handed over as it is; this call does not normalise it.
    MaterialOf(self).SetFrictionDirection2(*value);
}

float PhysicMaterial_get_dynamicFriction2(MonoObject* self)
{
    return MaterialOf(self).GetDynamicFriction2();
}

void PhysicMaterial_set_dynamicFriction2(MonoObject* self, float value)
{
    MaterialOf(self).SetDynamicFriction2(value);
}

float PhysicMaterial_get_staticFriction2(MonoObject* self)
{
    return MaterialOf(self).GetStaticFriction2();
}

void PhysicMaterial_set_staticFriction2(MonoObject* self, float value)
{
    MaterialOf(self).SetStaticFriction2(value);
}

int32_t PhysicMaterial_get_frictionCombine(MonoObject* self)
{
    return MaterialOf(self).GetFrictionCombine();
}

void PhysicMaterial_set_frictionCombine(MonoObject* self, int32_t value)
{
    // The mode arrives as a plain number and is not tested here, so a check on it belongs in the
    // setter or where the value is used.
    MaterialOf(self).SetFrictionCombine(value);
}

int32_t PhysicMaterial_get_bounceCombine(MonoObject* self)
{
    return MaterialOf(self).GetBounceCombine();
}

void PhysicMaterial_set_bounceCombine(MonoObject* self, int32_t value)
{
    // Unchecked in the same way as frictionCombine.
    MaterialOf(self).SetBounceCombine(value);
}
