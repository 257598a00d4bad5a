/*
 * Covers the life of an Object: producing it by class ID, finding it by instance ID or by class,
 * and destroying it along with its ties to the persistent manager, the managed wrapper and the
 * allocator. The instance ID map is global, so the tests compare with counts taken beforehand or
 * filter for their own IDs, and they destroy what they produce. FakePersistentManager and
 * FakeManagedRuntime take effect by being constructed, and their records show which calls were
 * made and in what order.
 */
#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/RuntimeInstanceIDCounter.h"
#include "Runtime/BaseClasses/Tests/TestObjectClasses.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/BaseAllocator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

namespace
{
// Counts requests and forwards them to the default allocator, so the memory itself is ordinary and
// only the routing is under test.
class CountingAllocator final : public BaseAllocator
{
public:
    void* Allocate(size_t size) override
    {
        ++allocations;
        return GetDefaultAllocator().Allocate(size);
    }
    void Deallocate(void* pointer) override
    {
        ++deallocations;
        GetDefaultAllocator().Deallocate(pointer);
    }
    bool NeedsFallback(size_t) const override { return false; }
    bool Contains(const void*) const override { return true; }

    int allocations = 0;
    int deallocations = 0;
};
} // namespace

TEST(Object, ProducedObjectsGetRunTimeIDsAndLeaveTheMapWhenDestroyed)
{
    // The counter is static and other tests add to it, so only the difference is meaningful.
    const int destroyedBefore = TestLeafObject::s_Destroyed;
    Object* object = Object::Produce(TestClassID::Leaf, 0, nullptr, kCreateObjectDefault);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetClassID(), TestClassID::Leaf);
    EXPECT_EQ(dynamic_cast<TestLeafObject*>(object), object);
    const int32_t id = object->GetInstanceID();
    EXPECT_LT(id, 0);
    // For a negative odd number the remainder would be -1, so comparing with 0 tests evenness for
    // negative IDs too.
    EXPECT_EQ(id % 2, 0);
    EXPECT_TRUE(object->IsDirty());
    EXPECT_FALSE(object->IsPersistent());
    EXPECT_EQ(object->GetHideFlags(), 0);
    EXPECT_EQ(object->GetAllocator(), &GetDefaultAllocator());
    EXPECT_EQ(InstanceIDToObject(id), object);
    EXPECT_EQ(InstanceIDToObjectLocked(id), object);

    DestroyObjectNow(object);
    EXPECT_EQ(TestLeafObject::s_Destroyed, destroyedBefore + 1);
    EXPECT_EQ(InstanceIDToObject(id), nullptr);
    DestroyObjectNow(nullptr);
}

TEST(Object, UnknownAndAbstractClassesProduceNothingAndTakeNoID)
{
    Object* before = ProduceTestObject<TestMiddleObject>();
    const int32_t unregisteredOrAbstract[] = {10, ClassID::Object, ClassID::GameManager, TestClassID::Base, -5, 5000};
    for (int32_t classID : unregisteredOrAbstract)
        EXPECT_EQ(Object::Produce(classID, 0, nullptr, kCreateObjectDefault), nullptr) << classID;
    Object* after = ProduceTestObject<TestMiddleObject>();
    // Run-time IDs go down in steps of 2. A gap of exactly 2 therefore proves that none of the
    // failed attempts in between used up an ID.
    EXPECT_EQ(after->GetInstanceID(), before->GetInstanceID() - 2);
    DestroyObjectNow(before);
    DestroyObjectNow(after);
}

TEST(Object, RunTimeIDCounterStartsAtMinus12AndReservesDownToMinus10000)
{
    // A separate counter, so the expected numbers do not depend on how many objects the process
    // has already produced.
    RuntimeInstanceIDCounter counter;
    EXPECT_EQ(counter.Next(), -12);
    EXPECT_EQ(counter.Next(), -14);
    EXPECT_EQ(counter.Next(), -16);
    // Moves the counter down to -10000, so the next ID is -10002. The second call finds it already
    // past that point and must not move it back up, which would hand out -10002 again.
    counter.Reserve();
    EXPECT_EQ(counter.Next(), -10002);
    counter.Reserve();
    EXPECT_EQ(counter.Next(), -10004);
}

TEST(Object, GivenInstanceIDsEnterTheMapByCreationMode)
{
    struct Case
    {
        ObjectCreationMode mode;
        bool inMap;
        bool dirty;
    };
    const Case cases[] = {
        {kCreateObjectDefault, true, true},
        {kCreateObjectFromNonMainThread, false, false},
        {kCreateObjectDefaultNoLock, true, true},
    };
    int32_t id = 900002;
    for (const Case& c : cases)
    {
        Object* object = Object::Produce(TestClassID::Middle, id, nullptr, c.mode);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->GetInstanceID(), id);
        EXPECT_EQ(InstanceIDToObject(id) == object, c.inMap) << c.mode;
        EXPECT_EQ(object->IsDirty(), c.dirty) << c.mode;
        // Must also work for the object that never entered the map.
        DestroyObjectNow(object);
        EXPECT_EQ(InstanceIDToObject(id), nullptr);
        // Gives each mode an ID of its own, so one case cannot find an object from another.
        id += 2;
    }
}

TEST(Object, ASecondObjectWithATakenIDNeitherReplacesNorRemovesTheFirst)
{
    Object* first = Object::Produce(TestClassID::Middle, 900102, nullptr, kCreateObjectDefault);
    Object* second = Object::Produce(TestClassID::Middle, 900102, nullptr, kCreateObjectDefault);
    EXPECT_EQ(InstanceIDToObject(900102), first);
    // The map entry for this ID belongs to first, so removal has to check which object is stored
    // and not just the ID.
    DestroyObjectNow(second);
    EXPECT_EQ(InstanceIDToObject(900102), first);
    DestroyObjectNow(first);
    EXPECT_EQ(InstanceIDToObject(900102), nullptr);
}

TEST(Object, MemoryGoesBackToTheProducingAllocator)
{
    // Has to outlive the object, because destruction returns the memory through this allocator.
    CountingAllocator allocator;
    Object* object = Object::Produce(TestClassID::Leaf, 0, &allocator, kCreateObjectDefault);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetAllocator(), &allocator);
    EXPECT_EQ(allocator.allocations, 1);
    DestroyObjectNow(object);
    EXPECT_EQ(allocator.deallocations, 1);
}

TEST(Object, FlagsStartClearAndHideFlagsUseTheHighBits)
{
    TestMiddleObject* object = ProduceTestObject<TestMiddleObject>();
    object->ClearDirty();
    EXPECT_FALSE(object->IsDirty());
    object->SetHideFlags(0x1D);
    // Only the low four bits are kept: 0x1D is 1 1101 in binary, and without the fifth bit it is
    // 0xD.
    EXPECT_EQ(object->GetHideFlags(), 0xD);
    // Neither the dropped bit nor the change of hide flags may touch the dirty bit.
    EXPECT_FALSE(object->IsDirty());
    object->SetPersistent(true);
    EXPECT_TRUE(object->IsPersistent());
    // Clears the hide flags and leaves the persistent flag alone, as the next two checks show.
    object->ClearCopiedLinks();
    EXPECT_EQ(object->GetHideFlags(), 0);
    EXPECT_TRUE(object->IsPersistent());
    // Destroying a persistent object would detach it through the persistent manager, and this test
    // sets none up.
    object->SetPersistent(false);
    DestroyObjectNow(object);
}

TEST(Object, FindObjectsOfClassIDCountsEveryDerivedClass)
{
    const size_t baseBefore = Object::FindObjectsOfClassID(TestClassID::Base, nullptr);
    const size_t leafBefore = Object::FindObjectsOfClassID(TestClassID::Leaf, nullptr);
    Object* objects[] = {ProduceTestObject<TestMiddleObject>(), ProduceTestObject<TestLeafObject>(),
                         ProduceTestObject<TestLeafObject>(), ProduceTestObject<TestLevelManager>()};

    std::vector<Object*> found;
    // One middle and two leaf objects make the three; TestLevelManager is not derived from the
    // base class. The vector also receives matches that existed before, hence the baseline in both
    // numbers.
    EXPECT_EQ(Object::FindObjectsOfClassID(TestClassID::Base, &found), baseBefore + 3);
    EXPECT_EQ(found.size(), baseBefore + 3);
    EXPECT_EQ(Object::FindObjectsOfClassID(TestClassID::Leaf, nullptr), leafBefore + 2);
    std::vector<int32_t> ids;
    Object::FindInstanceIDsOfClassID(TestClassID::Leaf, &ids);
    EXPECT_NE(std::find(ids.begin(), ids.end(), objects[1]->GetInstanceID()), ids.end());
    EXPECT_EQ(std::find(ids.begin(), ids.end(), objects[0]->GetInstanceID()), ids.end());

    for (Object* object : objects)
        DestroyObjectNow(object);
    EXPECT_EQ(Object::FindObjectsOfClassID(TestClassID::Base, nullptr), baseBefore);
}

// Searches return objects in the map's bucket order, the order of their IDs' hashes, which is
// what a closed scene's teardown follows; not the order of the IDs. The IDs are picked so that
// the low five bits of their hashes differ: then no two share a home bucket at any table size,
// and the order is that of their home buckets.
TEST(Object, FindObjectsOfClassIDFollowsTheMapsBucketOrder)
{
    std::vector<int32_t> ids;
    // Holds one bit for each of the 32 possible values of the low five hash bits. A hash ending in
    // 3, for example, sets bit 3, and a later ID whose hash also ends in 3 is passed over.
    uint32_t usedLowBits = 0;
    for (int32_t id = 900002; ids.size() < 12 && id < 902000; id += 2)
    {
        const uint32_t lowBits = 1u << (InstanceIDMap::HashInt32(static_cast<uint32_t>(id)) & 31);
        if ((usedLowBits & lowBits) != 0)
            continue;
        usedLowBits |= lowBits;
        ids.push_back(id);
    }
    ASSERT_EQ(ids.size(), 12u);
    std::vector<Object*> objects;
    for (int32_t id : ids)
        objects.push_back(Object::Produce(TestClassID::Leaf, id, nullptr, kCreateObjectDefault));
    // Read after the objects are in the map, since adding them may enlarge it and change the home
    // buckets. The count less one serves as a bit mask, for example 63 for 64 buckets.
    const size_t mask = Object::GetInstanceIDMap().GetBucketCount() - 1;
    std::vector<int32_t> expected = ids;
    std::sort(expected.begin(), expected.end(), [&](int32_t a, int32_t b) {
        return InstanceIDMap::HomeBucket(a, mask) < InstanceIDMap::HomeBucket(b, mask);
    });
    // If bucket order happened to equal ID order, the checks below could not tell the two apart.
    ASSERT_NE(expected, ids);

    const auto isOurs = [&](int32_t id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); };
    std::vector<int32_t> foundIDs;
    Object::FindInstanceIDsOfClassID(TestClassID::Leaf, &foundIDs);
    // Leaf objects from elsewhere may be in the map. Erasing them keeps the relative order of the
    // rest, which is what the comparison needs.
    std::erase_if(foundIDs, [&](int32_t id) { return !isOurs(id); });
    EXPECT_EQ(foundIDs, expected);
    std::vector<Object*> found;
    Object::FindObjectsOfClassID(TestClassID::Leaf, &found);
    std::vector<int32_t> foundObjectIDs;
    for (Object* object : found)
    {
        if (isOurs(object->GetInstanceID()))
            foundObjectIDs.push_back(object->GetInstanceID());
    }
    EXPECT_EQ(foundObjectIDs, expected);
    for (Object* object : objects)
        DestroyObjectNow(object);
}

TEST(Object, LoadingByInstanceIDAsksThePersistentManagerOnlyForPositiveIDs)
{
    // No persistent manager exists yet, so even a positive ID has to yield null.
    EXPECT_EQ(LoadObjectByInstanceID(2), nullptr);
    FakePersistentManager files;
    Object* live = ProduceTestObject<TestMiddleObject>();
    // The object is alive, yet the result is null: this function does not search the map, and a
    // negative ID is not passed on to the manager.
    EXPECT_EQ(LoadObjectByInstanceID(live->GetInstanceID()), nullptr);
    EXPECT_EQ(LoadObjectByInstanceID(0), nullptr);
    EXPECT_TRUE(files.calls.empty());

    // The fake returns this object for the requested ID, so ID 40 yields live although live has a
    // different one.
    files.loadResult = live;
    EXPECT_EQ(LoadObjectByInstanceID(40), live);
    EXPECT_EQ(files.calls, std::vector<std::string>{"load 40"});

    EXPECT_TRUE(IsObjectLoadedOrLoadable(live->GetInstanceID()));
    files.availableID = 42;
    EXPECT_TRUE(IsObjectLoadedOrLoadable(42));
    // 44 is neither in the map nor available from the fake, unlike the two IDs before it.
    EXPECT_FALSE(IsObjectLoadedOrLoadable(44));

    int32_t ids[] = {live->GetInstanceID(), 44, 0};
    // Zeroes the IDs whose objects are loaded and keeps the others, so the caller is left with
    // those still to be loaded.
    ClearLoadedInstanceIDs(ids, 3);
    EXPECT_EQ(ids[0], 0);
    EXPECT_EQ(ids[1], 44);

    int32_t fileID = -1;
    int32_t pathID = -1;
    InstanceIDToFileAndPathID(20, fileID, pathID);
    EXPECT_EQ(fileID, 1);
    EXPECT_EQ(pathID, 10);
    EXPECT_EQ(FileAndPathIDToInstanceID(0, 10), 20);
    DestroyObjectNow(live);
}

TEST(Object, ThreadSafeLookupOffTheMainThreadReadsWithoutIntegrating)
{
    FakePersistentManager files;
    Object* live = ProduceTestObject<TestMiddleObject>();
    files.loadResult = live;
    // With no main thread recorded, every thread takes the locked path.
    Thread::ClearMainThreadID();
    EXPECT_EQ(InstanceIDToObjectThreadSafe(live->GetInstanceID()), live);
    // The map already had the object, so the manager was not asked; ID 60 below is not in the map
    // and goes to the threaded load.
    EXPECT_TRUE(files.calls.empty());
    EXPECT_EQ(InstanceIDToObjectThreadSafe(60), live);
    EXPECT_EQ(files.calls, std::vector<std::string>{"threaded load 60"});
    Thread::SetMainThreadID(Thread::GetCurrentThreadID());
    DestroyObjectNow(live);
}

TEST(Object, PersistentObjectsAreDetachedBeforeTheRegistryMutexIsTaken)
{
    FakePersistentManager files;
    // While detaching, another thread must still get through the registry mutex.
    files.onDetach = [](int32_t) {
        // Shared with the thread, so the promise still exists if the wait below times out and this
        // function returns first.
        auto looked = std::make_shared<std::promise<void>>();
        std::future<void> done = looked->get_future();
        // A second thread is needed because a mutex that can be locked again by its owner would
        // let this one through. It is detached because joining it would hang the test if the mutex
        // were held; the timed wait turns that case into a failure.
        std::thread([looked] {
            InstanceIDToObjectLocked(2);
            looked->set_value();
        }).detach();
        EXPECT_EQ(done.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    };
    Object* object = ProduceTestObject<TestMiddleObject>();
    object->SetPersistent(true);
    const std::string id = std::to_string(object->GetInstanceID());
    DestroyObjectNow(object);
    // The word "locked" in the record shows that the detach happened between taking and releasing
    // the manager's lock.
    EXPECT_EQ(files.calls, (std::vector<std::string>{"lock", "detach " + id + " mode 1 locked", "unlock"}));

    files.calls.clear();
    Object* runtimeObject = ProduceTestObject<TestMiddleObject>();
    DestroyObjectNow(runtimeObject);
    // An object that is not persistent still takes the manager's lock, but nothing is detached.
    EXPECT_EQ(files.calls, (std::vector<std::string>{"lock", "unlock"}));
}

TEST(Object, OwnedPersistentObjectsAreDetachedUnderTheManagerLock)
{
    FakePersistentManager files;
    TestOwnerObject* owner = ProduceTestObject<TestOwnerObject>();
    Object* owned = ProduceTestObject<TestMiddleObject>();
    owned->SetPersistent(true);
    // Destroying the owner destroys this object too.
    owner->owned = owned;
    const std::string ownedID = std::to_string(owned->GetInstanceID());
    DestroyObjectNow(owner);
    // A single pair of lock and unlock surrounds the detach: the nested destruction runs under the
    // lock already taken for the owner.
    EXPECT_EQ(files.calls, (std::vector<std::string>{"lock", "detach " + ownedID + " mode 1 locked", "unlock"}));
    EXPECT_EQ(InstanceIDToObject(std::stoi(ownedID)), nullptr);
}

TEST(Object, DestroyingByInstanceIDDetachesForUnloadingOnly)
{
    FakePersistentManager files;
    Object* object = ProduceTestObject<TestMiddleObject>();
    const int32_t id = object->GetInstanceID();
    DestroyObjectByInstanceID(id);
    EXPECT_EQ(InstanceIDToObject(id), nullptr);
    // The object was not marked persistent and is detached all the same, with mode 0 where
    // DestroyObjectNow uses mode 1.
    EXPECT_EQ(files.calls,
              (std::vector<std::string>{"lock", "detach " + std::to_string(id) + " mode 0 locked", "unlock"}));
    // The ID no longer leads to an object, and the call has to cope with that.
    DestroyObjectByInstanceID(id);
}

TEST(Object, DestroyingAnObjectLeavesItsManagedWrapperAliveWithoutANativePointer)
{
    FakeManagedRuntime runtime;
    FakeManagedRuntime::ManagedRecord wrapper;
    Object* object = ProduceTestObject<TestMiddleObject>();
    object->SetManagedWrapper(FakeManagedRuntime::AsManaged(wrapper));
    ASSERT_NE(object->GetManagedHandle(), 0u);
    EXPECT_EQ(object->GetManagedObject(), FakeManagedRuntime::AsManaged(wrapper));
    EXPECT_FALSE(runtime.handles.begin()->second.weak);

    DestroyObjectNow(object);
    EXPECT_TRUE(runtime.handles.empty());
    // The wrapper can outlive the native object, so its pointer must be cleared or managed code
    // would follow it into freed memory.
    EXPECT_EQ(wrapper.nativePointer, nullptr);
    EXPECT_TRUE(wrapper.alive);
}

TEST(Object, WeakAndStrongManagedWrapperRoundTrip)
{
    FakeManagedRuntime runtime;
    FakeManagedRuntime::ManagedRecord wrapper;
    Object* object = ProduceTestObject<TestMiddleObject>();
    object->SetManagedWrapper(FakeManagedRuntime::AsManaged(wrapper));

    object->MakeManagedWrapperWeak();
    // While the handle is weak the object reports no wrapper, although a handle still exists.
    EXPECT_EQ(object->GetManagedObject(), nullptr);
    EXPECT_EQ(wrapper.nativePointer, nullptr);
    // Still one handle: the weak one replaces the strong one. A second entry would mean the old
    // handle had leaked.
    ASSERT_EQ(runtime.handles.size(), 1u);
    EXPECT_TRUE(runtime.handles.at(object->GetManagedHandle()).weak);

    EXPECT_TRUE(object->MakeManagedWrapperStrong());
    EXPECT_EQ(object->GetManagedObject(), FakeManagedRuntime::AsManaged(wrapper));
    EXPECT_EQ(wrapper.nativePointer, object);
    ASSERT_EQ(runtime.handles.size(), 1u);
    // The handle is read from the object again, since replacing it may have changed its number.
    EXPECT_FALSE(runtime.handles.at(object->GetManagedHandle()).weak);

    object->MakeManagedWrapperWeak();
    // Plays the part of the garbage collector taking the wrapper while only a weak handle refers
    // to it. Making it strong then fails, and the dead handle has to be released and reset to 0.
    wrapper.alive = false;
    EXPECT_FALSE(object->MakeManagedWrapperStrong());
    EXPECT_EQ(object->GetManagedHandle(), 0u);
    EXPECT_TRUE(runtime.handles.empty());
    DestroyObjectNow(object);
}
