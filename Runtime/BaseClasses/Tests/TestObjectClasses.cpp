// The test classes' registration and the fakes' bodies.
#include "Runtime/BaseClasses/Tests/TestObjectClasses.h"

// Backs the object-model tests with recorded behaviour. The persistent manager fake appends detach
// and load requests to one ordered text list, so a test can check their order and whether a lock
// was held, and loads answer with a single preset object. The managed runtime fake resolves
// handles through its map.
int TestLeafObject::s_Destroyed = 0;

TestOwnerObject::~TestOwnerObject()
{
    DestroyObjectUnlocked(owned);
}

void FakePersistentManager::DetachObjectFromFile(int32_t instanceID, int mode)
{
    calls.push_back("detach " + std::to_string(instanceID) + " mode " + std::to_string(mode) +
                    (lockDepth > 0 ? " locked" : " unlocked"));
    if (onDetach != nullptr)
        onDetach(instanceID);
}

Object* FakePersistentManager::LoadObjectAndAwake(int32_t instanceID)
{
    calls.push_back("load " + std::to_string(instanceID));
    return loadResult;
}

Object* FakePersistentManager::LoadObjectByInstanceID(int32_t instanceID)
{
    calls.push_back("threaded load " + std::to_string(instanceID));
    return loadResult;
}

MonoObject* FakeManagedRuntime::GetHandleTarget(uint32_t handle)
{
    auto found = handles.find(handle);
    if (found == handles.end())
        return nullptr;
    // Managed pointers here are ManagedRecord addresses under another type, so the cast back
    // reaches the alive flag. A pinned handle ignores that flag; a weak one answers null once it
    // is false.
    const ManagedRecord* record = reinterpret_cast<ManagedRecord*>(found->second.target);
    if (found->second.weak && !record->alive)
        return nullptr;
    return found->second.target;
}

void RegisterTestObjectClasses()
{
    RegisterClassCallbacksOf<TestBaseObject>();
    RegisterClassCallbacksOf<TestMiddleObject>();
    RegisterClassCallbacksOf<TestLeafObject>();
    RegisterClassCallbacksOf<TestLevelManager>();
    RegisterClassCallbacksOf<TestOwnerObject>();
}
