// Object construction and destruction, instance IDs, the instance-ID map and its lookups.
#include "Runtime/BaseClasses/Object.h"

#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/BaseClasses/ManagedWrapperHooks.h"
#include "Runtime/BaseClasses/PersistentManagerHooks.h"
#include "Runtime/BaseClasses/RuntimeInstanceIDCounter.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/BaseAllocator.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// The map starts large so that loading a level does not rebuild it.
constexpr size_t kInitialInstanceIDBuckets = 131072;

Mutex& RegistryMutex()
{
    static Mutex mutex;
    return mutex;
}

// Destroyed at exit like any other static: the engine's clean-up at quit has destroyed every
// object before, so an object still registered then was never freed, and the leak check
// reports it as the leak it is. Inlined: every registration and dereference asks for it, and
// the call would cost more than the check that the map exists.
[[gnu::always_inline]] inline InstanceIDMap& IDMap()
{
    static InstanceIDMap map(kInitialInstanceIDBuckets);
    return map;
}

RuntimeInstanceIDCounter& IDCounter()
{
    static RuntimeInstanceIDCounter counter;
    return counter;
}

bool& ImmediateDestructionDisabledFlag()
{
    static bool disabled = false;
    return disabled;
}

// Destruction takes the persistent manager's lock before the registry mutex: destructors
// destroy owned objects (components, child transforms) under the registry mutex, and
// detaching a persistent one from its file needs the manager lock. Holding it first keeps
// the order manager, then registry, which the loading thread also follows.
class ManagerLock
{
public:
    ManagerLock() : m_Hooks(IfInstalled(GetPersistentManagerHooks()))
    {
        if (m_Hooks != nullptr)
            m_Hooks->lockManager();
    }
    ~ManagerLock()
    {
        if (m_Hooks != nullptr)
            m_Hooks->unlockManager();
    }
    ManagerLock(const ManagerLock&) = delete;
    ManagerLock& operator=(const ManagerLock&) = delete;

private:
    PersistentManagerHooks* m_Hooks;
};

enum DetachMode
{
    kDetachUnloadOnly = 0,
    kDetachDestroyed = 1,
};

void DetachPersistentObject(Object& object)
{
    PersistentManagerHooks* hooks = IfInstalled(GetPersistentManagerHooks());
    if (object.IsPersistent() && hooks != nullptr)
        hooks->detachObjectFromFile(object.GetInstanceID(), kDetachDestroyed);
}
} // namespace

Object::Object(BaseAllocator* allocator, ObjectCreationMode /*mode*/)
    : m_Allocator(allocator != nullptr ? allocator : &GetDefaultAllocator())
{
}

Object::~Object()
{
    // Only our own entry: an object that shares an ID the map already held was never entered.
    if (m_InstanceID != 0 && IDMap().Find(m_InstanceID) == this)
        IDMap().Erase(m_InstanceID);
    if (m_ManagedHandle != 0)
        ReleaseManagedWrapper();
    m_InstanceID = 0;
}

void Object::SetHideFlags(int flags)
{
    m_Flags = static_cast<uint8_t>((m_Flags & ~kHideFlagsMask) | ((flags & 0xF) << kHideFlagsShift));
}

void Object::SetPersistent(bool persistent)
{
    if (persistent)
        m_Flags |= kPersistentFlag;
    else
        m_Flags &= static_cast<uint8_t>(~kPersistentFlag);
}

void Object::AssignNewInstanceID()
{
    ObjectRegistryLock lock;
    AssignNewInstanceIDUnlocked();
}

void Object::AssignNewInstanceIDUnlocked()
{
    m_InstanceID = IDCounter().Next();
    IDMap().Insert(m_InstanceID, this);
    SetDirty();
}

void Object::RegisterInstanceID()
{
    ObjectRegistryLock lock;
    RegisterInstanceIDUnlocked();
}

void Object::RegisterInstanceIDUnlocked()
{
    RegisterInstanceIDUnlocked(m_InstanceID, *this);
}

void Object::SetManagedWrapper(MonoObject* managed)
{
    if (managed == nullptr)
    {
        ReleaseManagedWrapper();
        return;
    }
    ManagedWrapperHooks* hooks = IfInstalled(GetManagedWrapperHooks());
    if (hooks == nullptr)
    {
        ErrorString("A managed wrapper was attached while the managed runtime is not running", m_InstanceID);
        return;
    }
    // A replaced wrapper must not stay pinned for ever.
    ReleaseManagedWrapper();
    m_ManagedHandle = hooks->createPinnedHandle(managed);
    m_ManagedObject = managed;
}

void Object::ReleaseManagedWrapper()
{
    if (m_ManagedHandle == 0)
        return;
    ManagedWrapperHooks* hooks = IfInstalled(GetManagedWrapperHooks());
    if (hooks != nullptr)
    {
        if (m_ManagedObject != nullptr)
            hooks->clearNativePointer(m_ManagedObject);
        hooks->freeHandle(m_ManagedHandle);
    }
    m_ManagedHandle = 0;
    m_ManagedObject = nullptr;
}

void Object::MakeManagedWrapperWeak()
{
    ManagedWrapperHooks* hooks = IfInstalled(GetManagedWrapperHooks());
    if (m_ManagedHandle == 0 || hooks == nullptr)
        return;
    MonoObject* target = hooks->getHandleTarget(m_ManagedHandle);
    const uint32_t weakHandle = hooks->createWeakHandle(target);
    ReleaseManagedWrapper();
    m_ManagedHandle = weakHandle;
}

bool Object::MakeManagedWrapperStrong()
{
    ManagedWrapperHooks* hooks = IfInstalled(GetManagedWrapperHooks());
    if (m_ManagedHandle == 0 || hooks == nullptr)
        return false;
    MonoObject* target = hooks->getHandleTarget(m_ManagedHandle);
    hooks->freeHandle(m_ManagedHandle);
    m_ManagedHandle = 0;
    if (target == nullptr)
        return false;
    SetManagedWrapper(target);
    // Weakening cleared the wrapper's native pointer, in case the object died while only the
    // weak handle knew the wrapper; pinned again, it gets it back, so that internal calls keep
    // reaching the object through the pointer rather than by its instance ID.
    hooks->setNativePointer(target, this);
    return true;
}

Object* Object::Produce(int32_t classID, int32_t instanceID, BaseAllocator* allocator, ObjectCreationMode mode)
{
    const ClassInfo* info = FindClassInfo(classID);
    if (info == nullptr || info->factory == nullptr)
        return nullptr;
    BaseAllocator& useAllocator = allocator != nullptr ? *allocator : GetDefaultAllocator();
    Object* object = info->factory(useAllocator, mode);
    if (object == nullptr)
        return nullptr;

    if (instanceID == 0)
    {
        if (mode == kCreateObjectDefaultNoLock)
            object->AssignNewInstanceIDUnlocked();
        else
            object->AssignNewInstanceID();
        return object;
    }
    object->m_InstanceID = instanceID;
    if (mode == kCreateObjectDefault)
    {
        object->RegisterInstanceID();
        object->SetDirty();
    }
    else if (mode == kCreateObjectDefaultNoLock)
    {
        object->RegisterInstanceIDUnlocked();
        object->SetDirty();
    }
    return object;
}

void Object::DestructAndFree(Object* object)
{
    if (object == nullptr)
        return;
    BaseAllocator* allocator = object->m_Allocator;
    // The start of the allocation is the most derived object.
    void* memory = dynamic_cast<void*>(object);
    object->~Object();
    allocator->Deallocate(memory);
}

size_t Object::FindObjectsOfClassID(int32_t classID, std::vector<Object*>* out)
{
    size_t found = 0;
    IDMap().ForEach([&](int32_t, Object* object) {
        if (!object->IsDerivedFrom(classID))
            return;
        ++found;
        if (out != nullptr)
            out->push_back(object);
    });
    return found;
}

size_t Object::FindInstanceIDsOfClassID(int32_t classID, std::vector<int32_t>* out)
{
    size_t found = 0;
    IDMap().ForEach([&](int32_t instanceID, Object* object) {
        if (!object->IsDerivedFrom(classID))
            return;
        ++found;
        if (out != nullptr)
            out->push_back(instanceID);
    });
    return found;
}

void Object::LockRegistry()
{
    RegistryMutex().Lock();
}

void Object::UnlockRegistry()
{
    RegistryMutex().Unlock();
}

const InstanceIDMap& Object::GetInstanceIDMap()
{
    return IDMap();
}

void Object::ReserveInstanceIDsUnlocked(size_t count)
{
    IDMap().Reserve(count);
}

void Object::RegisterInstanceIDUnlocked(int32_t instanceID, Object& object)
{
    IDMap().Insert(instanceID, &object);
}

void Object::CreateRegistryTables()
{
    RegistryMutex();
    IDMap();
    IDCounter();
    CreateClassRegistryTables();
}

void ReserveRuntimeInstanceIDs()
{
    ObjectRegistryLock lock;
    IDCounter().Reserve();
}

const char* GetObjectClassName(const Object* object)
{
    if (object == nullptr)
        return "";
    return ClassIDToName(object->GetClassID()).c_str();
}

Object* InstanceIDToObject(int32_t instanceID)
{
    return IDMap().Find(instanceID);
}

Object* InstanceIDToObjectLocked(int32_t instanceID)
{
    ObjectRegistryLock lock;
    return IDMap().Find(instanceID);
}

Object* LoadObjectByInstanceID(int32_t instanceID)
{
    PersistentManagerHooks* hooks = IfInstalled(GetPersistentManagerHooks());
    if (instanceID <= 0 || hooks == nullptr)
        return nullptr;
    return hooks->loadObjectAndAwake(instanceID);
}

Object* PPtrDereference(int32_t instanceID)
{
    if (instanceID == 0)
        return nullptr;
    if (Object* object = IDMap().Find(instanceID))
        return object;
    return LoadObjectByInstanceID(instanceID);
}

Object* InstanceIDToObjectThreadSafe(int32_t instanceID)
{
    if (Thread::CurrentThreadIsMainThread())
        return PPtrDereference(instanceID);
    if (Object* object = InstanceIDToObjectLocked(instanceID))
        return object;
    PersistentManagerHooks* hooks = IfInstalled(GetPersistentManagerHooks());
    if (instanceID == 0 || hooks == nullptr)
        return nullptr;
    return hooks->loadObjectByInstanceID(instanceID);
}

bool IsObjectLoadedOrLoadable(int32_t instanceID)
{
    if (InstanceIDToObjectLocked(instanceID) != nullptr)
        return true;
    PersistentManagerHooks* hooks = IfInstalled(GetPersistentManagerHooks());
    return hooks != nullptr && hooks->isObjectAvailable(instanceID);
}

int32_t FileAndPathIDToInstanceID(int32_t fileID, int32_t pathID)
{
    PersistentManagerHooks* hooks = IfInstalled(GetPersistentManagerHooks());
    return hooks != nullptr ? hooks->fileAndPathIDToInstanceID(fileID, pathID) : 0;
}

void InstanceIDToFileAndPathID(int32_t instanceID, int32_t& fileID, int32_t& pathID)
{
    fileID = 0;
    pathID = 0;
    if (PersistentManagerHooks* hooks = IfInstalled(GetPersistentManagerHooks()))
        hooks->instanceIDToFileAndPathID(instanceID, fileID, pathID);
}

void ClearLoadedInstanceIDs(int32_t* instanceIDs, size_t count)
{
    ObjectRegistryLock lock;
    for (size_t i = 0; i < count; ++i)
    {
        if (IDMap().Contains(instanceIDs[i]))
            instanceIDs[i] = 0;
    }
}

void DestroyObjectNow(Object* object)
{
    if (object == nullptr)
        return;
    ManagerLock managerLock;
    DetachPersistentObject(*object);
    ObjectRegistryLock lock;
    Object::DestructAndFree(object);
}

void DestroyObjectUnlocked(Object* object)
{
    if (object == nullptr)
        return;
    DetachPersistentObject(*object);
    Object::DestructAndFree(object);
}

void DestructAndFreeLocked(Object* object)
{
    ManagerLock managerLock;
    ObjectRegistryLock lock;
    Object::DestructAndFree(object);
}

void DestroyObjectByInstanceID(int32_t instanceID)
{
    ManagerLock managerLock;
    if (PersistentManagerHooks* hooks = IfInstalled(GetPersistentManagerHooks()))
        hooks->detachObjectFromFile(instanceID, kDetachUnloadOnly);
    ObjectRegistryLock lock;
    Object::DestructAndFree(IDMap().Find(instanceID));
}

void SetImmediateDestructionDisabled(bool disabled)
{
    ImmediateDestructionDisabledFlag() = disabled;
}

bool IsImmediateDestructionDisabled()
{
    return ImmediateDestructionDisabledFlag();
}
