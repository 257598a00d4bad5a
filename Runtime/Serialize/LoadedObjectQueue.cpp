// The awake queue: sorting by kind and the ordered post-load awakes.
#include "Runtime/Serialize/LoadedObjectQueue.h"

#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/BaseClasses/LoadedObjectLinks.h"

#include <algorithm>

namespace
{
constexpr size_t kPrefetchDistance = 8;

struct DeferredAwake
{
    int32_t instanceID;
    AwakeFromLoadMode mode;
};

// How many checks of links the calling thread is inside, and the objects they loaded.
thread_local int t_LinkCheckDepth = 0;
thread_local std::vector<DeferredAwake> t_DeferredAwakes;

// In load order: what a check loaded first is what later ones lean on.
void AwakeDeferred()
{
    std::vector<DeferredAwake> deferred;
    deferred.swap(t_DeferredAwakes);
    for (const DeferredAwake& entry : deferred)
    {
        Object* object = InstanceIDToObject(entry.instanceID);
        if (object != nullptr && MayAwakeAfterLoad(*object))
            InvokePostLoadAwake(*object, entry.mode);
    }
}
} // namespace

LoadedObjectQueue::LoadedObjectQueue() : m_EraseCount(Object::GetInstanceIDMap().GetEraseCount())
{
}

void LoadedObjectQueue::Reserve(size_t count)
{
    for (std::vector<Record>& records : m_Records)
        records.reserve(count);
}

void LoadedObjectQueue::Add(Object& object)
{
    const int32_t instanceID = object.GetInstanceID();
    Add(instanceID, object.GetClassID(), InstanceIDToObject(instanceID) == &object ? &object : nullptr);
}

bool LoadedObjectQueue::HeldObjectsAreCurrent() const
{
    return Object::GetInstanceIDMap().GetEraseCount() == m_EraseCount;
}

Object* LoadedObjectQueue::Resolve(const Record& record) const
{
    if (record.object != nullptr && HeldObjectsAreCurrent())
        return record.object;
    return InstanceIDToObject(record.instanceID);
}

Object* LoadedObjectQueue::Dereference(const Record& record) const
{
    if (record.object != nullptr && HeldObjectsAreCurrent())
        return record.object;
    return PPtrDereference(record.instanceID);
}

void LoadedObjectQueue::AwakeRecords(AwakeFromLoadMode mode, bool clearDirty)
{
    const InstanceIDMap& idMap = Object::GetInstanceIDMap();
    for (const std::vector<Record>& records : m_Records)
    {
        for (size_t i = 0; i < records.size(); ++i)
        {
            // The memory of a few records ahead is fetched while this one awakes: the object
            // itself while the kept pointers hold, else the bucket where its look-up starts
            // (consecutive IDs hash far apart).
            if (i + kPrefetchDistance < records.size())
            {
                const Record& ahead = records[i + kPrefetchDistance];
                if (ahead.object != nullptr && HeldObjectsAreCurrent())
                    __builtin_prefetch(ahead.object);
                else
                    idMap.Prefetch(ahead.instanceID);
            }
            Object* object = Dereference(records[i]);
            if (object == nullptr)
                continue;
            object->PostLoadAwake(mode);
            if (clearDirty)
                object->ClearDirty();
        }
    }
}

void LoadedObjectQueue::MendLinks()
{
    // Among themselves first: the second pass loads what the links name elsewhere, and the
    // awakes of those may walk into these objects.
    ++t_LinkCheckDepth;
    for (LinkReach reach : {LinkReach::kLoadedObjects, LinkReach::kLoadingObjects})
    {
        for (int kind = kRigidbodies; kind < kKindCount; ++kind)
        {
            for (const Record& record : m_Records[kind])
            {
                if (Object* object = Resolve(record))
                    MendLinksOfLoadedObject(*object, reach);
            }
        }
    }
    --t_LinkCheckDepth;
    for (int kind = kRigidbodies; kind < kKindCount; ++kind)
    {
        std::vector<Record>& records = m_Records[kind];
        records.erase(std::remove_if(records.begin(), records.end(),
                                     [this](const Record& record) {
                                         Object* object = Resolve(record);
                                         return object != nullptr && !MayAwakeAfterLoad(*object);
                                     }),
                      records.end());
    }
    if (t_LinkCheckDepth == 0)
        AwakeDeferred();
}

void LoadedObjectQueue::PostLoadAwakeAll(AwakeFromLoadMode mode)
{
    AwakeRecords(mode, false);
}

void LoadedObjectQueue::PostLoadAwakeAllSorted(AwakeFromLoadMode mode)
{
    const auto byInstanceID = [](const Record& a, const Record& b) { return a.instanceID < b.instanceID; };
    for (std::vector<Record>& records : m_Records)
    {
        // A file read in table order arrives sorted already.
        if (!std::is_sorted(records.begin(), records.end(), byInstanceID))
            std::sort(records.begin(), records.end(), byInstanceID);
    }
    AwakeRecords(mode, true);
}

void InvokePostLoadAwake(Object& object, AwakeFromLoadMode mode)
{
    object.PostLoadAwake(mode);
    object.ClearDirty();
}

void MendLinksAndAwake(Object& object, AwakeFromLoadMode mode)
{
    ++t_LinkCheckDepth;
    MendLinksOfLoadedObject(object);
    --t_LinkCheckDepth;
    if (t_LinkCheckDepth > 0)
    {
        t_DeferredAwakes.push_back(DeferredAwake{object.GetInstanceID(), mode});
        return;
    }
    AwakeDeferred();
    if (MayAwakeAfterLoad(object))
        InvokePostLoadAwake(object, mode);
}
