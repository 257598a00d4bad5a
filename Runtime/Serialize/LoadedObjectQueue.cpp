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

void LoadedObjectQueue::Reserve(size_t count)
{
    for (std::vector<Record>& records : m_Records)
        records.reserve(count);
}

void LoadedObjectQueue::AwakeRecords(AwakeFromLoadMode mode, bool clearDirty)
{
    const InstanceIDMap& idMap = Object::GetInstanceIDMap();
    for (const std::vector<Record>& records : m_Records)
    {
        for (size_t i = 0; i < records.size(); ++i)
        {
            const Record& record = records[i];
            // Consecutive IDs hash far apart: the buckets of a few records ahead are fetched
            // while this one awakes.
            if (i + kPrefetchDistance < records.size())
                idMap.Prefetch(records[i + kPrefetchDistance].instanceID);
            Object* object = PPtrDereference(record.instanceID);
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
                if (Object* object = InstanceIDToObject(record.instanceID))
                    MendLinksOfLoadedObject(*object, reach);
            }
        }
    }
    --t_LinkCheckDepth;
    for (int kind = kRigidbodies; kind < kKindCount; ++kind)
    {
        std::vector<Record>& records = m_Records[kind];
        records.erase(std::remove_if(records.begin(), records.end(),
                                     [](const Record& record) {
                                         Object* object = InstanceIDToObject(record.instanceID);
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
