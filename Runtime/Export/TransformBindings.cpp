// Internal calls of VorixEngine.Transform. Value types cross by reference; results that
// are structures come back by value, with the C signature matching the managed one.
#include "Runtime/Export/Generated/KeptInternalCallDeclarations.h"
#include "Runtime/Export/ScriptObjectConversion.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Mono/ManagedStrings.h"

namespace
{
// Below this a look-at direction has no usable length.
constexpr float kLookAtMinimumLength = 1e-5f;
} // namespace

// The world position goes out through the caller's pointer, so value must point to room for a
// whole Vector3f. It is written only after the conversion of self and GetPosition have both
// returned; the other getters here that take a value pointer work the same way.
void Transform_INTERNAL_get_position(MonoObject* self, Vector3f* value)
{
    *value = ScriptObjectTo<Transform>(self)->GetPosition();
}

void Transform_INTERNAL_set_position(MonoObject* self, const Vector3f* value)
{
    ScriptObjectTo<Transform>(self)->SetPosition(*value);
}

void Transform_INTERNAL_get_localPosition(MonoObject* self, Vector3f* value)
{
    *value = ScriptObjectTo<Transform>(self)->GetLocalPosition();
}

void Transform_INTERNAL_set_localPosition(MonoObject* self, const Vector3f* value)
{
    ScriptObjectTo<Transform>(self)->SetLocalPosition(*value);
}

void Transform_INTERNAL_get_localEulerAngles(MonoObject* self, Vector3f* value)
{
    *value = ScriptObjectTo<Transform>(self)->GetLocalEulerAngles();
}

void Transform_INTERNAL_set_localEulerAngles(MonoObject* self, const Vector3f* value)
{
    ScriptObjectTo<Transform>(self)->SetLocalEulerAngles(*value);
}

void Transform_INTERNAL_get_rotation(MonoObject* self, Quaternionf* value)
{
    *value = ScriptObjectTo<Transform>(self)->GetRotation();
}

void Transform_INTERNAL_set_rotation(MonoObject* self, const Quaternionf* value)
{
    ScriptObjectTo<Transform>(self)->SetRotation(*value);
}

void Transform_INTERNAL_get_localRotation(MonoObject* self, Quaternionf* value)
{
    *value = ScriptObjectTo<Transform>(self)->GetLocalRotation();
}

void Transform_INTERNAL_set_localRotation(MonoObject* self, const Quaternionf* value)
{
    ScriptObjectTo<Transform>(self)->SetLocalRotation(*value);
}

void Transform_INTERNAL_get_localScale(MonoObject* self, Vector3f* value)
{
    *value = ScriptObjectTo<Transform>(self)->GetLocalScale();
}

void Transform_INTERNAL_set_localScale(MonoObject* self, const Vector3f* value)
{
    ScriptObjectTo<Transform>(self)->SetLocalScale(*value);
}

// GetParent answers a pointer that is passed on untested, so a transform at the top of a hierarchy
// depends on the wrapper call to turn null into a managed result.
MonoObject* Transform_get_parent(MonoObject* self)
{
    return GetOrCreateManagedWrapper(ScriptObjectTo<Transform>(self)->GetParent());
}

void Transform_set_parent(MonoObject* self, MonoObject* parent)
{
    // The OrNull conversion lets a null parent through, which takes the transform out of its
    // hierarchy. The flag is the same true that Transform_DetachChildren passes, so both ways of
    // unparenting treat the transform alike.
    ScriptObjectTo<Transform>(self)->SetParent(ScriptObjectToOrNull<Transform>(parent), true);
}

MonoObject* Transform_get_root(MonoObject* self)
{
    // GetRoot returns a reference where GetParent returns a pointer, hence the address-of and no
    // null case.
    return GetOrCreateManagedWrapper(&ScriptObjectTo<Transform>(self)->GetRoot());
}

int32_t Transform_get_childCount(MonoObject* self)
{
    return ScriptObjectTo<Transform>(self)->GetChildrenCount();
}

MonoObject* Transform_GetChild(MonoObject* self, int32_t index)
{
    Transform* transform = ScriptObjectTo<Transform>(self);
    // Valid indices run from 0 to the count minus 1: with three children 0 to 2 pass, while -1 and
    // 3 raise. GetChild follows without an else, so it counts on the raise not returning.
    if (index < 0 || index >= transform->GetChildrenCount())
        RaiseVorixException("Transform child out of bounds");
    return GetOrCreateManagedWrapper(&transform->GetChild(index));
}

void Transform_DetachChildren(MonoObject* self)
{
    Transform* transform = ScriptObjectTo<Transform>(self);
    // Each SetParent(nullptr) takes the child out of the list, so the next one is at index 0
    // again. Counting an index upwards instead would skip children: with A, B and C, removing A
    // moves C to index 1 and B would stay behind. The loop ends because each detach lowers the
    // count.
    while (transform->GetChildrenCount() > 0)
        transform->GetChild(0).SetParent(nullptr, true);
}

MonoObject* Transform_Find(MonoObject* self, MonoString* name)
{
    Transform* transform = ScriptObjectTo<Transform>(self);
    // The converted name is a temporary that lives until the end of this statement, so its c_str
    // pointer must not be kept past the call.
    return GetOrCreateManagedWrapper(Transform::FindByPath(*transform, ManagedStringToString(name).c_str()));
}

MonoBoolean Transform_IsChildOf(MonoObject* self, MonoObject* parent)
{
    Transform* transform = ScriptObjectTo<Transform>(self);
    // IsChildOf takes a reference, so the parent goes through the plain conversion and not the
    // OrNull one: null has no meaning here, unlike in Transform_set_parent.
    return transform->IsChildOf(*ScriptObjectTo<Transform>(parent));
}

Vector3f Transform_INTERNAL_CALL_TransformPoint(MonoObject* self, const Vector3f* position)
{
    return ScriptObjectTo<Transform>(self)->TransformPoint(*position);
}

Vector3f Transform_INTERNAL_CALL_InverseTransformPoint(MonoObject* self, const Vector3f* position)
{
    return ScriptObjectTo<Transform>(self)->InverseTransformPoint(*position);
}

Vector3f Transform_INTERNAL_CALL_TransformDirection(MonoObject* self, const Vector3f* direction)
{
    return ScriptObjectTo<Transform>(self)->TransformDirection(*direction);
}

Vector3f Transform_INTERNAL_CALL_InverseTransformDirection(MonoObject* self, const Vector3f* direction)
{
    return ScriptObjectTo<Transform>(self)->InverseTransformDirection(*direction);
}

void Transform_INTERNAL_get_lossyScale(MonoObject* self, Vector3f* value)
{
    *value = ScriptObjectTo<Transform>(self)->GetWorldScaleLossy();
}

void Transform_INTERNAL_get_localToWorldMatrix(MonoObject* self, Matrix4x4f* value)
{
    *value = ScriptObjectTo<Transform>(self)->GetLocalToWorldMatrix();
}

void Transform_INTERNAL_get_worldToLocalMatrix(MonoObject* self, Matrix4x4f* value)
{
    *value = ScriptObjectTo<Transform>(self)->GetWorldToLocalMatrix();
}

// Gives the same answer as Transform_get_childCount, as both read GetChildrenCount; a change to
// one belongs in the other.
int32_t Transform_GetChildCount(MonoObject* self)
{
    return ScriptObjectTo<Transform>(self)->GetChildrenCount();
}

void Transform_INTERNAL_CALL_RotateAround(MonoObject* self, const Vector3f* axis, float radians)
{
    // The angle is passed on unchanged, so a caller that works in degrees has to convert before
    // the call.
    ScriptObjectTo<Transform>(self)->RotateAround(*axis, radians);
}

void Transform_INTERNAL_CALL_RotateAroundLocal(MonoObject* self, const Vector3f* axis, float radians)
{
    ScriptObjectTo<Transform>(self)->RotateAroundLocal(*axis, radians);
}

// Forward along the direction to the point, up as close to worldUp as it can be. When up is
// parallel to the direction, the shortest turn of the forward axis onto it; a point at the
// transform's own position leaves the rotation alone.
void Transform_INTERNAL_CALL_LookAt(MonoObject* self, const Vector3f* worldPosition, const Vector3f* worldUp)
{
    Transform* transform = ScriptObjectTo<Transform>(self);
    // Runs from the transform to the target in world space: from (1,0,0) to a point at (1,0,5) it
    // is (0,0,5).
    const Vector3f direction = *worldPosition - transform->GetPosition();
    Quaternionf rotation = Quaternionf::identity();
    if (!LookRotationToQuaternion(direction, *worldUp, &rotation))
    {
        const float length = Magnitude(direction);
        // The length is tested before the division below, which would otherwise blow up for a
        // target at the transform's own position.
        if (length <= kLookAtMinimumLength)
            return;
        Matrix3x3f turn;
        // Both vectors have length 1 here. For a direction of (0,5,0) with worldUp (0,1,0) the
        // length is 5, the divided direction is (0,1,0), and the turn takes +Z onto +Y.
        FromToRotation(Vector3f(0.0f, 0.0f, 1.0f), direction / length, turn);
        MatrixToQuaternion(turn, rotation);
    }
    // Both ways of building the rotation meet here, and each has overwritten the identity it
    // started with.
    transform->SetRotation(rotation);
}
