// Copies of objects made at run time: an object, or a game object with its whole hierarchy,
// copied through the transfer scheme, its internal references re-pointed at the copies, then
// named, placed and awoken together.
#pragma once

#include <vector>

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/RemapFunctorVectorMap.h"
#include "Runtime/Utilities/TempBlockSTLAllocator.h"

class Object;

// (source instance ID, clone instance ID) for every copied object, sorted by the source ID.
// Its storage comes from the per-frame allocator: it lives for one operation.
using CloneTable = std::vector<InstanceIDRemapPair, TempBlockSTLAllocator<InstanceIDRemapPair>>;

// The clone of the source, not yet named or awoken; null when the source cannot be copied.
// A game object or a component copies the game object's hierarchy (every game object below
// its transform with all their components), any other object only itself.
Object* CloneObjectImpl(Object& source, CloneTable& cloneTable);
// The clone named with "(Clone)" appended and its game object's transform placed at the world
// position and rotation; not yet awoken.
Object* InstantiateObject(Object& source, const Vector3f& position, const Quaternionf& rotation,
                          CloneTable& cloneTable);
// Clears the clones' hide flags, marks them dirty and awakes them as objects created by code,
// in the awake queue's order of kinds.
void AwakeClonedObjects(const CloneTable& cloneTable);

// What scripts call: a placed copy, and a copy that keeps the source's pose.
Object* InstantiateAndAwake(Object& source, const Vector3f& position, const Quaternionf& rotation);
Object* CloneSingleObject(Object& source);
