// Object cloning: collecting the sources, copying each through a memory buffer, re-pointing
// the copies' references, naming, placing and awaking the copies.
#include "Runtime/Misc/CloneObject.h"

#include <algorithm>
#include <string>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Serialize/BlockMemoryCacher.h"
#include "Runtime/Serialize/LoadedObjectQueue.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StringUtility.h"

namespace
{
using SourceIDList = std::vector<int32_t, TempBlockSTLAllocator<int32_t>>;

constexpr size_t kReservedSourceCount = 64;
// References to copied objects are re-pointed, those marked 0x80 outside the copy cleared,
// and those marked 0x4 cleared.
constexpr uint32_t kCloneRemapOptions = 6;
constexpr char kCloneSuffix[] = "(Clone)";

GameObject* RootGameObjectOf(Object& source)
{
    if (GameObject* gameObject = dynamic_pptr_cast<GameObject*>(&source))
        return gameObject;
    if (Component* component = dynamic_pptr_cast<Component*>(&source))
        return component->GetGameObjectPtr();
    return nullptr;
}

// Resolving the component list loads components that are still in their file.
void AddGameObjectAndComponents(GameObject& gameObject, SourceIDList& sources)
{
    sources.push_back(gameObject.GetInstanceID());
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        if (Component* component = gameObject.GetComponentPtrAtIndex(i))
            sources.push_back(component->GetInstanceID());
    }
}

// Pre-order: a transform's game object and its components, then each child in order.
void AddHierarchy(Transform& transform, SourceIDList& sources)
{
    GameObject* gameObject = transform.GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    AddGameObjectAndComponents(*gameObject, sources);
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
    {
        if (Transform* child = transform.GetChildren()[static_cast<size_t>(i)])
            AddHierarchy(*child, sources);
    }
}

// The instance IDs of everything the copy is made of, in hierarchy order. Everything the walk
// touches is resolved here, and every source is loaded, before the caller takes the registry
// lock: loading goes through the persistent manager, whose lock comes before the registry's.
void CollectObjectsToClone(Object& source, SourceIDList& sources)
{
    GameObject* root = RootGameObjectOf(source);
    if (root == nullptr)
    {
        sources.push_back(source.GetInstanceID());
        return;
    }
    sources.reserve(kReservedSourceCount);
    if (Transform* transform = root->QueryComponent<Transform>())
        AddHierarchy(*transform, sources);
    else
        AddGameObjectAndComponents(*root, sources);
    for (int32_t& instanceID : sources)
    {
        if (InstanceIDToObject(instanceID) == nullptr && LoadObjectByInstanceID(instanceID) == nullptr)
            instanceID = 0;
    }
}

// Under the registry lock: one fresh object of each source's class, registered without
// taking the lock again. A source that went away while the others loaded is left out.
void ProduceClones(const SourceIDList& sources, CloneTable& cloneTable)
{
    cloneTable.reserve(sources.size());
    for (int32_t sourceID : sources)
    {
        Object* sourceObject = sourceID != 0 ? InstanceIDToObject(sourceID) : nullptr;
        if (sourceObject == nullptr)
            continue;
        Object* clone = Object::Produce(sourceObject->GetClassID(), 0, nullptr, kCreateObjectDefaultNoLock);
        if (clone != nullptr)
            cloneTable.emplace_back(sourceID, clone->GetInstanceID());
    }
    std::sort(cloneTable.begin(), cloneTable.end(),
              [](const InstanceIDRemapPair& a, const InstanceIDRemapPair& b) { return a.first < b.first; });
}

// The source's fields into the buffer from position 0, then into the clone from exactly the
// written range. A read that ends elsewhere means the two field lists disagree.
void CopyThroughBuffer(Object& source, Object& clone, BlockMemoryCacher& buffer)
{
    BinaryWriteTransfer write(0);
    write.SetupWrite(buffer, 0);
    source.VirtualTransferWrite(write);
    const int64_t writtenLength = write.GetCachedWriter().End();

    BinaryReadTransfer read(0);
    read.SetupRead(buffer, 0, writtenLength);
    clone.VirtualTransferRead(read);
    const int64_t readLength = read.GetCachedReader().End();
    if (readLength != writtenLength)
    {
        ErrorString(FormatToString("Error while reading serialized data: the copy of a %s read %lld bytes of the "
                                   "%lld written.",
                                   GetObjectClassName(&source), static_cast<long long>(readLength),
                                   static_cast<long long>(writtenLength)),
                    source.GetInstanceID());
    }
    // A copy comes out active whatever its source.
    if (GameObject* gameObject = dynamic_pptr_cast<GameObject*>(&clone))
        gameObject->SetActiveFlag(true);
}

void CopyAndRemapClones(const CloneTable& cloneTable)
{
    TemporaryAllocator allocator(GetTempBlockAllocator());
    BlockMemoryCacher buffer(allocator);
    for (const InstanceIDRemapPair& pair : cloneTable)
        CopyThroughBuffer(*InstanceIDToObject(pair.first), *InstanceIDToObject(pair.second), buffer);
    for (const InstanceIDRemapPair& pair : cloneTable)
        RemapObjectReferences(*InstanceIDToObject(pair.second), cloneTable, kCloneRemapOptions);
}

void NameClone(Object& clone)
{
    std::string name = clone.GetName();
    name += kCloneSuffix;
    clone.SetName(name.c_str());
}

void PlaceClone(Object& clone, const Vector3f& position, const Quaternionf& rotation)
{
    GameObject* gameObject = RootGameObjectOf(clone);
    if (gameObject == nullptr)
        return;
    if (Transform* transform = gameObject->QueryComponent<Transform>())
    {
        transform->SetPosition(position);
        transform->SetRotation(rotation);
    }
}
// The clone after the awakes, looked up again: a script's Awake may have destroyed it.
Object* LiveClone(int32_t cloneID)
{
    return cloneID != 0 ? InstanceIDToObject(cloneID) : nullptr;
}
} // namespace

Object* CloneObjectImpl(Object& source, CloneTable& cloneTable)
{
    SourceIDList sources;
    CollectObjectsToClone(source, sources);

    // Held from the creation of the clones to the result lookup: no other thread registers or
    // looks up objects while the copies are half made.
    ObjectRegistryLock lock;
    ProduceClones(sources, cloneTable);
    CopyAndRemapClones(cloneTable);
    const int32_t cloneID = RemapFunctorVectorMap::FindNewInstanceID(cloneTable, source.GetInstanceID());
    return cloneID != 0 ? InstanceIDToObject(cloneID) : nullptr;
}

Object* InstantiateObject(Object& source, const Vector3f& position, const Quaternionf& rotation, CloneTable& cloneTable)
{
    Object* clone = CloneObjectImpl(source, cloneTable);
    if (clone == nullptr)
        return nullptr;
    NameClone(*clone);
    PlaceClone(*clone, position, rotation);
    return clone;
}

void AwakeClonedObjects(const CloneTable& cloneTable)
{
    LoadedObjectQueue queue;
    queue.Reserve(cloneTable.size());
    for (const InstanceIDRemapPair& pair : cloneTable)
    {
        Object* clone = InstanceIDToObject(pair.second);
        if (clone == nullptr)
            continue;
        clone->SetHideFlags(0);
        clone->SetDirty();
        queue.Add(*clone);
    }
    queue.PostLoadAwakeAll(kAwakeCreatedFromCode);
}

Object* InstantiateAndAwake(Object& source, const Vector3f& position, const Quaternionf& rotation)
{
    CloneTable cloneTable;
    Object* clone = InstantiateObject(source, position, rotation, cloneTable);
    const int32_t cloneID = clone != nullptr ? clone->GetInstanceID() : 0;
    AwakeClonedObjects(cloneTable);
    return LiveClone(cloneID);
}

Object* CloneSingleObject(Object& source)
{
    CloneTable cloneTable;
    Object* clone = CloneObjectImpl(source, cloneTable);
    const int32_t cloneID = clone != nullptr ? clone->GetInstanceID() : 0;
    if (clone != nullptr)
        NameClone(*clone);
    AwakeClonedObjects(cloneTable);
    return LiveClone(cloneID);
}
