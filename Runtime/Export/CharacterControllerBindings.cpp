// Internal calls of VorixEngine.CharacterController (moves, the last move's results and the
// capsule settings) and the managed ControllerColliderHit of the controller's hit message.
#include "Runtime/Export/CharacterControllerBindings.h"

#include "Runtime/Dynamics/CharacterController.h"
#include "Runtime/Dynamics/ControllerHitReport.h"
#include "Runtime/Export/Generated/KeptInternalCallDeclarations.h"
#include "Runtime/Export/ScriptObjectConversion.h"
#include "Runtime/Mono/EngineAssembly.h"
#include "Runtime/Mono/ManagedWrappers.h"

namespace
{
// Converts self for every controller call below and dereferences the result at once, so self must
// stand for a live controller.
CharacterController& ControllerOf(MonoObject* self)
{
    return *ScriptObjectTo<CharacterController>(self);
}

// Fields of the managed ControllerColliderHit, looked up again when the class changes (a new domain).
struct ControllerHitFields
{
    // Class the handles below were looked up on. It acts as the key of the cache and is null until
    // the first successful class lookup.
    MonoClass* klass = nullptr;
    MonoClassField* controller = nullptr;
    MonoClassField* collider = nullptr;
    MonoClassField* point = nullptr;
    MonoClassField* normal = nullptr;
    MonoClassField* moveDirection = nullptr;
    MonoClassField* moveLength = nullptr;
    MonoClassField* push = nullptr;
};

// Returns the cached field handles, or null when the image, the class or any one of the fields
// cannot be found. The pointer refers to static storage whose contents are replaced when the class
// changes, so callers fetch it anew each time instead of keeping it.
const ControllerHitFields* GetControllerHitFields()
{
    static ControllerHitFields fields;
    MonoImage* image = GetEngineAssembly().GetImage();
    // The class itself is looked up by name on each call, since comparing it with the cached one
    // is how a new domain is noticed. What the cache saves is the seven field lookups.
    MonoClass* klass = image != nullptr ? mono_class_from_name(image, "VorixEngine", "ControllerColliderHit") : nullptr;
    if (klass == nullptr)
        return nullptr;
    if (fields.klass != klass)
    {
        // Stored even if a field below is missing. The null handle then stays cached, and later
        // calls fail at the check below until the class changes.
        fields.klass = klass;
        fields.controller = mono_class_get_field_from_name(klass, "m_Controller");
        fields.collider = mono_class_get_field_from_name(klass, "m_Collider");
        fields.point = mono_class_get_field_from_name(klass, "m_Point");
        fields.normal = mono_class_get_field_from_name(klass, "m_Normal");
        fields.moveDirection = mono_class_get_field_from_name(klass, "m_MoveDirection");
        fields.moveLength = mono_class_get_field_from_name(klass, "m_MoveLength");
        fields.push = mono_class_get_field_from_name(klass, "m_Push");
    }
    // All or nothing: a caller that gets a non-null result can use each handle without testing it.
    if (fields.controller == nullptr || fields.collider == nullptr || fields.point == nullptr ||
        fields.normal == nullptr || fields.moveDirection == nullptr || fields.moveLength == nullptr ||
        fields.push == nullptr)
        return nullptr;
    return &fields;
}
} // namespace

// Copies a native hit record into a new managed object for the hit message. The result is null if
// the class, its fields or the object are not available. mono_object_new does not run a
// constructor, so all seven fields are filled in here.
MonoObject* CreateManagedControllerColliderHit(const ControllerColliderHitRecord& record)
{
    const ControllerHitFields* fields = GetControllerHitFields();
    if (fields == nullptr)
        return nullptr;
    MonoObject* hit = mono_object_new(mono_domain_get(), fields->klass);
    if (hit == nullptr)
        return nullptr;
    // mono_field_set_value takes a non-const pointer, while the record is const, so the values are
    // first copied to locals.
    Vector3f point = record.point;
    Vector3f normal = record.normal;
    Vector3f moveDirection = record.moveDirection;
    float moveLength = record.moveLength;
    // Push starts as false whatever the record holds. A script may set it on the object, and
    // ReadManagedControllerColliderHitPush brings it back.
    MonoBoolean push = 0;
    // Reference fields take the object pointer itself, while the value fields below take the
    // address of their data. Mixing the two forms would store a wrong value.
    mono_field_set_value(hit, fields->controller, GetOrCreateManagedWrapper(record.controller));
    mono_field_set_value(hit, fields->collider, GetOrCreateManagedWrapper(record.collider));
    mono_field_set_value(hit, fields->point, &point);
    mono_field_set_value(hit, fields->normal, &normal);
    mono_field_set_value(hit, fields->moveDirection, &moveDirection);
    mono_field_set_value(hit, fields->moveLength, &moveLength);
    mono_field_set_value(hit, fields->push, &push);
    return hit;
}

// Carries the push flag from the managed object back to the record, and is meant to be called
// after scripts have had the object. The flag can only be raised: if record.push is already true
// and the object holds 0, the record stays true.
void ReadManagedControllerColliderHitPush(MonoObject* hit, ControllerColliderHitRecord& record)
{
    const ControllerHitFields* fields = GetControllerHitFields();
    // A null hit is accepted, so the result of CreateManagedControllerColliderHit can be passed on
    // unchecked; the record is then left as it was.
    if (hit == nullptr || fields == nullptr)
        return;
    MonoBoolean push = 0;
    mono_field_get_value(hit, fields->push, &push);
    if (push != 0)
        record.push = true;
}

// Returns the native result of the move as an integer, where SimpleMove below gives just a yes or
// no.
int32_t CharacterController_INTERNAL_CALL_Move(MonoObject* self, const Vector3f* motion)
{
    return ControllerOf(self).Move(*motion);
}

MonoBoolean CharacterController_INTERNAL_CALL_SimpleMove(MonoObject* self, const Vector3f* speed)
{
    return ControllerOf(self).SimpleMove(*speed);
}

MonoBoolean CharacterController_get_isGrounded(MonoObject* self)
{
    return ControllerOf(self).IsGrounded();
}

void CharacterController_INTERNAL_get_velocity(MonoObject* self, Vector3f* value)
{
    *value = ControllerOf(self).GetVelocity();
}

// Reads the flags stored on the controller and does not perform a move.
int32_t CharacterController_get_collisionFlags(MonoObject* self)
{
    return ControllerOf(self).GetCollisionFlags();
}

float CharacterController_get_radius(MonoObject* self)
{
    return ControllerOf(self).GetRadius();
}

void CharacterController_set_radius(MonoObject* self, float value)
{
    ControllerOf(self).SetRadius(value);
}

float CharacterController_get_height(MonoObject* self)
{
    return ControllerOf(self).GetHeight();
}

void CharacterController_set_height(MonoObject* self, float value)
{
    ControllerOf(self).SetHeight(value);
}

void CharacterController_INTERNAL_get_center(MonoObject* self, Vector3f* value)
{
    *value = ControllerOf(self).GetCenter();
}

void CharacterController_INTERNAL_set_center(MonoObject* self, const Vector3f* value)
{
    ControllerOf(self).SetCenter(*value);
}

float CharacterController_get_slopeLimit(MonoObject* self)
{
    return ControllerOf(self).GetSlopeLimit();
}

void CharacterController_set_slopeLimit(MonoObject* self, float value)
{
    ControllerOf(self).SetSlopeLimit(value);
}

float CharacterController_get_stepOffset(MonoObject* self)
{
    return ControllerOf(self).GetStepOffset();
}

void CharacterController_set_stepOffset(MonoObject* self, float value)
{
    ControllerOf(self).SetStepOffset(value);
}

MonoBoolean CharacterController_get_detectCollisions(MonoObject* self)
{
    return ControllerOf(self).GetDetectCollisions();
}

void CharacterController_set_detectCollisions(MonoObject* self, MonoBoolean value)
{
    // The managed bool arrives as a byte, and the comparison turns any nonzero value into true.
    ControllerOf(self).SetDetectCollisions(value != 0);
}
