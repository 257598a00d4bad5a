// Destruction from scripts, object searches, components by managed type and by name, script
// objects, script-made game objects and built-in resources by type.
#include "Runtime/Mono/MonoObjectUtility.h"

#include <algorithm>
#include <vector>

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/HideFlags.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/WorldPlaying.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Mono/EngineAssembly.h"
#include "Runtime/Mono/ManagedWrappers.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StringUtility.h"

namespace
{
constexpr const char* kDestroyedTwice = "Destroying object multiple times. Don't use DestroyImmediate in OnDisable.";

// The components whose removal by DestroyComponentCallback is under way, innermost last.
std::vector<int32_t>& ComponentsBeingRemoved()
{
    // Instance IDs are kept instead of pointers because a component can be freed while its own
    // removal is still running. An ID that no longer resolves is harmless, whereas a kept pointer
    // would dangle.
    static std::vector<int32_t> ids;
    return ids;
}

// Whether destroying the game object now would free a component whose removal is under way:
// that component sits on the game object or on one of its children.
bool HoldsComponentBeingRemoved(GameObject& gameObject)
{
    for (int32_t id : ComponentsBeingRemoved())
    {
        Component* component = dynamic_pptr_cast<Component*>(InstanceIDToObject(id));
        GameObject* holder = component != nullptr ? component->GetGameObjectPtr() : nullptr;
        if (holder == &gameObject)
            return true;
        // The walk starts at the holder's own transform and climbs to the root, so a component at
        // any depth counts. With A above B above C and the component on C, asking about A visits
        // C, B, then A and returns true, while asking about a sibling of B returns false.
        Transform* transform = holder != nullptr ? holder->QueryComponent<Transform>() : nullptr;
        for (; transform != nullptr; transform = transform->GetParent())
        {
            if (transform->GetGameObjectPtr() == &gameObject)
                return true;
        }
    }
    return false;
}

// Hide-flags value of objects kept across a level switch: only the full search returns them.
constexpr int kHideFlagsKeptAcrossLevels = kDontSave;

// Destruction -----------------------------------------------------------------------------

void DisableBehaviours(GameObject& gameObject)
{
    // OnDisable may add or remove components: the list is re-measured at every step.
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        // Components that are not behaviours have no enabled state and are passed over by the
        // cast.
        if (Behaviour* behaviour = dynamic_pptr_cast<Behaviour*>(gameObject.GetComponentPtrAtIndex(i)))
            behaviour->SetEnabled(false);
    }
}

// The object's behaviours stop at once; a game object's direct children's behaviours too.
void DisableBehavioursAtOnce(Object& object)
{
    // A behaviour is handled alone: its game object and siblings stay enabled. The cast to
    // GameObject below is reached only by objects that are not behaviours, and those that are not
    // game objects either have nothing to disable.
    if (Behaviour* behaviour = dynamic_pptr_cast<Behaviour*>(&object))
    {
        behaviour->SetEnabled(false);
        return;
    }
    GameObject* gameObject = dynamic_pptr_cast<GameObject*>(&object);
    if (gameObject == nullptr)
        return;
    // The children are taken first: scripts' OnDisable may change the hierarchy.
    std::vector<int32_t> children;
    // IDs are stored because a child may be destroyed before its turn comes. Only direct children
    // are collected, so the behaviours of grandchildren stay enabled until the actual destruction.
    if (Transform* transform = gameObject->QueryComponent<Transform>())
    {
        for (int i = 0; i < transform->GetChildrenCount(); ++i)
            children.push_back(transform->GetChild(i).GetGameObjectInstanceID());
    }
    DisableBehaviours(*gameObject);
    for (int32_t child : children)
    {
        // A child that an earlier OnDisable destroyed no longer resolves to an object and is
        // skipped.
        if (GameObject* childObject = dynamic_pptr_cast<GameObject*>(InstanceIDToObject(child)))
            DisableBehaviours(*childObject);
    }
}

// Has the signature the delayed-call manager expects. The static cast holds because
// DestroyWithDelay, which schedules this function, does so only after its cast to Component has
// succeeded.
void DestroyComponentDelayed(Object* object, void* /*userData*/)
{
    DestroyComponentCallback(*static_cast<Component*>(object));
}

// Object searches --------------------------------------------------------------------------

// A scene object: not from a file, and a game object only when active, a component only
// when it is a script object or sits on an active game object.
bool IsSceneObject(Object& object)
{
    if (object.IsPersistent())
        return false;
    if (GameObject* gameObject = dynamic_pptr_cast<GameObject*>(&object))
        return gameObject->IsActive();
    Component* component = dynamic_pptr_cast<Component*>(&object);
    // Whatever is neither a game object nor a component, and does not come from a file, counts as
    // a scene object, since it has no active state to test.
    if (component == nullptr)
        return true;
    MonoBehaviour* behaviour = dynamic_pptr_cast<MonoBehaviour*>(component);
    // Script objects share the MonoBehaviour class but need no game object. They have to be
    // accepted before the game object test below, which would reject them for having none.
    if (behaviour != nullptr && behaviour->GetScriptKind() == kScriptKindScriptableObject)
        return true;
    GameObject* gameObject = component->GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActive();
}

// Each mode narrows the one before: kFindObjectsAll accepts everything,
// kFindObjectsIncludingAssets drops objects with the kept-across-levels flag, and
// kFindObjectsInScene also demands IsSceneObject. An inactive game object without that flag
// therefore passes the first two modes and fails the third.
bool PassesModeFilter(Object& object, FindObjectsMode mode)
{
    if (mode == kFindObjectsAll)
        return true;
    if ((object.GetHideFlags() & kHideFlagsKeptAcrossLevels) != 0)
        return false;
    return mode != kFindObjectsInScene || IsSceneObject(object);
}

// The last argument makes the check include interfaces, so a script can be found by an interface
// it implements.
bool InstanceIsOfClass(MonoObject* instance, MonoClass* klass)
{
    return instance != nullptr && mono_class_is_subclass_of(mono_object_get_class(instance), klass, true);
}

// The object's managed object when it has one of the requested class: a script object only
// when its script class derives from it (interfaces included).
MonoObject* WrapperOfRequestedClass(Object& object, MonoClass* klass)
{
    // For engine classes the search by class ID has already settled the type, so the wrapper needs
    // no further check. All script classes share the MonoBehaviour class ID, so there the managed
    // class must decide.
    if (!object.IsDerivedFrom(ClassID::MonoBehaviour))
        return GetOrCreateManagedWrapper(&object);
    // No wrapper is made for a script object here: one without a managed instance is left out of
    // the result.
    MonoObject* instance = object.GetManagedObject();
    return InstanceIsOfClass(instance, klass) ? instance : nullptr;
}

std::vector<Object*> ObjectsOfClassIDInIDOrder(int32_t classID)
{
    std::vector<Object*> objects;
    Object::FindObjectsOfClassID(classID, &objects);
    // Sorting by instance ID makes the result independent of the order in which the object table
    // yields its entries.
    std::sort(objects.begin(), objects.end(),
              [](const Object* a, const Object* b) { return a->GetInstanceID() < b->GetInstanceID(); });
    return objects;
}

MonoArray* NewObjectArray(MonoClass* elementClass, const std::vector<MonoObject*>& elements)
{
    MonoArray* array = mono_array_new(mono_domain_get(), elementClass, elements.size());
    // References go in through the runtime's store, which the collector's write barrier sees.
    for (size_t i = 0; i < elements.size(); ++i)
        mono_array_setref(array, i, elements[i]);
    return array;
}

// Components by managed type ----------------------------------------------------------------

// What a component search looks for: an engine class ID, or a script class.
struct ComponentQuery
{
    // When engineType is true only classID is compared, and -1 there means that no native class
    // exists, so nothing matches. When it is false only klass is compared. The defaults describe a
    // script query, and GetComponentByName relies on that.
    MonoClass* klass = nullptr;
    bool engineType = false;
    int32_t classID = -1;
};

ComponentQuery MakeQuery(MonoClass* klass)
{
    const EngineAssembly::ComponentType type = GetEngineAssembly().GetComponentType(klass);
    ComponentQuery query;
    query.klass = klass;
    query.engineType = type.engineType;
    query.classID = type.classID;
    return query;
}

// The component's managed object when it matches the query, else null.
MonoObject* MatchingComponent(Component* component, const ComponentQuery& query)
{
    if (component == nullptr)
        return nullptr;
    // The -1 test comes first so that an engine type without a native class never reaches the
    // class ID comparison.
    if (query.engineType)
        return query.classID != -1 && component->IsDerivedFrom(query.classID) ? GetOrCreateManagedWrapper(component)
                                                                              : nullptr;
    MonoBehaviour* behaviour = dynamic_pptr_cast<MonoBehaviour*>(component);
    // A component whose script has no class, for example because the class was not found, cannot
    // match any script query.
    if (behaviour == nullptr || behaviour->GetScriptClass() == nullptr)
        return nullptr;
    if (!mono_class_is_subclass_of(behaviour->GetScriptClass(), query.klass, true))
        return nullptr;
    // This can be null even though the class matches, when the component has no managed instance.
    // FirstMatchingComponent then goes on to the next component, and GetComponentsOfManagedType
    // leaves this one out.
    return behaviour->GetInstance();
}

// Whether the class the game object keeps beside its component at the index can match the
// query: a component it rules out is not read at all.
bool ComponentClassCanMatch(const GameObject& gameObject, int index, const ComponentQuery& query)
{
    const int32_t classID = gameObject.GetComponentClassIDAtIndex(index);
    if (query.engineType)
        return query.classID != -1 && Object::IsDerivedFromClassID(classID, query.classID);
    // The class ID can only tell that the component is a script of some kind. MatchingComponent
    // compares the script class itself after the component has been read.
    return Object::IsDerivedFromClassID(classID, ClassID::MonoBehaviour);
}

// The managed object of the game object's component at the index when it matches the query.
MonoObject* MatchingComponentAtIndex(GameObject& gameObject, int index, const ComponentQuery& query)
{
    // The cheap class ID test goes before GetComponentPtrAtIndex, so a search reads only the
    // components that could match.
    if (!ComponentClassCanMatch(gameObject, index, query))
        return nullptr;
    return MatchingComponent(gameObject.GetComponentPtrAtIndex(index), query);
}

MonoObject* FirstMatchingComponent(GameObject& gameObject, const ComponentQuery& query)
{
    // Component order decides: when several components match, the one with the lowest index is
    // returned.
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        if (MonoObject* found = MatchingComponentAtIndex(gameObject, i, query))
            return found;
    }
    return nullptr;
}

// Common ending of both ways to add a component. The error text is logged only when there is no
// component, with the game object as the log's context.
MonoObject* ComponentResult(GameObject& gameObject, Component* component, const std::string& error)
{
    if (component != nullptr)
        return GetOrCreateManagedWrapper(component);
    LogString(error, gameObject.GetInstanceID());
    return nullptr;
}

// Script objects ----------------------------------------------------------------------------

void ScriptObjectError(const char* format, const char* className)
{
    ErrorString(FormatToString(format, className));
}

constexpr const char* kNoScriptError = "Instance of %s couldn't be created because there is no script with that name.";
constexpr const char* kNotCompiledError =
    "Instance of %s couldn't be created. All script needs to successfully compile first!";
constexpr const char* kNotScriptObjectError =
    "Instance of %s couldn't be created. The the script class needs to derive from ScriptableObject.";

// A native script object bound to the script, with the given managed instance or a new one.
MonoObject* CreateScriptObject(MonoScript& script, MonoObject* instance)
{
    // The native object comes first and the managed instance is attached to it by SetScript, which
    // receives either the caller's instance or null to ask for a new one.
    MonoBehaviour* behaviour =
        dynamic_pptr_cast<MonoBehaviour*>(Object::Produce(ClassID::MonoBehaviour, 0, nullptr, kCreateObjectDefault));
    if (behaviour == nullptr)
        return nullptr;
    behaviour->SetScript(&script, instance);
    // Without an instance the native half is of no use to a script, so it is destroyed here
    // instead of being left behind with nobody holding it.
    if (behaviour->GetInstance() == nullptr)
    {
        DestroyObjectNow(behaviour);
        return nullptr;
    }
    // These steps run only once the instance is bound. PostLoadAwake comes last, after both resets
    // have given the object its starting state.
    behaviour->Reset();
    behaviour->ResetFromContext();
    // The instance is fetched again for the return value instead of being kept from before the
    // awake step.
    behaviour->PostLoadAwake(kAwakeCreatedFromCode);
    return behaviour->GetInstance();
}
} // namespace

void DestroyWithDelay(int32_t instanceID, float seconds)
{
    // Outside play mode the request is refused before the ID is even looked up, so the error
    // appears for a missing object too.
    if (!IsWorldPlaying())
    {
        ErrorString("Destroy may not be called from edit mode! Use DestroyImmediate instead.\nAlso think twice if you "
                    "really want to destroy something in edit mode. Since this will destroy objects permanently.");
        return;
    }
    Object* object = PPtrDereference(instanceID);
    if (object == nullptr)
        return;
    // With 0 or a negative delay the behaviours stop now and only the destruction waits for a
    // delayed-call pass. With 2.5 seconds nothing is disabled here, and the scripts keep running
    // until the delay has passed.
    if (seconds <= 0.0f)
    {
        DisableBehavioursAtOnce(*object);
        // A script's OnDisable may have destroyed the object already.
        object = InstanceIDToObject(instanceID);
        if (object == nullptr)
            return;
    }
    // Components go through DestroyComponentCallback when the call is due, so the removal rules
    // are judged against the game object as it is then, not as it is now. Other objects have no
    // such rules and take the plain delayed path.
    if (Component* component = dynamic_pptr_cast<Component*>(object))
        GetDelayedCallManager().ScheduleCall(&DestroyComponentDelayed, component, seconds, nullptr, 0.0f, nullptr,
                                             kRunFixedFrameRate | kRunDynamicFrameRate);
    else
        DestroyObjectDelayed(object, seconds);
}

void DestroyComponentCallback(Component& component)
{
    // The ID is read up front because the component may be gone by the time it is needed again for
    // the lookup and the log.
    const int32_t instanceID = component.GetInstanceID();
    // A script that destroys its own component from the OnDisable of this removal would free
    // the component under the removal that is still running.
    std::vector<int32_t>& removing = ComponentsBeingRemoved();
    if (std::find(removing.begin(), removing.end(), instanceID) != removing.end())
    {
        ErrorString(kDestroyedTwice, instanceID);
        return;
    }
    // The entry must be in place before TryRemoveComponent, which can run OnDisable. A nested
    // request for the same component then stops at the check above, and DestroyImmediate on its
    // game object, or on a parent of it, is refused by HoldsComponentBeingRemoved.
    removing.push_back(instanceID);
    std::string error;
    const bool removed = TryRemoveComponent(component, kDestroyedComponentDeactivate, &error);
    // Removals nest strictly: one started from inside this call has pushed and popped its own
    // entry before returning, so the last entry is this component's again.
    removing.pop_back();
    // The OnDisable of the removal may have destroyed the component with its game object.
    if (removed)
        DestroyObjectNow(InstanceIDToObject(instanceID));
    // The message is tied to the ID instead of the component, which may have been freed by now.
    if (!error.empty())
        LogString("Can't remove component.\n" + error, instanceID);
}

void DestroyImmediate(int32_t instanceID)
{
    Object* object = PPtrDereference(instanceID);
    // The ban is checked before the null test, so a call during a physics callback is reported
    // even when the object no longer exists. The log context is then 0.
    if (IsImmediateDestructionDisabled())
    {
        ErrorString("Destroying object immediately is not permitted during physics trigger and contact callbacks. "
                    "You must use Destroy instead.",
                    object != nullptr ? instanceID : 0);
        return;
    }
    if (object == nullptr)
        return;
    if (Component* component = dynamic_pptr_cast<Component*>(object))
    {
        MonoBehaviour* behaviour = dynamic_pptr_cast<MonoBehaviour*>(component);
        // A script component already being destroyed gets the error here. A removal that is under
        // way but does not yet show in IsDestroying is caught inside DestroyComponentCallback.
        if (behaviour != nullptr && behaviour->IsDestroying())
            ErrorString(kDestroyedTwice, instanceID);
        else
            DestroyComponentCallback(*component);
        return;
    }
    GameObject* gameObject = dynamic_pptr_cast<GameObject*>(object);
    // Destroying the game object also frees the components on it and its children, including one
    // whose removal is still on the call stack. Both conditions refuse that.
    if (gameObject != nullptr && (gameObject->IsDestroying() || HoldsComponentBeingRemoved(*gameObject)))
        ErrorString(kDestroyedTwice, instanceID);
    else
        DestroyObjectNow(object);
}

MonoArray* FindAllObjectsOfType(MonoReflectionType* type, FindObjectsMode mode)
{
    MonoClass* klass = ManagedTypeToClass(type);
    if (klass == nullptr)
    {
        ErrorString("FindAllObjectsOfType: Invalid Type");
        return nullptr;
    }
    const int32_t classID = ManagedClassToClassID(klass);
    // A managed type with no native class behind it cannot be searched for, because the search
    // runs over native objects by class ID.
    if (classID == -1)
    {
        ErrorString(FormatToString("FindAllObjectsOfType: The type has to be derived from Object. Type is %s.",
                                   mono_class_get_name(klass)));
        return nullptr;
    }
    std::vector<MonoObject*> found;
    for (Object* object : ObjectsOfClassIDInIDOrder(classID))
    {
        // The filter runs before the wrapper lookup, so no managed wrapper is created for an
        // object the mode excludes.
        if (!PassesModeFilter(*object, mode))
            continue;
        if (MonoObject* wrapper = WrapperOfRequestedClass(*object, klass))
            found.push_back(wrapper);
    }
    // When nothing matches the result is an empty array. Null is returned only after one of the
    // errors above.
    return NewObjectArray(klass, found);
}

MonoObject* GetComponentOfManagedType(GameObject& gameObject, MonoReflectionType* type)
{
    MonoClass* klass = ManagedTypeToClass(type);
    return klass != nullptr ? FirstMatchingComponent(gameObject, MakeQuery(klass)) : nullptr;
}

MonoArray* GetComponentsOfManagedType(GameObject& gameObject, MonoReflectionType* type, bool typed)
{
    MonoClass* klass = ManagedTypeToClass(type);
    if (klass == nullptr)
        return nullptr;
    const ComponentQuery query = MakeQuery(klass);
    std::vector<MonoObject*> found;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        if (MonoObject* component = MatchingComponentAtIndex(gameObject, i, query))
            found.push_back(component);
    }
    // The untyped form returns an array of Component whatever type was asked for, so its element
    // class does not depend on the query.
    MonoClass* elementClass = typed ? klass : GetEngineAssembly().GetClassForClassID(ClassID::Component);
    return NewObjectArray(elementClass, found);
}

MonoObject* GetComponentByName(GameObject& gameObject, const std::string& name)
{
    const int32_t classID = StringToClassID(name);
    // Engine names take precedence: a script with the name of an engine component class is not
    // looked for. The name of an engine class that is not a component falls through to the
    // scripts.
    if (classID != -1 && Object::IsDerivedFromClassID(classID, ClassID::Component))
        return GetOrCreateManagedWrapper(gameObject.FindComponentByClassID(classID));
    MonoManager* manager = GetMonoManagerPtr();
    MonoScript* script = manager != nullptr ? manager->FindScriptByClassName(name) : nullptr;
    if (script == nullptr || script->GetClass() == nullptr)
        return nullptr;
    ComponentQuery query;
    query.klass = script->GetClass();
    return FirstMatchingComponent(gameObject, query);
}

MonoObject* AddComponentOfManagedType(GameObject& gameObject, MonoReflectionType* type)
{
    MonoClass* klass = ManagedTypeToClass(type);
    if (klass == nullptr)
        return nullptr;
    const ComponentQuery query = MakeQuery(klass);
    std::string error;
    Component* component = nullptr;
    if (!query.engineType)
    {
        MonoManager* manager = GetMonoManagerPtr();
        // A class without a script asset is not rejected here. AddComponent receives the null
        // script, and ComponentResult logs the error text if no component comes back.
        MonoScript* script = manager != nullptr ? manager->FindScriptForClass(klass) : nullptr;
        component = AddComponent(gameObject, ClassID::MonoBehaviour, script, &error);
    }
    else if (query.classID == -1)
        error = FormatToString("Can't add component because class '%s' doesn't exist!", mono_class_get_name(klass));
    else
        component = AddComponent(gameObject, query.classID, nullptr, &error);
    return ComponentResult(gameObject, component, error);
}

MonoObject* AddComponentByName(GameObject& gameObject, const std::string& name)
{
    std::string error;
    Component* component = AddComponentFromName(gameObject, name.c_str(), &error);
    return ComponentResult(gameObject, component, error);
}

// Tells three failures apart, each with its own message: no script asset for the class, a script
// of the wrong kind, and a script without a class. A null class is reported before its name is
// read.
MonoScript* CheckScriptableObjectClass(MonoClass* klass)
{
    if (klass == nullptr)
    {
        ErrorString("Instance couldn't be created because type was null.");
        return nullptr;
    }
    const char* className = mono_class_get_name(klass);
    MonoManager* manager = GetMonoManagerPtr();
    MonoScript* script = manager != nullptr ? manager->FindScriptForClass(klass) : nullptr;
    if (script == nullptr)
    {
        ScriptObjectError(kNoScriptError, className);
        return nullptr;
    }
    const int32_t kind = script->GetScriptKind();
    // Editor scripts are accepted as well, because FillMethodCache gives that kind only to editor
    // classes that derive from the script-object base.
    if (kind != kScriptKindScriptableObject && kind != kScriptKindEditor)
    {
        ScriptObjectError(kNotScriptObjectError, className);
        return nullptr;
    }
    if (script->GetClass() == nullptr)
    {
        ScriptObjectError(kNotCompiledError, className);
        return nullptr;
    }
    return script;
}

MonoObject* CreateScriptableObjectFromType(MonoReflectionType* type)
{
    MonoScript* script = CheckScriptableObjectClass(ManagedTypeToClass(type));
    return script != nullptr ? CreateScriptObject(*script, nullptr) : nullptr;
}

MonoObject* CreateScriptableObjectByName(const std::string& className)
{
    MonoManager* manager = GetMonoManagerPtr();
    MonoScript* script = manager != nullptr ? manager->FindScriptByClassName(className) : nullptr;
    if (script == nullptr)
    {
        ScriptObjectError(kNoScriptError, className.c_str());
        return nullptr;
    }
    // Creation by name accepts only the plain script-object kind. Creation by type goes through
    // CheckScriptableObjectClass, which admits editor scripts too.
    if (script->GetScriptKind() != kScriptKindScriptableObject)
    {
        ScriptObjectError(kNotScriptObjectError, className.c_str());
        return nullptr;
    }
    if (script->GetClass() == nullptr)
    {
        ScriptObjectError(kNotCompiledError, className.c_str());
        return nullptr;
    }
    return CreateScriptObject(*script, nullptr);
}

void CreateScriptableObjectForManagedObject(MonoObject* managed)
{
    // A cached pointer means that a native object is already bound, as with instances made by
    // CreateScriptObject. Going on would bind a second native object to the same managed one.
    if (managed == nullptr || GetManagedCachedPtr(managed) != nullptr)
        return;
    MonoClass* klass = mono_object_get_class(managed);
    const char* nameSpace = mono_class_get_namespace(klass);
    const char* className = mono_class_get_name(klass);
    // The dot appears only with a namespace: "Game" and "Enemy" give "Game.Enemy must be
    // instantiated", an empty namespace gives "Enemy must be instantiated". The name after "new"
    // never carries the namespace.
    WarningString(FormatToString("%s%s%s must be instantiated using the ScriptableObject.CreateInstance method "
                                 "instead of new %s.",
                                 nameSpace, nameSpace[0] != '\0' ? "." : "", className, className));
    // The managed object exists already and the caller holds it, so the result is dropped. If the
    // class is refused, the object simply stays without a native half.
    if (MonoScript* script = CheckScriptableObjectClass(klass))
        CreateScriptObject(*script, managed);
}

GameObject* CreateGameObjectFromScript(const char* name)
{
    return CreateGameObject(name != nullptr ? name : "New Game Object", {"Transform"});
}

MonoObject* GetBuiltinResourceOfManagedType(MonoReflectionType* type, const std::string& path)
{
    MonoClass* klass = ManagedTypeToClass(type);
    if (klass == nullptr)
        return nullptr;
    const int32_t classID = ManagedClassToClassID(klass);
    if (classID == -1)
        return nullptr;
    // The resource is looked up by the native class ID, which can be broader than the requested
    // managed class. The wrapper is therefore checked against the class itself, and a mismatch
    // gives null.
    MonoObject* wrapper = GetOrCreateManagedWrapper(GetBuiltinResourceManager().GetResource(classID, path));
    return InstanceIsOfClass(wrapper, klass) ? wrapper : nullptr;
}
