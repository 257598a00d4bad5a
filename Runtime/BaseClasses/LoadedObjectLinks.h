// The links between game objects, components and transforms that a file states on both of
// their ends, checked for each object after it is read and before it awakes. A damaged or
// hostile file can name anything anywhere; what does not agree is dropped with a line, so
// that every component belongs to exactly the game object that lists it, with the class it
// really has, and the transforms form trees.
#pragma once

#include <cstdint>

class Object;

// The class of the object the ID names: the loaded object's own, else the one its file records
// (the class it is made as when read), without loading it; 0 when neither is known.
int32_t GetReferencedClassID(int32_t instanceID);

// How far a check of links reaches.
enum class LinkReach
{
    // Only objects in memory are compared; none is loaded, so nothing awakes meanwhile.
    kLoadedObjects,
    // The objects the links name are loaded (and awoken) to be compared too.
    kLoadingObjects,
};

// The object the ID names: the loaded one, else (when the reach allows) the one its file
// gives; null when there is none.
Object* GetLinkedObject(int32_t instanceID, LinkReach reach);

// The name of the game object the ID names when it is loaded, else the empty text; for the
// lines of the checks, which must not load what they name.
const char* GetLoadedGameObjectName(int32_t instanceID);

// Checks the links of an object just read (a game object's component list, a component's game
// object, a transform's father and children) against their other ends, and drops what does not
// agree. Main thread, after the object is registered and before its awake. Objects read
// together are checked with kLoadedObjects first, every one of them, so that the awakes of the
// objects a later pass loads meet none of their damage.
void MendLinksOfLoadedObject(Object& object, LinkReach reach = LinkReach::kLoadingObjects);

// Whether the object may awake after its load: a component other than a script's needs its game
// object to, and one that has none (its file names none, or its link was refused) stays asleep,
// with a line. Script components without one are the script assets, which awake as they are.
bool MayAwakeAfterLoad(Object& object);
