// Internal calls of VorixEngine.Resources: every object of a type and the built-in resources.
#include "Runtime/Export/Generated/KeptInternalCallDeclarations.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoObjectUtility.h"

MonoArray* Resources_FindObjectsOfTypeAll(MonoReflectionType* type)
{
    return FindAllObjectsOfType(type, kFindObjectsAll);
}

MonoObject* Resources_GetBuiltinResource(MonoReflectionType* type, MonoString* path)
{
    return GetBuiltinResourceOfManagedType(type, ManagedStringToString(path));
}
