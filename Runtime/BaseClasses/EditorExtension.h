// The thin class between Object and the game object, component and named-object classes.
#pragma once

#include "Runtime/BaseClasses/Object.h"

class EditorExtension : public Object
{
    VORIX_OBJECT_CLASS(EditorExtension, Object)

public:
    EditorExtension(BaseAllocator* allocator, ObjectCreationMode mode) : Object(allocator, mode) {}

    // No object of this player is a prefab.
    virtual bool IsPrefab() const { return false; }
};
