// The object-level services behind the scripts' API: destroying objects now or later,
// finding objects of a managed type, getting and adding components by managed type or by
// name, creating script objects, game objects made by scripts and built-in resources by type.
#pragma once

#include <cstdint>
#include <string>

#include "Runtime/Mono/MonoIncludes.h"

class Component;
class GameObject;
class MonoScript;

// Which objects FindAllObjectsOfType returns.
enum FindObjectsMode : int32_t
{
    // Live objects not kept across level switches, from files too.
    kFindObjectsIncludingAssets = 0,
    // Scene objects only: active game objects, their components, script objects.
    kFindObjectsInScene = 1,
    // Everything, hidden and internal objects included.
    kFindObjectsAll = 2,
};

// Disables the object's behaviours at once when seconds <= 0, then destroys it in a delayed-call
// pass after the delay; a component leaves its game object under the component rules.
void DestroyWithDelay(int32_t instanceID, float seconds);
// Removes the component when the rules allow it and destroys it; a refusal is logged.
void DestroyComponentCallback(Component& component);
void DestroyImmediate(int32_t instanceID);

// A managed array of the requested class, in instance-ID order; null after an error.
MonoArray* FindAllObjectsOfType(MonoReflectionType* type, FindObjectsMode mode);

// Engine types match by class ID (subclasses included), script types by script class
// (interfaces included). Null for a null type or when nothing matches.
MonoObject* GetComponentOfManagedType(GameObject& gameObject, MonoReflectionType* type);
// The element class is the requested one when typed, else Component.
MonoArray* GetComponentsOfManagedType(GameObject& gameObject, MonoReflectionType* type, bool typed);
// An engine component class by name, else a script class by name.
MonoObject* GetComponentByName(GameObject& gameObject, const std::string& name);

// The new component's managed object, or null after the refusal is logged.
MonoObject* AddComponentOfManagedType(GameObject& gameObject, MonoReflectionType* type);
MonoObject* AddComponentByName(GameObject& gameObject, const std::string& name);

// The script asset of a script-object class; null after an error.
MonoScript* CheckScriptableObjectClass(MonoClass* klass);
// New script objects, returned as their managed instances; null after an error.
MonoObject* CreateScriptableObjectFromType(MonoReflectionType* type);
MonoObject* CreateScriptableObjectByName(const std::string& className);
// A script object made with "new": warns and binds a native object to it.
void CreateScriptableObjectForManagedObject(MonoObject* managed);

// A new active game object with a transform; "New Game Object" when name is null.
GameObject* CreateGameObjectFromScript(const char* name);
// The built-in resource of the type's engine class and that name, or null.
MonoObject* GetBuiltinResourceOfManagedType(MonoReflectionType* type, const std::string& path);
