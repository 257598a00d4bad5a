// Small object classes for the object-model tests, registered under class IDs that no
// engine class uses (194 to 198), and fakes of the persistent manager and the managed runtime.
#pragma once

#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/LevelGameManager.h"
#include "Runtime/BaseClasses/ManagedWrapperHooks.h"
#include "Runtime/BaseClasses/PersistentManagerHooks.h"

#include <map>
#include <string>
#include <vector>

namespace TestClassID
{
enum : int32_t
{
    Base = 194,
    Middle = 195,
    Leaf = 196,
    LevelManager = 197,
    Owner = 198,
};
}

// Abstract root of the three-level test hierarchy.
class TestBaseObject : public EditorExtension
{
    VORIX_OBJECT_CLASS_WITH_ID(TestBaseObject, EditorExtension, TestClassID::Base, true)

public:
    TestBaseObject(BaseAllocator* allocator, ObjectCreationMode mode) : EditorExtension(allocator, mode) {}
};

class TestMiddleObject : public TestBaseObject
{
    VORIX_OBJECT_CLASS_WITH_ID(TestMiddleObject, TestBaseObject, TestClassID::Middle, false)

public:
    TestMiddleObject(BaseAllocator* allocator, ObjectCreationMode mode) : TestBaseObject(allocator, mode) {}
};

class TestLeafObject : public TestMiddleObject
{
    VORIX_OBJECT_CLASS_WITH_ID(TestLeafObject, TestMiddleObject, TestClassID::Leaf, false)

public:
    TestLeafObject(BaseAllocator* allocator, ObjectCreationMode mode) : TestMiddleObject(allocator, mode) {}
    ~TestLeafObject() override { ++s_Destroyed; }

    static int s_Destroyed;
};

class TestLevelManager : public LevelGameManager
{
    VORIX_OBJECT_CLASS_WITH_ID(TestLevelManager, LevelGameManager, TestClassID::LevelManager, false)

public:
    TestLevelManager(BaseAllocator* allocator, ObjectCreationMode mode) : LevelGameManager(allocator, mode) {}
};

// Destroys the object it owns from its destructor, as a game object destroys its components.
class TestOwnerObject : public EditorExtension
{
    VORIX_OBJECT_CLASS_WITH_ID(TestOwnerObject, EditorExtension, TestClassID::Owner, false)

public:
    TestOwnerObject(BaseAllocator* allocator, ObjectCreationMode mode) : EditorExtension(allocator, mode) {}
    ~TestOwnerObject() override;

    Object* owned = nullptr;
};

// Produces an object of T with a new run-time instance ID.
template <class T> T* ProduceTestObject()
{
    return static_cast<T*>(Object::Produce(T::GetClassIDStatic(), 0, nullptr, kCreateObjectDefault));
}

// Records what the object model asks of the persistent manager.
class FakePersistentManager
{
public:
    FakePersistentManager() { InstallPersistentManagerHooks(*this); }
    ~FakePersistentManager() { GetPersistentManagerHooks().Clear(); }

    void LockManager()
    {
        ++lockDepth;
        calls.push_back("lock");
    }
    void UnlockManager()
    {
        --lockDepth;
        calls.push_back("unlock");
    }
    void DetachObjectFromFile(int32_t instanceID, int mode);
    Object* LoadObjectAndAwake(int32_t instanceID);
    Object* LoadObjectByInstanceID(int32_t instanceID);
    bool IsObjectAvailable(int32_t instanceID) { return instanceID == availableID; }
    int32_t GetSerializedClassID(int32_t) { return 0; }
    int32_t FileAndPathIDToInstanceID(int32_t, int32_t pathID) { return pathID * 2; }
    void InstanceIDToFileAndPathID(int32_t instanceID, int32_t& fileID, int32_t& pathID)
    {
        fileID = 1;
        pathID = instanceID / 2;
    }

    std::vector<std::string> calls;
    int lockDepth = 0;
    // Called inside DetachObjectFromFile, to observe the locks held at that moment.
    void (*onDetach)(int32_t instanceID) = nullptr;
    int32_t availableID = 0;
    // What the loads answer.
    Object* loadResult = nullptr;
};

// A managed runtime stand-in: managed objects are plain records with a native-pointer field.
class FakeManagedRuntime
{
public:
    struct ManagedRecord
    {
        void* nativePointer = reinterpret_cast<void*>(1);
        bool alive = true;
    };

    FakeManagedRuntime() { InstallManagedWrapperHooks(*this); }
    ~FakeManagedRuntime() { GetManagedWrapperHooks().Clear(); }

    static MonoObject* AsManaged(ManagedRecord& record) { return reinterpret_cast<MonoObject*>(&record); }

    uint32_t CreatePinnedHandle(MonoObject* managed) { return NewHandle(managed, false); }
    uint32_t CreateWeakHandle(MonoObject* managed) { return NewHandle(managed, true); }
    MonoObject* GetHandleTarget(uint32_t handle);
    void FreeHandle(uint32_t handle) { handles.erase(handle); }
    void ClearNativePointer(MonoObject* managed) { reinterpret_cast<ManagedRecord*>(managed)->nativePointer = nullptr; }
    void SetNativePointer(MonoObject* managed, void* native)
    {
        reinterpret_cast<ManagedRecord*>(managed)->nativePointer = native;
    }

    struct Handle
    {
        MonoObject* target;
        bool weak;
    };
    std::map<uint32_t, Handle> handles;

private:
    uint32_t NewHandle(MonoObject* managed, bool weak)
    {
        handles[m_Next] = {managed, weak};
        return m_Next++;
    }
    uint32_t m_Next = 1;
};

// Registers the test classes; the core test environment calls it before building the registry.
void RegisterTestObjectClasses();
