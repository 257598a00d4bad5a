// The box around a game object that colliders, controllers and joints fit themselves to: its
// renderer's box when it draws, else its mesh filter's mesh bounds.
#pragma once

#include "Runtime/Math/AABB.h"
#include "Runtime/Utilities/HookTable.h"

class Component;
class GameObject;

// How the bounds reach the renderer of a game object; the renderer class fills the entries in
// its class set-up, so the mesh layer does not depend on rendering. Each returns false when the
// game object has no renderer that is enabled on an active game object.
struct ObjectBoundsHooks : HookTable
{
    ObjectBoundsHooks() : HookTable("ObjectBoundsHooks") {}

    Hook<bool(GameObject& gameObject, AABB& box)> getRendererWorldBounds{*this, "getRendererWorldBounds"};
    Hook<bool(GameObject& gameObject, AABB& box)> getRendererLocalBounds{*this, "getRendererLocalBounds"};
};

ObjectBoundsHooks& GetObjectBoundsHooks();

// The world box of the renderer, else the mesh bounds through the transform's world matrix;
// false with the empty box when there is neither.
bool GetObjectWorldBounds(GameObject& gameObject, AABB& box);
// The renderer's local box, else the mesh bounds as they are; false with the empty box when
// there is neither.
bool GetObjectLocalBounds(GameObject& gameObject, AABB& box);

// The bounds of the component's game object; false with the empty box without one.
bool GetObjectWorldBounds(const Component& component, AABB& box);
bool GetObjectLocalBounds(const Component& component, AABB& box);
