// Internal calls of VorixEngine.Object.
#include "Runtime/Export/Generated/KeptInternalCallDeclarations.h"
#include "Runtime/Export/ScriptObjectConversion.h"
#include "Runtime/Misc/CloneObject.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoObjectUtility.h"

MonoBoolean Object_CompareBaseObjects(MonoObject* lhs, MonoObject* rhs)
{
    const bool lhsAlive = IsScriptObjectAlive(lhs);
    const bool rhsAlive = IsScriptObjectAlive(rhs);
    if (!lhsAlive || !rhsAlive)
        return !lhsAlive && !rhsAlive;
    return GetManagedInstanceID(lhs) == GetManagedInstanceID(rhs);
}

MonoString* Object_get_name(MonoObject* self)
{
    return CreateManagedStringFromCString(ScriptObjectTo<Object>(self)->GetName());
}

void Object_set_name(MonoObject* self, MonoString* value)
{
    ScriptObjectTo<Object>(self)->SetName(ManagedStringToString(value).c_str());
}

// Null and destroyed objects pass as instance ID 0 or an ID that no longer resolves.
void Object_Destroy(MonoObject* object, float delay)
{
    DestroyWithDelay(ScriptObjectToInstanceID(object), delay);
}

// There are no asset files to protect in the player: the flag is not looked at.
void Object_DestroyImmediate(MonoObject* object, MonoBoolean /*allowDestroyingAssets*/)
{
    DestroyImmediate(ScriptObjectToInstanceID(object));
}

void Object_DontDestroyOnLoad(MonoObject* target)
{
    // Null and dead objects are ignored.
    if (Object* object = ScriptObjectToObjectOrNull(target))
        MarkDontDestroyOnLoad(object);
}

int32_t Object_get_hideFlags(MonoObject* self)
{
    return ScriptObjectTo<Object>(self)->GetHideFlags();
}

void Object_set_hideFlags(MonoObject* self, int32_t value)
{
    ScriptObjectTo<Object>(self)->SetHideFlags(value);
}

MonoArray* Object_FindObjectsOfType(MonoReflectionType* type)
{
    return FindAllObjectsOfType(type, kFindObjectsInScene);
}

MonoArray* Object_FindObjectsOfTypeIncludingAssets(MonoReflectionType* type)
{
    return FindAllObjectsOfType(type, kFindObjectsIncludingAssets);
}

// A destroyed source raises NullReferenceException; the copy goes back as its managed object.
MonoObject* Object_INTERNAL_CALL_Internal_InstantiateSingle(MonoObject* data, const Vector3f* position,
                                                            const Quaternionf* rotation)
{
    Object* source = ScriptObjectTo<Object>(data);
    return GetOrCreateManagedWrapper(InstantiateAndAwake(*source, *position, *rotation));
}

MonoObject* Object_Internal_CloneSingle(MonoObject* data)
{
    return GetOrCreateManagedWrapper(CloneSingleObject(*ScriptObjectTo<Object>(data)));
}
