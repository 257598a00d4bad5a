// The base of every engine object: allocator, instance ID, flag bits and managed link,
// the virtual operations through which objects are loaded, reset, named and transferred,
// and the global instance-ID map with its lookups, destruction and registry mutex.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"

class BaseAllocator;
class InstanceIDMap;
class TypeTreeTransfer;
class BinaryWriteTransfer;
class BinaryReadTransfer;
class PPtrRemapTransfer;
struct _MonoObject;
using MonoObject = _MonoObject;

// Why Object::PostLoadAwake is called.
enum AwakeFromLoadMode : int32_t
{
    // Plain: a component on an inactive game object, objects finished by code.
    kAwakeDefault = 0,
    // Read synchronously from its file, or reloaded.
    kAwakeLoadedFromDisk = 1,
    // Read on the loading thread and integrated on the main thread.
    kAwakeLoadedThreaded = 3,
    // Created by code: an added component, a copy made through serialization.
    kAwakeCreatedFromCode = 4,
    // The owning game object was activated.
    kAwakeActivated = 8,
};

class Object
{
public:
    static constexpr int32_t GetClassIDStatic() { return ClassID::Object; }
    static constexpr const char* GetClassStringStatic() { return "Object"; }
    static constexpr bool IsAbstractStatic() { return true; }
    // Enters Object itself (ID 0, no parent, abstract, no factory); its direct children call it.
    static void RegisterClass();

    // Flag bits of the flags byte.
    enum : uint8_t
    {
        kDirtyFlag = 1 << 0,
        kPersistentFlag = 1 << 1,
        kHideFlagsShift = 4,
        kHideFlagsMask = 0xF0,
    };

    Object(BaseAllocator* allocator, ObjectCreationMode mode);
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Erases the instance ID from the map, releases the managed wrapper and zeroes the ID.
    // The destructor takes no lock: destruction runs under the registry mutex.
    virtual ~Object();

    // Virtual operations, in the engine's slot order.
    virtual void PostLoadAwake(AwakeFromLoadMode /*mode*/) {}
    virtual void ThreadAwake() {}
    virtual void CheckConsistency() {}
    virtual void Reset() {}
    virtual void ResetFromContext() {}
    virtual const char* GetName() const { return ""; }
    virtual void SetName(const char* /*name*/) {}
    // After a copy through serialization, drops links that must not be shared.
    virtual void ClearCopiedLinks() { SetHideFlags(0); }
    virtual bool SkipsReferenceScan() const { return false; }
    virtual int32_t GetClassID() const { return ClassID::Object; }
    virtual void SetHideFlags(int flags);
    virtual bool IsScriptInstance() const { return false; }
    // The four transfer backends, each under the root name "Base". Object transfers nothing.
    virtual void VirtualTransferTypeTree(TypeTreeTransfer& /*transfer*/) {}
    virtual void VirtualTransferWrite(BinaryWriteTransfer& /*transfer*/) {}
    // Data in the other byte order; empty in every class.
    virtual void VirtualTransferReadSwapped(BinaryReadTransfer& /*transfer*/) {}
    virtual void VirtualTransferRead(BinaryReadTransfer& /*transfer*/) {}
    virtual void VirtualTransferRemap(PPtrRemapTransfer& /*transfer*/) {}
    // The root of every class's field list (Super::Transfer ends here): Object has no fields.
    template <class TransferFunction> void Transfer(TransferFunction& /*transfer*/) {}

    int32_t GetInstanceID() const { return m_InstanceID; }
    // Used by the serialized-file reader and the producer; does not touch the map.
    void SetInstanceID(int32_t instanceID) { m_InstanceID = instanceID; }
    BaseAllocator* GetAllocator() const { return m_Allocator; }

    bool IsDirty() const { return (m_Flags & kDirtyFlag) != 0; }
    void SetDirty() { m_Flags |= kDirtyFlag; }
    void ClearDirty() { m_Flags &= static_cast<uint8_t>(~kDirtyFlag); }
    bool IsPersistent() const { return (m_Flags & kPersistentFlag) != 0; }
    void SetPersistent(bool persistent);
    int GetHideFlags() const { return m_Flags >> kHideFlagsShift; }
    uint8_t GetUnloadMark() const { return m_UnloadMark; }
    void SetUnloadMark(uint8_t mark) { m_UnloadMark = mark; }

    bool IsDerivedFrom(int32_t classID) const { return IsDerivedFromClassID(GetClassID(), classID); }

    // Under the registry mutex: take the next run-time ID, enter it in the map, set the dirty bit.
    void AssignNewInstanceID();
    void AssignNewInstanceIDUnlocked();
    // Under the registry mutex: enter the object's current ID in the map.
    void RegisterInstanceID();
    void RegisterInstanceIDUnlocked();

    // Managed wrapper: the managed object that stands for this one in scripts.
    void SetManagedWrapper(MonoObject* managed);
    void MakeManagedWrapperWeak();
    // Answers whether the wrapper was still alive.
    bool MakeManagedWrapperStrong();
    uint32_t GetManagedHandle() const { return m_ManagedHandle; }
    MonoObject* GetManagedObject() const { return m_ManagedObject; }

    // Creates an object by class ID. instanceID 0 assigns a new run-time ID; allocator
    // null uses the default allocator. Null for unknown, factory-less or abstract classes.
    static Object* Produce(int32_t classID, int32_t instanceID, BaseAllocator* allocator, ObjectCreationMode mode);
    // Runs the virtual destructor and returns the memory to the object's allocator.
    static void DestructAndFree(Object* object);

    // One bit of the derived-class matrix: whether classID is baseClassID or derives from it;
    // false for an ID the matrix does not cover (negative, or not below its class count).
    // Inline and without a guard: readers and queues ask it for every object they handle.
    static bool IsDerivedFromClassID(int32_t classID, int32_t baseClassID)
    {
        const uint32_t count = ms_DerivedClassCount;
        const uint32_t derived = static_cast<uint32_t>(classID);
        const uint32_t base = static_cast<uint32_t>(baseClassID);
        if (derived >= count || base >= count)
            return false;
        const size_t bit = static_cast<size_t>(derived) * count + base;
        return ((ms_DerivedClassWords[bit >> 5] >> (bit & 31)) & 1u) != 0;
    }
    // Appends, in ascending ID order, every registered class that is the base or derives from it.
    static void FindAllDerivedClasses(int32_t baseClassID, std::vector<int32_t>& out, bool onlyNonAbstract);

    // Walk the whole map in bucket order; answer how many objects derive from the class.
    static size_t FindObjectsOfClassID(int32_t classID, std::vector<Object*>* out);
    static size_t FindInstanceIDsOfClassID(int32_t classID, std::vector<int32_t>* out);

    // The one recursive mutex that guards the instance-ID map and the run-time ID counter.
    static void LockRegistry();
    static void UnlockRegistry();
    static const InstanceIDMap& GetInstanceIDMap();
    // Under the registry mutex: room in the map for count more objects, entered in a batch.
    static void ReserveInstanceIDsUnlocked(size_t count);
    // Under the registry mutex: enters an object of a batch under its ID, which the caller
    // keeps beside it, so that entering a batch does not read each object's memory again.
    static void RegisterInstanceIDUnlocked(int32_t instanceID, Object& object);
    // Creates the instance-ID map, the registry mutex and the class tables before anything runs.
    static void CreateRegistryTables();

private:
    // Builds the derived-class matrix and publishes it here.
    friend void InitializeAllClasses();

    void ReleaseManagedWrapper();

    // The registry's derived-class matrix as the query reads it: count x count bits, bit
    // (class x count + base) in 32-bit words; no classes until the registry first builds it.
    // Constant-initialised, so reading them needs no guard.
    static inline constinit const uint32_t* ms_DerivedClassWords = nullptr;
    static inline constinit uint32_t ms_DerivedClassCount = 0;

    BaseAllocator* m_Allocator;
    int32_t m_InstanceID = 0;
    uint8_t m_Flags = 0;
    uint8_t m_UnloadMark = 0;
    uint32_t m_ManagedHandle = 0;
    MonoObject* m_ManagedObject = nullptr;
};

// Holds the object registry mutex for a scope.
class ObjectRegistryLock
{
public:
    ObjectRegistryLock() { Object::LockRegistry(); }
    ~ObjectRegistryLock() { Object::UnlockRegistry(); }
    ObjectRegistryLock(const ObjectRegistryLock&) = delete;
    ObjectRegistryLock& operator=(const ObjectRegistryLock&) = delete;
};

// Lazily resolved references keep a tag in bit 0 of a pointer-sized word.
static_assert(alignof(Object) >= 2, "object pointers must leave bit 0 free");

// Moves the run-time ID counter down to -10000 when it is above; run once after the
// global managers are loaded, so later run-time IDs never meet file IDs of early objects.
void ReserveRuntimeInstanceIDs();

const char* GetObjectClassName(const Object* object);

// The map entry or null, without the mutex (main thread).
Object* InstanceIDToObject(int32_t instanceID);
Object* InstanceIDToObjectLocked(int32_t instanceID);
// IDs of 0 and below give null; positive IDs are read from their file and awoken.
Object* LoadObjectByInstanceID(int32_t instanceID);
// The map entry, else the loaded object; the dereference of a plain reference.
Object* PPtrDereference(int32_t instanceID);
// Main thread: a reference dereference. Other threads: the locked lookup, else a read
// of the object through the persistent manager without integrating it.
Object* InstanceIDToObjectThreadSafe(int32_t instanceID);
bool IsObjectLoadedOrLoadable(int32_t instanceID);
int32_t FileAndPathIDToInstanceID(int32_t fileID, int32_t pathID);
void InstanceIDToFileAndPathID(int32_t instanceID, int32_t& fileID, int32_t& pathID);
// Replaces by 0 every ID of the array that the map already holds.
void ClearLoadedInstanceIDs(int32_t* instanceIDs, size_t count);

// Destroys the object: a persistent one is detached from its file first, then the
// destructor runs under the registry mutex. Null is ignored.
void DestroyObjectNow(Object* object);
// The same for callers that already hold the registry mutex (destructors of owners).
void DestroyObjectUnlocked(Object* object);
// DestructAndFree under the registry mutex, without detaching from the file.
void DestructAndFreeLocked(Object* object);
void DestroyObjectByInstanceID(int32_t instanceID);

// While set, scripts may not destroy objects immediately (physics callbacks run).
void SetImmediateDestructionDisabled(bool disabled);
bool IsImmediateDestructionDisabled();

// The object cast of references: null unless the object's class is T's or derives from it.
template <class TPointer> TPointer dynamic_pptr_cast(Object* object)
{
    using T = std::remove_pointer_t<TPointer>;
    if (object != nullptr && object->IsDerivedFrom(T::GetClassIDStatic()))
        return static_cast<TPointer>(object);
    return nullptr;
}
