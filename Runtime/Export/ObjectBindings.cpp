// Internal calls of VorixEngine.Object.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Export/Generated/KeptInternalCallDeclarations.h"
#include "Runtime/Export/ScriptObjectConversion.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Mono/ManagedStrings.h"

namespace
{
// A component leaves its game object before it is freed; a game object takes its components along.
void DestroyFromScript(Object* object)
{
    if (Component* component = dynamic_pptr_cast<Component*>(object))
    {
        if (GameObject* gameObject = component->GetGameObjectPtr())
            gameObject->RemoveComponent(component, kDestroyedComponentDeactivate);
    }
    DestroyObjectNow(object);
}

void DestroyCallback(Object* object, void* /*userData*/)
{
    DestroyFromScript(object);
}
} // namespace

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

void Object_Destroy(MonoObject* object, float delay)
{
    Object* native = ScriptObjectToObjectOrNull(object);
    if (native == nullptr)
        return;
    GetDelayedCallManager().ScheduleCall(&DestroyCallback, native, delay, nullptr, 0.0f, nullptr,
                                         kRunFixedFrameRate | kRunDynamicFrameRate);
}

void Object_DestroyImmediate(MonoObject* object, MonoBoolean /*allowDestroyingAssets*/)
{
    if (Object* native = ScriptObjectToObjectOrNull(object))
        DestroyFromScript(native);
}
