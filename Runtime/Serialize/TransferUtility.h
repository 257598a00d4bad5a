// Copying objects through their field lists, and walking and re-pointing their references:
// write into memory and read back, collect what an object owns, remap the references of copies;
// the type tree of an object's fields.
#pragma once

#include "Runtime/Serialize/RemapFunctorVectorMap.h"

#include <cstdint>
#include <set>
#include <span>
#include <vector>

class Object;
class TypeTree;

// Resets tree and fills it with the object's fields under the root "Base", typed with the
// class name. Options are kept in the transfer; no field list tests them.
void GenerateTypeTreeOfObject(Object& object, TypeTree& tree, int options = 0);

// The object's fields as the binary write backend stores them; the vector holds exactly the
// written bytes afterwards. flags are the write backend's (0: references as instance IDs).
void WriteObjectToBuffer(Object& object, std::vector<uint8_t>& bytes, uint32_t flags);
// Reads the fields from the whole vector into the object; a read that does not end exactly at
// the end of the vector is reported and the object keeps what was read.
void ReadObjectFromBuffer(Object& object, const std::vector<uint8_t>& bytes, uint32_t flags);

// Gives the destination, of the source's class, the source's serialized state. References are
// copied as they are, so the copy points at the same objects; the destination then drops the
// links it must not share and is awoken as an object created by code.
void CopyObjectThroughSerialization(Object& source, Object& destination);

// Adds the object and everything reachable from it through owned references (metaflag 0x40)
// to the set, loading objects from their files as needed; each object is visited once.
void CollectReferencedObjects(Object& object, std::set<int32_t>& collected);
// Adds the object and everything it references, through references of any kind, transitively.
void CollectReferencedInstanceIDs(Object& object, std::set<int32_t>& collected);

// Rewrites the object's references through the sorted table with the RemapFunctorVectorMap options.
void RemapObjectReferences(Object& object, std::span<const InstanceIDRemapPair> table, uint32_t options);
