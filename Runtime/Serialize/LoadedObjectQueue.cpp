// The awake queue: sorting by kind and the ordered post-load awakes.
#include "Runtime/Serialize/LoadedObjectQueue.h"

#include "Runtime/BaseClasses/InstanceIDMap.h"

#include <algorithm>

namespace
{
constexpr size_t kPrefetchDistance = 8;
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
