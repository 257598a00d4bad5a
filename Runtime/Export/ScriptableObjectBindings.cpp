// Internal calls of VorixEngine.ScriptableObject: script objects by class name, by type and
// from the constructor, and the dirty flag.
#include "Runtime/Export/Generated/KeptInternalCallDeclarations.h"
#include "Runtime/Export/ScriptObjectConversion.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoObjectUtility.h"

void ScriptableObject_Constructor(MonoObject* self)
{
    CreateScriptableObjectForManagedObject(self);
}

MonoObject* ScriptableObject_CreateInstance(MonoString* className)
{
    return CreateScriptableObjectByName(ManagedStringToString(className));
}

MonoObject* ScriptableObject_CreateInstanceFromType(MonoReflectionType* type)
{
    return CreateScriptableObjectFromType(type);
}

void ScriptableObject_INTERNAL_CALL_SetDirty(MonoObject* self)
{
    ScriptObjectTo<Object>(self)->SetDirty();
}
