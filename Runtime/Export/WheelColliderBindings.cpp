// Internal calls of VorixEngine.WheelCollider: the stored wheel settings, the torques and
// steer angle that live in the kit wheel, its spin and its ground contact.
#include "Runtime/Export/WheelColliderBindings.h"
#include "Runtime/Dynamics/WheelCollider.h"
#include "Runtime/Export/Generated/KeptInternalCallDeclarations.h"
#include "Runtime/Export/ScriptObjectConversion.h"

#include <cstddef>

// Each call turns the script object into its native WheelCollider with ScriptObjectTo and forwards
// to one method of it, so no state is kept here. Single floats travel as arguments and return
// values, while vectors, springs and friction curves travel as whole structures through pointers
// to the caller's storage. That is why the native friction curve must have the size of the managed
// one, which is asserted first. The ground contact differs: it holds a managed reference, so it is
// translated field by field into a mirror structure.
static_assert(sizeof(WheelFrictionCurve) == 20, "the friction curve matches VorixEngine.WheelFrictionCurve");
// Four vectors of 12 bytes put force at 48, the three floats end at 60, and the 8-byte alignment
// of the pointer moves collider on to 64. Pinning both offsets catches a changed member on either
// side of the gap.
static_assert(offsetof(ManagedWheelGroundHit, force) == 48 && offsetof(ManagedWheelGroundHit, collider) == 64,
              "the ground hit matches VorixEngine.WheelGroundHit");

void WheelCollider_INTERNAL_get_center(MonoObject* self, Vector3f* value)
{
    *value = ScriptObjectTo<WheelCollider>(self)->GetCenter();
}

void WheelCollider_INTERNAL_set_center(MonoObject* self, const Vector3f* value)
{
    ScriptObjectTo<WheelCollider>(self)->SetCenter(*value);
}

float WheelCollider_get_radius(MonoObject* self)
{
    return ScriptObjectTo<WheelCollider>(self)->GetRadius();
}

void WheelCollider_set_radius(MonoObject* self, float value)
{
    // The value is passed on unchanged, as in the other float setters; no range is applied at this
    // level.
    ScriptObjectTo<WheelCollider>(self)->SetRadius(value);
}

float WheelCollider_get_suspensionDistance(MonoObject* self)
{
    return ScriptObjectTo<WheelCollider>(self)->GetSuspensionDistance();
}

void WheelCollider_set_suspensionDistance(MonoObject* self, float value)
{
    ScriptObjectTo<WheelCollider>(self)->SetSuspensionDistance(value);
}

void WheelCollider_INTERNAL_get_suspensionSpring(MonoObject* self, JointSpring* value)
{
    *value = ScriptObjectTo<WheelCollider>(self)->GetSuspensionSpring();
}

// There is no call for a single field of the spring: changing one means reading the whole
// structure, editing it and writing it back through here.
void WheelCollider_INTERNAL_set_suspensionSpring(MonoObject* self, const JointSpring* value)
{
    ScriptObjectTo<WheelCollider>(self)->SetSuspensionSpring(*value);
}

float WheelCollider_get_mass(MonoObject* self)
{
    return ScriptObjectTo<WheelCollider>(self)->GetMass();
}

void WheelCollider_set_mass(MonoObject* self, float value)
{
    ScriptObjectTo<WheelCollider>(self)->SetMass(value);
}

void WheelCollider_INTERNAL_get_forwardFriction(MonoObject* self, WheelFrictionCurve* value)
{
    *value = ScriptObjectTo<WheelCollider>(self)->GetForwardFriction();
}

// The forward and sideways curves have separate pairs of calls, and like the spring each curve is
// replaced as a whole.
void WheelCollider_INTERNAL_set_forwardFriction(MonoObject* self, const WheelFrictionCurve* value)
{
    ScriptObjectTo<WheelCollider>(self)->SetForwardFriction(*value);
}

void WheelCollider_INTERNAL_get_sidewaysFriction(MonoObject* self, WheelFrictionCurve* value)
{
    *value = ScriptObjectTo<WheelCollider>(self)->GetSidewaysFriction();
}

void WheelCollider_INTERNAL_set_sidewaysFriction(MonoObject* self, const WheelFrictionCurve* value)
{
    ScriptObjectTo<WheelCollider>(self)->SetSidewaysFriction(*value);
}

float WheelCollider_get_motorTorque(MonoObject* self)
{
    return ScriptObjectTo<WheelCollider>(self)->GetMotorTorque();
}

void WheelCollider_set_motorTorque(MonoObject* self, float value)
{
    ScriptObjectTo<WheelCollider>(self)->SetMotorTorque(value);
}

float WheelCollider_get_brakeTorque(MonoObject* self)
{
    return ScriptObjectTo<WheelCollider>(self)->GetBrakeTorque();
}

void WheelCollider_set_brakeTorque(MonoObject* self, float value)
{
    ScriptObjectTo<WheelCollider>(self)->SetBrakeTorque(value);
}

float WheelCollider_get_steerAngle(MonoObject* self)
{
    return ScriptObjectTo<WheelCollider>(self)->GetSteerAngle();
}

void WheelCollider_set_steerAngle(MonoObject* self, float value)
{
    ScriptObjectTo<WheelCollider>(self)->SetSteerAngle(value);
}

MonoBoolean WheelCollider_get_isGrounded(MonoObject* self)
{
    return ScriptObjectTo<WheelCollider>(self)->IsGrounded() ? 1 : 0;
}

// On a miss the caller's record stays as it was. The wrapper is made before anything is written,
// since making it may allocate; the reference goes through the collector's write barrier.
MonoBoolean WheelCollider_GetGroundHit(MonoObject* self, ManagedWheelGroundHit* hit)
{
    // The contact is received in a native local because its collider is a native pointer, which
    // cannot be stored in the managed record as it is.
    WheelGroundHit native;
    if (!ScriptObjectTo<WheelCollider>(self)->GetGroundHit(native))
        return 0;
    MonoObject* collider = GetOrCreateManagedWrapper(native.collider);
    hit->point = native.point;
    hit->normal = native.normal;
    hit->forwardDir = native.forwardDir;
    hit->sidewaysDir = native.sidewaysDir;
    hit->force = native.force;
    hit->forwardSlip = native.forwardSlip;
    hit->sidewaysSlip = native.sidewaysSlip;
    // If the record itself lies in the managed heap, a plain assignment could hide the new
    // reference from the collector. The seven values stored before it contain no references and
    // need no barrier.
    mono_gc_wbarrier_generic_store(&hit->collider, collider);
    return 1;
}

float WheelCollider_get_rpm(MonoObject* self)
{
    return ScriptObjectTo<WheelCollider>(self)->GetRpm();
}
