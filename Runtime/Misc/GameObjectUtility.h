// Adding and removing components under the component rules (requirements, single instances,
// abstract classes, usable scripts), game objects made from lists of component names, and
// the primitive shapes.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <set>
#include <string>

#include "Runtime/BaseClasses/Component.h"

class GameObject;
class Object;
struct _MonoClass;
using MonoClass = _MonoClass;

// The shapes of CreatePrimitive.
enum PrimitiveType : int32_t
{
    kPrimitiveSphere = 0,
    kPrimitiveCapsule = 1,
    kPrimitiveCylinder = 2,
    kPrimitiveCube = 3,
    kPrimitivePlane = 4,
};

// Adds a component of the class (a script component with the script for class 114) and
// returns it, or returns null and, when error is given, fills it with the reason. Missing
// required components are added first; only their failures are logged.
Component* AddComponent(GameObject& gameObject, int32_t classID, Object* script, std::string* error);
// The unconditional part: produce, attach, bind the script, reset and awake.
Component* CreateAndAddComponent(GameObject& gameObject, int32_t classID, Object* script, std::string* error);
// By class name (a leading "VorixEngine." is dropped) or, failing that, by script class name.
Component* AddComponentFromName(GameObject& gameObject, const char* name, std::string* error);

// A new active game object with the name and the components named, added in order; every
// component that cannot be added is logged and skipped.
// Null only when no game object could be produced.
GameObject* CreateGameObject(const std::string& name, std::initializer_list<const char*> componentNames);

// Removes the component from its game object unless another component depends on it and it
// is the last component that satisfies that dependency. True when it was removed (or had no
// game object); the caller destroys it. The refusal text goes to error.
bool TryRemoveComponent(Component& component, DeactivateOperation operation, std::string* error);

// True for a concrete class; for an abstract one the text names the concrete classes to add.
bool CanAddRequiredComponent(GameObject& gameObject, int32_t classID, std::string* error);
// Whether the component's managed class is the class or derives from it; false without a runtime.
bool ComponentIsOfManagedClass(Component& component, MonoClass* klass);

bool AllowsMultipleComponents(int32_t classID);
const std::set<int32_t>& GetRequiredComponentClasses(int32_t classID);

// Reset, reset from context, a default awake and the dirty bit: for objects finished by code.
void ResetAndAwakeObject(Object& object);
// A game object of the shape with its mesh filter, collider and renderer; null for an unknown kind.
GameObject* CreatePrimitive(int32_t kind);
// The built-in mesh of that name, or null.
Object* GetBuiltinMesh(const std::string& name);
