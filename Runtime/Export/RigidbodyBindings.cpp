// Internal calls of VorixEngine.Rigidbody: settings, pose and velocities of the body, forces
// and torques, sleeping and the sweeps of its colliders; those of VorixEngine.ConstantForce,
// which write its fields for the next fixed step; and the rigidbody and constant-force getters
// of VorixEngine.GameObject and VorixEngine.Component.
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Dynamics/ConstantForce.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Export/Generated/KeptInternalCallDeclarations.h"
#include "Runtime/Export/PhysicsBindings.h"
#include "Runtime/Export/ScriptObjectConversion.h"

namespace
{
// Resolves the script object anew on each call, so no binding holds a Rigidbody between calls. The
// result is a reference, so the object must stand for an existing body.
Rigidbody& Body(MonoObject* self)
{
    return *ScriptObjectTo<Rigidbody>(self);
}
} // namespace

// The six component getters here share one lookup and differ in the class ID and in how they reach
// the game object.
MonoObject* GameObject_get_rigidbody(MonoObject* self)
{
    return ComponentOfClassWrapper(*ScriptObjectTo<GameObject>(self), ClassID::Rigidbody);
}

// The script object is some component, so its game object is resolved first; the GameObject
// variant starts from the object itself.
MonoObject* Component_get_rigidbody(MonoObject* self)
{
    return ComponentOfClassWrapper(ScriptComponentGameObject(self), ClassID::Rigidbody);
}

MonoObject* GameObject_get_constantForce(MonoObject* self)
{
    return ComponentOfClassWrapper(*ScriptObjectTo<GameObject>(self), ClassID::ConstantForce);
}

MonoObject* Component_get_constantForce(MonoObject* self)
{
    return ComponentOfClassWrapper(ScriptComponentGameObject(self), ClassID::ConstantForce);
}

// Asks for the Collider class ID, not for one particular collider shape.
MonoObject* GameObject_get_collider(MonoObject* self)
{
    return ComponentOfClassWrapper(*ScriptObjectTo<GameObject>(self), ClassID::Collider);
}

MonoObject* Component_get_collider(MonoObject* self)
{
    return ComponentOfClassWrapper(ScriptComponentGameObject(self), ClassID::Collider);
}

// Property getters with a vector or quaternion result write it through the caller's pointer, which
// must point to valid storage. The point queries further down return their Vector3f by value
// instead.
void Rigidbody_INTERNAL_get_velocity(MonoObject* self, Vector3f* value)
{
    *value = Body(self).GetVelocity();
}

// The vector arrives by pointer and is read at once; the pointer is not kept after the call.
void Rigidbody_INTERNAL_set_velocity(MonoObject* self, const Vector3f* value)
{
    Body(self).SetVelocity(*value);
}

void Rigidbody_INTERNAL_get_angularVelocity(MonoObject* self, Vector3f* value)
{
    *value = Body(self).GetAngularVelocity();
}

void Rigidbody_INTERNAL_set_angularVelocity(MonoObject* self, const Vector3f* value)
{
    Body(self).SetAngularVelocity(*value);
}

float Rigidbody_get_drag(MonoObject* self)
{
    return Body(self).GetDrag();
}

void Rigidbody_set_drag(MonoObject* self, float value)
{
    Body(self).SetDrag(value);
}

float Rigidbody_get_angularDrag(MonoObject* self)
{
    return Body(self).GetAngularDrag();
}

void Rigidbody_set_angularDrag(MonoObject* self, float value)
{
    Body(self).SetAngularDrag(value);
}

float Rigidbody_get_mass(MonoObject* self)
{
    return Body(self).GetMass();
}

void Rigidbody_set_mass(MonoObject* self, float value)
{
    Body(self).SetMass(value);
}

// Takes a density rather than a mass and has no getter beside it.
void Rigidbody_INTERNAL_CALL_SetDensity(MonoObject* self, float density)
{
    Body(self).SetDensity(density);
}

MonoBoolean Rigidbody_get_useGravity(MonoObject* self)
{
    return Body(self).GetUseGravity();
}

void Rigidbody_set_useGravity(MonoObject* self, MonoBoolean value)
{
    // MonoBoolean is an integer type, so the comparison turns every nonzero value into true before
    // it reaches the body.
    Body(self).SetUseGravity(value != 0);
}

MonoBoolean Rigidbody_get_isKinematic(MonoObject* self)
{
    return Body(self).IsKinematic();
}

void Rigidbody_set_isKinematic(MonoObject* self, MonoBoolean value)
{
    Body(self).SetIsKinematic(value != 0);
}

MonoBoolean Rigidbody_get_freezeRotation(MonoObject* self)
{
    return Body(self).GetFreezeRotation();
}

void Rigidbody_set_freezeRotation(MonoObject* self, MonoBoolean value)
{
    Body(self).SetFreezeRotation(value != 0);
}

int32_t Rigidbody_get_collisionDetectionMode(MonoObject* self)
{
    return Body(self).GetCollisionDetectionMode();
}

void Rigidbody_set_collisionDetectionMode(MonoObject* self, int32_t value)
{
    // The mode travels as a plain integer in both directions and is not checked against a range
    // here.
    Body(self).SetCollisionDetectionMode(value);
}

// The mode is passed on unchanged. The relative and torque variants below have the same shape and
// differ only in the body method they call, so a change to how the mode is passed has to be made
// in each of them.
void Rigidbody_INTERNAL_CALL_AddForce(MonoObject* self, const Vector3f* force, int32_t mode)
{
    Body(self).AddForce(*force, mode);
}

void Rigidbody_INTERNAL_CALL_AddRelativeForce(MonoObject* self, const Vector3f* force, int32_t mode)
{
    Body(self).AddRelativeForce(*force, mode);
}

void Rigidbody_INTERNAL_CALL_AddTorque(MonoObject* self, const Vector3f* torque, int32_t mode)
{
    Body(self).AddTorque(*torque, mode);
}

void Rigidbody_INTERNAL_CALL_AddRelativeTorque(MonoObject* self, const Vector3f* torque, int32_t mode)
{
    Body(self).AddRelativeTorque(*torque, mode);
}

// Force and position have the same type, so swapping them would still compile; the order must
// match that of the managed declaration.
void Rigidbody_INTERNAL_CALL_AddForceAtPosition(MonoObject* self, const Vector3f* force, const Vector3f* position,
                                                int32_t mode)
{
    Body(self).AddForceAtPosition(*force, *position, mode);
}

// Only the position comes by pointer; the strength, radius and upwards modifier are neighbouring
// floats that the compiler cannot tell apart if their order changes.
void Rigidbody_INTERNAL_CALL_AddExplosionForce(MonoObject* self, float explosionForce,
                                               const Vector3f* explosionPosition, float explosionRadius,
                                               float upwardsModifier, int32_t mode)
{
    Body(self).AddExplosionForce(explosionForce, *explosionPosition, explosionRadius, upwardsModifier, mode);
}

Vector3f Rigidbody_INTERNAL_CALL_ClosestPointOnBounds(MonoObject* self, const Vector3f* position)
{
    // ClosestPointOnBounds also reports a squared distance and needs a variable for it. Scripts
    // receive just the point, so the value is dropped.
    float squaredDistance = 0.0f;
    return Body(self).ClosestPointOnBounds(*position, squaredDistance);
}

// The point goes to the body as given. This call and the world-space one below do no conversion
// themselves, so each must keep calling its own body method.
Vector3f Rigidbody_INTERNAL_CALL_GetRelativePointVelocity(MonoObject* self, const Vector3f* relativePoint)
{
    return Body(self).GetRelativePointVelocity(*relativePoint);
}

Vector3f Rigidbody_INTERNAL_CALL_GetPointVelocity(MonoObject* self, const Vector3f* worldPoint)
{
    return Body(self).GetPointVelocity(*worldPoint);
}

void Rigidbody_INTERNAL_get_centerOfMass(MonoObject* self, Vector3f* value)
{
    *value = Body(self).GetCenterOfMass();
}

void Rigidbody_INTERNAL_set_centerOfMass(MonoObject* self, const Vector3f* value)
{
    Body(self).SetCenterOfMass(*value);
}

// There is a getter but no setter for the world-space centre; scripts move the centre of mass
// through centerOfMass.
void Rigidbody_INTERNAL_get_worldCenterOfMass(MonoObject* self, Vector3f* value)
{
    *value = Body(self).GetWorldCenterOfMass();
}

// The inertia tensor crosses in two parts, a rotation here and a vector in inertiaTensor. Each
// setter passes on only its own part, so a script that replaces the whole tensor has to set both.
void Rigidbody_INTERNAL_get_inertiaTensorRotation(MonoObject* self, Quaternionf* value)
{
    *value = Body(self).GetInertiaTensorRotation();
}

void Rigidbody_INTERNAL_set_inertiaTensorRotation(MonoObject* self, const Quaternionf* value)
{
    Body(self).SetInertiaTensorRotation(*value);
}

void Rigidbody_INTERNAL_get_inertiaTensor(MonoObject* self, Vector3f* value)
{
    *value = Body(self).GetInertiaTensor();
}

void Rigidbody_INTERNAL_set_inertiaTensor(MonoObject* self, const Vector3f* value)
{
    Body(self).SetInertiaTensor(*value);
}

MonoBoolean Rigidbody_get_detectCollisions(MonoObject* self)
{
    return Body(self).GetDetectCollisions();
}

void Rigidbody_set_detectCollisions(MonoObject* self, MonoBoolean value)
{
    Body(self).SetDetectCollisions(value != 0);
}

MonoBoolean Rigidbody_get_useConeFriction(MonoObject* self)
{
    return Body(self).GetUseConeFriction();
}

void Rigidbody_set_useConeFriction(MonoObject* self, MonoBoolean value)
{
    Body(self).SetUseConeFriction(value != 0);
}

void Rigidbody_INTERNAL_get_position(MonoObject* self, Vector3f* value)
{
    *value = Body(self).GetPosition();
}

void Rigidbody_INTERNAL_set_position(MonoObject* self, const Vector3f* value)
{
    Body(self).SetPosition(*value);
}

void Rigidbody_INTERNAL_get_rotation(MonoObject* self, Quaternionf* value)
{
    *value = Body(self).GetRotation();
}

void Rigidbody_INTERNAL_set_rotation(MonoObject* self, const Quaternionf* value)
{
    Body(self).SetRotation(*value);
}

// Calls MovePosition, while the position property calls SetPosition. The two are separate
// operations of the body, and the same split exists between MoveRotation and the rotation
// property.
void Rigidbody_INTERNAL_CALL_MovePosition(MonoObject* self, const Vector3f* position)
{
    Body(self).MovePosition(*position);
}

void Rigidbody_INTERNAL_CALL_MoveRotation(MonoObject* self, const Quaternionf* rotation)
{
    Body(self).MoveRotation(*rotation);
}

int32_t Rigidbody_get_interpolation(MonoObject* self)
{
    return Body(self).GetInterpolation();
}

void Rigidbody_set_interpolation(MonoObject* self, int32_t value)
{
    Body(self).SetInterpolation(value);
}

void Rigidbody_INTERNAL_CALL_Sleep(MonoObject* self)
{
    Body(self).Sleep();
}

MonoBoolean Rigidbody_INTERNAL_CALL_IsSleeping(MonoObject* self)
{
    return Body(self).IsSleeping();
}

void Rigidbody_INTERNAL_CALL_WakeUp(MonoObject* self)
{
    Body(self).WakeUp();
}

int32_t Rigidbody_get_solverIterationCount(MonoObject* self)
{
    return Body(self).GetSolverIterationCount();
}

void Rigidbody_set_solverIterationCount(MonoObject* self, int32_t value)
{
    Body(self).SetSolverIterationCount(value);
}

float Rigidbody_get_sleepVelocity(MonoObject* self)
{
    return Body(self).GetSleepVelocity();
}

void Rigidbody_set_sleepVelocity(MonoObject* self, float value)
{
    Body(self).SetSleepVelocity(value);
}

float Rigidbody_get_sleepAngularVelocity(MonoObject* self)
{
    return Body(self).GetSleepAngularVelocity();
}

void Rigidbody_set_sleepAngularVelocity(MonoObject* self, float value)
{
    Body(self).SetSleepAngularVelocity(value);
}

float Rigidbody_get_maxAngularVelocity(MonoObject* self)
{
    return Body(self).GetMaxAngularVelocity();
}

void Rigidbody_set_maxAngularVelocity(MonoObject* self, float value)
{
    Body(self).SetMaxAngularVelocity(value);
}

// Sweeps the body's colliders along a direction and reports one hit. The result is false both when
// the direction cannot be normalized and when nothing is hit, and hitInfo receives the converted
// hit only when the result is true.
MonoBoolean Rigidbody_INTERNAL_CALL_SweepTest(MonoObject* self, const Vector3f* direction, ManagedRaycastHit* hitInfo,
                                              float distance)
{
    Rigidbody& body = Body(self);
    // Done before the first return, so a script that reuses one hit structure does not find the
    // collider of an earlier sweep in it after a miss.
    ClearManagedHitCollider(*hitInfo);
    Vector3f unit;
    // The sweep length comes from distance alone: direction (0, 0, 5) with distance 10 sweeps 10
    // units along z, not 50. A direction without a usable length ends the test here.
    if (!NormalizeCastDirection(*direction, unit))
        return false;
    RaycastHit hit;
    if (!body.SweepTest(unit, distance, hit))
        return false;
    // The native hit is converted only once the sweep has succeeded, since hit has no meaningful
    // content otherwise.
    ConvertHitToManaged(hit, *hitInfo);
    return true;
}

// Prepares the direction as SweepTest does but collects all hits. An unusable direction gives an
// array built from an empty list, the same form of result as a sweep without hits, so scripts need
// no separate case for it.
MonoArray* Rigidbody_INTERNAL_CALL_SweepTestAll(MonoObject* self, const Vector3f* direction, float distance)
{
    Rigidbody& body = Body(self);
    Vector3f unit;
    if (!NormalizeCastDirection(*direction, unit))
        return CreateManagedHitArray({});
    return CreateManagedHitArray(body.SweepTestAll(unit, distance));
}

// The ConstantForce calls convert the script object directly, because Body yields a Rigidbody and
// this component is a different class.
void ConstantForce_INTERNAL_get_force(MonoObject* self, Vector3f* value)
{
    *value = ScriptObjectTo<ConstantForce>(self)->GetForce();
}

void ConstantForce_INTERNAL_set_force(MonoObject* self, const Vector3f* value)
{
    ScriptObjectTo<ConstantForce>(self)->SetForce(*value);
}

void ConstantForce_INTERNAL_get_relativeForce(MonoObject* self, Vector3f* value)
{
    *value = ScriptObjectTo<ConstantForce>(self)->GetRelativeForce();
}

// Force, relative force, torque and relative torque are four separate values. Each setter hands
// over just its own vector, so clearing the whole effect from a script takes four assignments.
void ConstantForce_INTERNAL_set_relativeForce(MonoObject* self, const Vector3f* value)
{
    ScriptObjectTo<ConstantForce>(self)->SetRelativeForce(*value);
}

void ConstantForce_INTERNAL_get_torque(MonoObject* self, Vector3f* value)
{
    *value = ScriptObjectTo<ConstantForce>(self)->GetTorque();
}

void ConstantForce_INTERNAL_set_torque(MonoObject* self, const Vector3f* value)
{
    ScriptObjectTo<ConstantForce>(self)->SetTorque(*value);
}

void ConstantForce_INTERNAL_get_relativeTorque(MonoObject* self, Vector3f* value)
{
    *value = ScriptObjectTo<ConstantForce>(self)->GetRelativeTorque();
}

// Goes to SetRelativeTorque, not to SetTorque; the vector is passed as it is, without being turned
// into another space here.
void ConstantForce_INTERNAL_set_relativeTorque(MonoObject* self, const Vector3f* value)
{
    ScriptObjectTo<ConstantForce>(self)->SetRelativeTorque(*value);
}
