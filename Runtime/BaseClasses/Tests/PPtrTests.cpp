/*
 * Exercises the two kinds of object reference that hold an instance ID: PPtr, dereferenced on
 * demand, and LazyPPtr, which keeps the bare ID until Resolve and the result afterwards. The tests
 * produce real objects and compare the pointers that come back. FakePersistentManager takes the
 * place of file loading, returning loadResult and noting each request as text in calls. Each test
 * destroys the objects it produced.
 */
#include "Runtime/BaseClasses/LazyPPtr.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/Tests/TestObjectClasses.h"

#include <gtest/gtest.h>

TEST(PPtr, DereferencesLiveObjectsOfItsClassOnly)
{
    TestMiddleObject* middle = ProduceTestObject<TestMiddleObject>();
    TestLeafObject* leaf = ProduceTestObject<TestLeafObject>();

    EXPECT_EQ(PPtr<TestMiddleObject>().Dereference(), nullptr);
    EXPECT_EQ(PPtr<TestMiddleObject>(middle).Dereference(), middle);
    // A leaf passes as a TestMiddleObject because it derives from it; the reverse on the next line
    // gives null although the object is alive.
    EXPECT_EQ(PPtr<TestMiddleObject>(leaf).Dereference(), leaf);
    EXPECT_EQ(PPtr<TestLeafObject>::FromInstanceID(middle->GetInstanceID()).Dereference(), nullptr);
    EXPECT_EQ(PPtr<Object>::FromInstanceID(middle->GetInstanceID()).Dereference(), middle);

    const PPtr<TestLeafObject> reference(leaf);
    EXPECT_EQ(reference->GetInstanceID(), leaf->GetInstanceID());
    // The reference stays set while its object goes away, so the next dereference must give null
    // and not the old pointer.
    DestroyObjectNow(leaf);
    EXPECT_EQ(reference.Dereference(), nullptr);
    DestroyObjectNow(middle);
}

TEST(PPtr, OnlyPositiveUnknownIDsAreLoadedFromFiles)
{
    FakePersistentManager files;
    TestMiddleObject* loaded = ProduceTestObject<TestMiddleObject>();
    files.loadResult = loaded;

    // A negative ID with no live object gives null without a load request; the positive 70 below
    // goes to the files.
    EXPECT_EQ(PPtr<TestMiddleObject>::FromInstanceID(-900000).Dereference(), nullptr);
    EXPECT_TRUE(files.calls.empty());
    EXPECT_EQ(PPtr<TestMiddleObject>::FromInstanceID(70).Dereference(), loaded);
    EXPECT_EQ(files.calls, std::vector<std::string>{"load 70"});
    DestroyObjectNow(loaded);
}

TEST(LazyPPtr, HoldsAnUnresolvedIDUntilFirstUse)
{
    TestMiddleObject* object = ProduceTestObject<TestMiddleObject>();
    const int32_t id = object->GetInstanceID();
    ASSERT_LT(id, 0);

    LazyPPtr<TestMiddleObject> lazy;
    EXPECT_EQ(lazy.GetInstanceID(), 0);
    EXPECT_EQ(lazy.Resolve(), nullptr);
    lazy.SetInstanceID(id);
    EXPECT_FALSE(lazy.IsResolved());
    EXPECT_EQ(lazy.GetInstanceID(), id);
    EXPECT_EQ(lazy.Resolve(), object);
    EXPECT_TRUE(lazy.IsResolved());
    EXPECT_EQ(lazy.GetInstanceID(), id);

    LazyPPtr<TestMiddleObject> positive;
    // One below the int32_t maximum: a large ID must come back whole while still unresolved.
    positive.SetInstanceID(2147483646);
    EXPECT_EQ(positive.GetInstanceID(), 2147483646);

    const LazyPPtr<TestMiddleObject> pointer(object);
    EXPECT_TRUE(pointer.IsResolved());
    EXPECT_EQ(pointer.GetInstanceID(), id);
    EXPECT_EQ(pointer->GetInstanceID(), id);
    DestroyObjectNow(object);
}

TEST(LazyPPtr, AnIDThatCannotBeLoadedResolvesToNullOnce)
{
    FakePersistentManager files;
    LazyPPtr<TestMiddleObject> lazy;
    lazy.SetInstanceID(80);
    EXPECT_EQ(lazy.Resolve(), nullptr);
    EXPECT_EQ(lazy.Resolve(), nullptr);
    // Two Resolve calls leave a single request, so the failure itself is remembered; the ID then
    // reads as 0, as in an empty reference.
    EXPECT_EQ(files.calls, std::vector<std::string>{"load 80"});
    EXPECT_EQ(lazy.GetInstanceID(), 0);

    // A loaded object of another class does not resolve either.
    TestLevelManager* other = ProduceTestObject<TestLevelManager>();
    files.loadResult = other;
    LazyPPtr<TestMiddleObject> mismatched;
    mismatched.SetInstanceID(82);
    EXPECT_EQ(mismatched.Resolve(), nullptr);
    DestroyObjectNow(other);
}
