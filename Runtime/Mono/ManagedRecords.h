// Managed objects of native records that are not engine objects (animation states, GUI ID
// lists): the record keeps its managed object through a GC handle, and the managed
// object's first field holds the record's address.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "Runtime/Mono/MonoIncludes.h"

// A record whose first word is the GC handle of its managed object.
struct TrackedManagedRecord
{
    uint32_t m_ManagedHandle = 0;
};

// The control IDs of one GUI state: (hint, ID) entries in the order the IDs were handed out,
// and the index of the next entry a control looks at.
struct NativeIDList
{
    uint32_t cursor = 0;
    std::vector<std::pair<int32_t, int32_t>> entries;
};

// The GUI state of a behaviour and the global one: four values, then the handle of the IDList.
struct GUIIDListRecord
{
    int32_t m_Values[4] = {};
    uint32_t m_ManagedHandle = 0;
    NativeIDList m_IDList;
};

// The first field of a native-handle object: the address of its record. The field follows the
// object header directly, also in classes that inherit it (the state handles).
void* GetManagedRecordField(MonoObject* managed);
void SetManagedRecordField(MonoObject* managed, void* record);

// The handle's target when there is one; else a new object of the class holding the
// record's address, kept by a pinned handle stored in the record.
MonoObject* GetOrCreateTrackedManagedObject(TrackedManagedRecord& record, MonoClass* klass);
// The same for a record that keeps the handle in a field of its own.
MonoObject* GetOrCreateTrackedManagedObject(uint32_t& handle, void* record, MonoClass* klass);
// Clears the record field of the handle's target, then frees the handle.
void ReleaseTrackedManagedObject(uint32_t handle);
// A new object of the class built by its one-parameter constructor with the record's
// address (an exception is logged); answers a strong handle to it, 0 on failure.
uint32_t CreateManagedObjectForNative(void* record, MonoClass* klass);
// Clears the managed object's record field, then frees and clears the handle.
void ReleaseGUIIDList(GUIIDListRecord& record);
