// The awake queue of objects that come into existence in bulk: they are sorted into four
// kinds and receive Object::PostLoadAwake kind by kind (assets, rigid bodies, game objects
// and components, script components) once all of them exist.
#pragma once

#include "Runtime/BaseClasses/Object.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class LoadedObjectQueue
{
public:
    // The kinds in awake order.
    enum Kind
    {
        kOtherObjects = 0,
        kRigidbodies = 1,
        kGameObjectsAndComponents = 2,
        kScriptComponents = 3,
        kKindCount = 4,
    };

    struct Record
    {
        int32_t instanceID;
        int32_t classID;
        // The object the instance-ID map held under the ID when the record was added; null
        // when the adder did not know it.
        Object* object;
    };

    LoadedObjectQueue();

    void Reserve(size_t count);
    // The object must not be null.
    void Add(Object& object);
    // An object known by its ID and class, which its loader kept, with the object itself when
    // the map holds it under that ID.
    void Add(int32_t instanceID, int32_t classID, Object* registered)
    {
        m_Records[KindOfClass(classID)].push_back(Record{instanceID, classID, registered});
    }
    // Checks the links of the game objects and components against their other ends before
    // any of them awakes (MendLinksOfLoadedObject); every object must be registered. Objects
    // the checks load elsewhere are awoken once all checks are done; components left without
    // a game object leave the queue (MayAwakeAfterLoad).
    void MendLinks();
    // Awakes in insertion order within each kind; dirty flags are left as they are.
    void PostLoadAwakeAll(AwakeFromLoadMode mode);
    // Sorts each kind by instance ID first, and clears each awoken object's dirty flag.
    void PostLoadAwakeAllSorted(AwakeFromLoadMode mode);

    // Inline: every object added is sorted by it.
    static Kind KindOfClass(int32_t classID)
    {
        if (classID == ClassID::Rigidbody)
            return kRigidbodies;
        if (classID == ClassID::MonoBehaviour)
            return kScriptComponents;
        if (classID == ClassID::GameObject || Object::IsDerivedFromClassID(classID, ClassID::Component))
            return kGameObjectsAndComponents;
        return kOtherObjects;
    }
    const std::vector<Record>& GetRecords(Kind kind) const { return m_Records[kind]; }

private:
    // Each record resolves like a reference dereference; a record whose object has gone
    // (destroyed by an earlier awake) is skipped.
    void AwakeRecords(AwakeFromLoadMode mode, bool clearDirty);
    // The record's object as the instance-ID map holds it now. While no object has left the
    // map since the records were added, that is the object kept in the record, and the look-up
    // (a cache miss on every record of a large load) is skipped.
    Object* Resolve(const Record& record) const;
    Object* Dereference(const Record& record) const;
    bool HeldObjectsAreCurrent() const;

    std::vector<Record> m_Records[kKindCount];
    // The map's erase count when the queue was made, before any record: the kept objects are
    // trusted only while it has not moved since.
    uint64_t m_EraseCount;
};

// The single-object form: Object::PostLoadAwake, then the dirty flag is cleared.
void InvokePostLoadAwake(Object& object, AwakeFromLoadMode mode);

// For an object just read and registered: checks its links (MendLinksOfLoadedObject), then
// awakes it. Inside a check in progress (the check loading what a link names) the awake waits
// until the outermost check is done, so that no awake walks into links not checked yet.
void MendLinksAndAwake(Object& object, AwakeFromLoadMode mode);
