// Internal calls of VorixEngine.Transform. Value types cross by reference; results that
// are structures come back by value, with the C signature matching the managed one.
#include "Runtime/Export/Generated/KeptInternalCallDeclarations.h"
#include "Runtime/Export/ScriptObjectConversion.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Mono/ManagedStrings.h"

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

MonoObject* Transform_get_parent(MonoObject* self)
{
    return GetOrCreateManagedWrapper(ScriptObjectTo<Transform>(self)->GetParent());
}

void Transform_set_parent(MonoObject* self, MonoObject* parent)
{
    ScriptObjectTo<Transform>(self)->SetParent(ScriptObjectToOrNull<Transform>(parent), true);
}

MonoObject* Transform_get_root(MonoObject* self)
{
    return GetOrCreateManagedWrapper(&ScriptObjectTo<Transform>(self)->GetRoot());
}

int32_t Transform_get_childCount(MonoObject* self)
{
    return ScriptObjectTo<Transform>(self)->GetChildrenCount();
}

MonoObject* Transform_GetChild(MonoObject* self, int32_t index)
{
    Transform* transform = ScriptObjectTo<Transform>(self);
    if (index < 0 || index >= transform->GetChildrenCount())
        RaiseVorixException("Transform child out of bounds");
    return GetOrCreateManagedWrapper(&transform->GetChild(index));
}

void Transform_DetachChildren(MonoObject* self)
{
    Transform* transform = ScriptObjectTo<Transform>(self);
    while (transform->GetChildrenCount() > 0)
        transform->GetChild(0).SetParent(nullptr, true);
}

MonoObject* Transform_Find(MonoObject* self, MonoString* name)
{
    Transform* transform = ScriptObjectTo<Transform>(self);
    return GetOrCreateManagedWrapper(Transform::FindByPath(*transform, ManagedStringToString(name).c_str()));
}

MonoBoolean Transform_IsChildOf(MonoObject* self, MonoObject* parent)
{
    Transform* transform = ScriptObjectTo<Transform>(self);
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
