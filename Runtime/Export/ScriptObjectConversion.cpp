// Resolving managed engine objects to native ones.
#include "Runtime/Export/ScriptObjectConversion.h"

#include "Runtime/BaseClasses/GameObject.h"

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

GameObject& ScriptComponentGameObject(MonoObject* component)
{
    GameObject* gameObject = ScriptObjectTo<Component>(component)->GetGameObjectPtr();
    if (gameObject == nullptr)
        RaiseVorixException("The component is not attached to any game object!");
    return *gameObject;
}

MonoObject* ComponentOfClassWrapper(GameObject& gameObject, int32_t classID)
{
    return GetOrCreateManagedWrapper(gameObject.FindComponentByClassID(classID));
}
