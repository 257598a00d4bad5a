// Internal calls of VorixEngine.Object.
#include <algorithm>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Export/Generated/KeptInternalCallDeclarations.h"
#include "Runtime/Export/ScriptObjectConversion.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StringUtility.h"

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

// Which objects an object search returns.
enum FindObjectsMode
{
    kFindIncludingAssets = 0,
    kFindSceneObjects = 1,
};

// Hide-flags value of objects kept across a level switch: object searches pass over them.
constexpr int kHideFlagsKeptAcrossLevels = 4;

// A scene object: not from a file, and a game object only when active, a component only
// when it is a script object without a game object or sits on an active game object.
bool IsSceneObject(Object& object)
{
    if (object.IsPersistent())
        return false;
    if (GameObject* gameObject = dynamic_pptr_cast<GameObject*>(&object))
        return gameObject->IsActive();
    Component* component = dynamic_pptr_cast<Component*>(&object);
    if (component == nullptr)
        return true;
    MonoBehaviour* behaviour = dynamic_pptr_cast<MonoBehaviour*>(component);
    if (behaviour != nullptr && behaviour->GetScriptKind() == kScriptKindScriptableObject)
        return true;
    GameObject* gameObject = component->GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActive();
}

bool PassesModeFilter(Object& object, FindObjectsMode mode)
{
    if ((object.GetHideFlags() & kHideFlagsKeptAcrossLevels) != 0)
        return false;
    return mode != kFindSceneObjects || IsSceneObject(object);
}

// The object's managed object when it has one of the requested class: a script object
// only when its script class derives from it (interfaces included).
MonoObject* WrapperOfRequestedClass(Object& object, MonoClass* klass)
{
    if (!object.IsDerivedFrom(ClassID::MonoBehaviour))
        return GetOrCreateManagedWrapper(&object);
    MonoObject* instance = object.GetManagedObject();
    if (instance == nullptr || !mono_class_is_subclass_of(mono_object_get_class(instance), klass, true))
        return nullptr;
    return instance;
}

std::vector<Object*> ObjectsOfClassIDInIDOrder(int32_t classID)
{
    std::vector<Object*> objects;
    Object::FindObjectsOfClassID(classID, &objects);
    std::sort(objects.begin(), objects.end(),
              [](const Object* a, const Object* b) { return a->GetInstanceID() < b->GetInstanceID(); });
    return objects;
}

// Every live object of the managed type that the mode lets through, in instance-ID order,
// as an array of that type; null after an error for a null type or one that is no engine class.
MonoArray* FindAllObjectsOfType(MonoReflectionType* type, FindObjectsMode mode)
{
    MonoClass* klass = ManagedTypeToClass(type);
    if (klass == nullptr)
    {
        ErrorString("FindAllObjectsOfType: Invalid Type");
        return nullptr;
    }
    const int32_t classID = ManagedClassToClassID(klass);
    if (classID == -1)
    {
        ErrorString(FormatToString("FindAllObjectsOfType: The type has to be derived from Object. Type is %s.",
                                   mono_class_get_name(klass)));
        return nullptr;
    }
    std::vector<MonoObject*> found;
    for (Object* object : ObjectsOfClassIDInIDOrder(classID))
    {
        if (!PassesModeFilter(*object, mode))
            continue;
        if (MonoObject* wrapper = WrapperOfRequestedClass(*object, klass))
            found.push_back(wrapper);
    }
    MonoArray* array = mono_array_new(mono_domain_get(), klass, found.size());
    for (size_t i = 0; i < found.size(); ++i)
        mono_array_setref(array, i, found[i]);
    return array;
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
    return FindAllObjectsOfType(type, kFindSceneObjects);
}

MonoArray* Object_FindObjectsOfTypeIncludingAssets(MonoReflectionType* type)
{
    return FindAllObjectsOfType(type, kFindIncludingAssets);
}
