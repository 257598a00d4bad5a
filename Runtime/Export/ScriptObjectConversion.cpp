// Resolving managed engine objects to native ones.
#include "Runtime/Export/ScriptObjectConversion.h"

Object* ScriptObjectToObjectOrNull(MonoObject* managed)
{
    if (managed == nullptr)
        return nullptr;
    // The common path: a bound wrapper. The pointer is not written back on the slow one.
    if (void* cached = GetManagedCachedPtr(managed))
        return static_cast<Object*>(cached);
    return PPtrDereference(GetManagedInstanceID(managed));
}

int32_t ScriptObjectToInstanceID(MonoObject* managed)
{
    return managed != nullptr ? GetManagedInstanceID(managed) : 0;
}

bool IsScriptObjectAlive(MonoObject* managed)
{
    return ScriptObjectToObjectOrNull(managed) != nullptr;
}
