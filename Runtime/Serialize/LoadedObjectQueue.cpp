// The awake queue: sorting by kind and the ordered post-load awakes.
#include "Runtime/Serialize/LoadedObjectQueue.h"

#include <algorithm>

LoadedObjectQueue::Kind LoadedObjectQueue::KindOfClass(int32_t classID)
{
    if (classID == ClassID::Rigidbody)
        return kRigidbodies;
    if (classID == ClassID::MonoBehaviour)
        return kScriptComponents;
    if (classID == ClassID::GameObject || Object::IsDerivedFromClassID(classID, ClassID::Component))
        return kGameObjectsAndComponents;
    return kOtherObjects;
}

void LoadedObjectQueue::Reserve(size_t count)
{
    for (std::vector<Record>& records : m_Records)
        records.reserve(count);
}

void LoadedObjectQueue::Add(Object& object)
{
    const int32_t classID = object.GetClassID();
    m_Records[KindOfClass(classID)].push_back(Record{object.GetInstanceID(), classID});
}

void LoadedObjectQueue::AwakeRecords(AwakeFromLoadMode mode, bool clearDirty)
{
    for (const std::vector<Record>& records : m_Records)
    {
        for (const Record& record : records)
        {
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
    for (std::vector<Record>& records : m_Records)
    {
        std::sort(records.begin(), records.end(),
                  [](const Record& a, const Record& b) { return a.instanceID < b.instanceID; });
    }
    AwakeRecords(mode, true);
}

void InvokePostLoadAwake(Object& object, AwakeFromLoadMode mode)
{
    object.PostLoadAwake(mode);
    object.ClearDirty();
}
