// Internal calls of VorixEngine.GameObject and VorixEngine.Component, and the component
// searches both share.
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Export/Generated/KeptInternalCallDeclarations.h"
#include "Runtime/Export/ScriptObjectConversion.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/EngineAssembly.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoObjectUtility.h"
#include "Runtime/Mono/ScriptMessages.h"

namespace
{
// Calls on game objects and on components run through the same helpers; they differ in how they
// reach the native game object. A game object is converted directly, while a component is first
// traced to its owner, so tags, component searches and messages apply to the whole owning object.
// Tags are text on the managed side and numbers on the native side, and an unknown name or number
// raises instead of returning a default. Where a call takes both an object and a tag, the object
// is resolved first, so a dead object is reported before an undefined tag.
uint32_t TagFromScript(MonoString* name)
{
    const std::string text = ManagedStringToString(name);
    const int32_t tag = TagValueOfName(text);
    if (tag == -1)
        RaiseVorixException("Tag: %s is not defined!", text.c_str());
    return static_cast<uint32_t>(tag);
}

// Reverse of TagFromScript. An empty name means the stored number has no defined tag, and that
// raises so that scripts do not receive an empty string as if it were a tag.
MonoString* GetTag(GameObject& gameObject)
{
    const std::string name = TagToString(static_cast<int32_t>(gameObject.GetTag()));
    if (name.empty())
        RaiseVorixException("GameObject has undefined tag!");
    return CreateManagedString(name);
}

// One scratch list for the process: tag searches run on the main thread only, one at a time.
std::vector<GameObject*>& TagSearchScratch()
{
    // The vector keeps its capacity between searches, which saves allocations, but it also keeps
    // the pointers of the last search, so a user has to clear it first.
    static std::vector<GameObject*> found;
    return found;
}

// Both active setters end here, so switching through a component has the same effect as switching
// its game object.
void SetActive(GameObject& gameObject, bool active)
{
    if (active)
        gameObject.Activate();
    else
        gameObject.Deactivate(kNormalDeactivate);
}

MonoObject* TransformOf(GameObject& gameObject)
{
    return ComponentOfClassWrapper(gameObject, ClassID::Transform);
}
} // namespace

void GameObject_Internal_CreateGameObject(MonoObject* self, MonoString* name)
{
    // A null name and an empty one stay distinct: null is passed on as a null pointer, an empty
    // string as a pointer to empty text. The local string also keeps the characters alive during
    // the call.
    const std::string text = name != nullptr ? ManagedStringToString(name) : std::string();
    GameObject* gameObject = CreateGameObjectFromScript(name != nullptr ? text.c_str() : nullptr);
    // The managed object already exists, since its constructor is what calls here, so it is tied
    // to the new native object instead of a second wrapper being made. If creation gives null, it
    // stays unattached.
    if (gameObject != nullptr)
        AttachManagedWrapper(self, *gameObject);
}

MonoObject* GameObject_CreatePrimitive(int32_t type)
{
    return GetOrCreateManagedWrapper(CreatePrimitive(type));
}

MonoObject* GameObject_get_transform(MonoObject* self)
{
    return TransformOf(*ScriptObjectTo<GameObject>(self));
}

MonoBoolean GameObject_get_active(MonoObject* self)
{
    return ScriptObjectTo<GameObject>(self)->IsActive();
}

void GameObject_set_active(MonoObject* self, MonoBoolean value)
{
    // The value decides between two different native calls, Activate and Deactivate, rather than
    // being stored as a flag.
    SetActive(*ScriptObjectTo<GameObject>(self), value);
}

int32_t GameObject_get_layer(MonoObject* self)
{
    return static_cast<int32_t>(ScriptObjectTo<GameObject>(self)->GetLayer());
}

void GameObject_set_layer(MonoObject* self, int32_t value)
{
    ScriptObjectTo<GameObject>(self)->SetLayer(value);
}

// Static batching is not part of the player: the flag reads false and writes nothing, but a
// dead object still raises.
MonoBoolean GameObject_get_isStatic(MonoObject* self)
{
    ScriptObjectTo<GameObject>(self);
    return false;
}

void GameObject_set_isStatic(MonoObject* self, MonoBoolean /*value*/)
{
    ScriptObjectTo<GameObject>(self);
}

MonoString* GameObject_get_tag(MonoObject* self)
{
    return GetTag(*ScriptObjectTo<GameObject>(self));
}

void GameObject_set_tag(MonoObject* self, MonoString* value)
{
    GameObject* gameObject = ScriptObjectTo<GameObject>(self);
    gameObject->SetTag(TagFromScript(value));
}

MonoBoolean GameObject_CompareTag(MonoObject* self, MonoString* tag)
{
    GameObject* gameObject = ScriptObjectTo<GameObject>(self);
    // An undefined tag name raises here instead of comparing as false, so false means that the
    // name is a defined tag and the object carries a different one.
    return TagFromScript(tag) == gameObject->GetTag();
}

MonoObject* GameObject_GetComponent(MonoObject* self, MonoReflectionType* type)
{
    return GetComponentOfManagedType(*ScriptObjectTo<GameObject>(self), type);
}

MonoArray* GameObject_GetComponents(MonoObject* self, MonoReflectionType* type)
{
    return GetComponentsOfManagedType(*ScriptObjectTo<GameObject>(self), type, false);
}

MonoArray* GameObject_GetComponentsWithCorrectReturnType(MonoObject* self, MonoReflectionType* type)
{
    // The final flag is the only difference from GameObject_GetComponents, which passes false; the
    // search itself goes through the same function.
    return GetComponentsOfManagedType(*ScriptObjectTo<GameObject>(self), type, true);
}

MonoObject* GameObject_GetComponentByName(MonoObject* self, MonoString* type)
{
    GameObject* gameObject = ScriptObjectTo<GameObject>(self);
    // The type is given by name here, so it is found from text, while GameObject_GetComponent
    // receives a managed type object.
    return GetComponentByName(*gameObject, ManagedStringToString(type));
}

MonoObject* GameObject_Internal_AddComponentWithType(MonoObject* self, MonoReflectionType* componentType)
{
    return AddComponentOfManagedType(*ScriptObjectTo<GameObject>(self), componentType);
}

MonoObject* GameObject_AddComponent(MonoObject* self, MonoString* className)
{
    GameObject* gameObject = ScriptObjectTo<GameObject>(self);
    return AddComponentByName(*gameObject, ManagedStringToString(className));
}

MonoObject* GameObject_Find(MonoString* name)
{
    // The search works on transforms, so the game object is taken from the one found. The
    // temporary string lives until the end of this statement, which keeps the character pointer
    // valid for the search.
    Transform* found = FindGameObjectByPath(ManagedStringToString(name).c_str());
    // Nothing found is an ordinary result and returns null without raising.
    return found != nullptr ? GetOrCreateManagedWrapper(found->GetGameObjectPtr()) : nullptr;
}

MonoObject* GameObject_FindGameObjectWithTag(MonoString* tag)
{
    // The name is resolved before the search, so an undefined tag raises even when no object could
    // have matched.
    return GetOrCreateManagedWrapper(FindGameObjectWithTag(TagFromScript(tag)));
}

MonoArray* GameObject_FindGameObjectsWithTag(MonoString* tag)
{
    std::vector<GameObject*>& found = TagSearchScratch();
    // The shared list still holds the previous search, whose entries would otherwise be able to
    // end up in this result.
    found.clear();
    FindGameObjectsWithTag(TagFromScript(tag), found);
    // The array is sized from the finished search, so its length equals the number of matches. No
    // match gives an array of length 0, not null.
    MonoArray* array =
        mono_array_new(mono_domain_get(), GetEngineAssembly().GetClassForClassID(ClassID::GameObject), found.size());
    // References go in through the runtime's store, which the collector's write barrier sees.
    for (size_t i = 0; i < found.size(); ++i)
        mono_array_setref(array, i, GetOrCreateManagedWrapper(found[i]));
    return array;
}

MonoObject* Component_get_transform(MonoObject* self)
{
    return TransformOf(ScriptComponentGameObject(self));
}

MonoObject* Component_get_gameObject(MonoObject* self)
{
    return GetOrCreateManagedWrapper(ScriptObjectTo<Component>(self)->GetGameObjectPtr());
}

MonoBoolean Component_get_active(MonoObject* self)
{
    // Reading asks the component itself, whereas the setter below switches the whole game object
    // and with it the other components it owns.
    return ScriptObjectTo<Component>(self)->IsActive();
}

void Component_set_active(MonoObject* self, MonoBoolean value)
{
    SetActive(ScriptComponentGameObject(self), value);
}

MonoString* Component_get_tag(MonoObject* self)
{
    return GetTag(ScriptComponentGameObject(self));
}

void Component_set_tag(MonoObject* self, MonoString* value)
{
    GameObject& gameObject = ScriptComponentGameObject(self);
    // The tag belongs to the game object, so a change made through one component is seen by all
    // the others on the same object.
    gameObject.SetTag(TagFromScript(value));
}

MonoBoolean Component_CompareTag(MonoObject* self, MonoString* tag)
{
    GameObject& gameObject = ScriptComponentGameObject(self);
    return TagFromScript(tag) == gameObject.GetTag();
}

MonoObject* Component_GetComponent(MonoObject* self, MonoReflectionType* type)
{
    return GetComponentOfManagedType(ScriptComponentGameObject(self), type);
}

MonoArray* Component_GetComponents(MonoObject* self, MonoReflectionType* type)
{
    return GetComponentsOfManagedType(ScriptComponentGameObject(self), type, false);
}

MonoArray* Component_GetComponentsWithCorrectReturnType(MonoObject* self, MonoReflectionType* type)
{
    return GetComponentsOfManagedType(ScriptComponentGameObject(self), type, true);
}

// Messages by method name. The options value only tells the managed side whether a receiver
// was required; sending reports nothing natively, it answers whether any script received it.
MonoBoolean GameObject_SendMessage(MonoObject* self, MonoString* methodName, MonoObject* value, int32_t /*options*/)
{
    // The boolean is the only result: it is passed straight back so that the managed caller can
    // decide what an unreceived message means.
    return SendMessageFromScript(*ScriptObjectTo<GameObject>(self), methodName, value);
}

MonoBoolean GameObject_SendMessageUpwards(MonoObject* self, MonoString* methodName, MonoObject* value,
                                          int32_t /*options*/)
{
    return SendMessageUpwardsFromScript(*ScriptObjectTo<GameObject>(self), methodName, value);
}

MonoBoolean GameObject_BroadcastMessage(MonoObject* self, MonoString* methodName, MonoObject* value,
                                        int32_t /*options*/)
{
    return BroadcastMessageFromScript(*ScriptObjectTo<GameObject>(self), methodName, value);
}

MonoBoolean Component_SendMessage(MonoObject* self, MonoString* methodName, MonoObject* value, int32_t /*options*/)
{
    // The message goes to the owning game object and not just to this component, so sibling
    // scripts can receive it too.
    return SendMessageFromScript(ScriptComponentGameObject(self), methodName, value);
}

MonoBoolean Component_SendMessageUpwards(MonoObject* self, MonoString* methodName, MonoObject* value,
                                         int32_t /*options*/)
{
    return SendMessageUpwardsFromScript(ScriptComponentGameObject(self), methodName, value);
}

MonoBoolean Component_BroadcastMessage(MonoObject* self, MonoString* methodName, MonoObject* value, int32_t /*options*/)
{
    return BroadcastMessageFromScript(ScriptComponentGameObject(self), methodName, value);
}
