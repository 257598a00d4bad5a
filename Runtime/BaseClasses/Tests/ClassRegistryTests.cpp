/*
 * Checks the class registry's answers: names against IDs, the parent chain, lists of derived
 * classes, and what happens when an ID is registered twice. The queries run on the engine's own
 * classes and on a small chain of test classes in which Leaf derives from Middle and Middle from
 * Base. The registry is shared by the whole process and has to be filled before these tests run.
 * The last test adds a class to it and rebuilds it, so it also checks that earlier answers still
 * hold.
 */
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/Tests/TestLogRecorder.h"
#include "Runtime/BaseClasses/Tests/TestObjectClasses.h"

#include <gtest/gtest.h>

TEST(ClassRegistry, NamesAndIDsLookUpExactly)
{
    EXPECT_EQ(ClassNameToClassID("EditorExtension"), ClassID::EditorExtension);
    // Lookup is case-sensitive, and an unknown or null name gives -1.
    EXPECT_EQ(ClassNameToClassID("editorextension"), -1);
    EXPECT_EQ(ClassNameToClassID("NotificationManager"), ClassID::NotificationManager);
    EXPECT_EQ(StringToClassID("Object"), ClassID::Object);
    EXPECT_EQ(ClassNameToClassID(nullptr), -1);
    EXPECT_EQ(ClassIDToName(ClassID::GlobalGameManager), "GlobalGameManager");
    EXPECT_EQ(ClassIDToName(10), "");

    // The answer 0 is given for Object, for EditorExtension and for the unregistered ID 10 alike,
    // so it does not show whether an ID is known.
    const std::pair<int32_t, int32_t> parents[] = {
        {ClassID::EditorExtension, 0},
        {ClassID::Object, 0},
        {ClassID::NotificationManager, 6},
        {ClassID::GlobalGameManager, 9},
        {ClassID::LevelGameManager, 9},
        {TestClassID::Leaf, TestClassID::Middle},
        {10, 0},
    };
    for (const auto& [classID, parent] : parents)
        EXPECT_EQ(GetParentClassID(classID), parent) << classID;

    const ClassInfo* info = FindClassInfo(TestClassID::Leaf);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->size, sizeof(TestLeafObject));
    EXPECT_FALSE(info->isAbstract);
    EXPECT_TRUE(FindClassInfo(ClassID::GameManager)->isAbstract);
    EXPECT_EQ(FindClassInfo(ClassID::Object)->factory, nullptr);
    EXPECT_EQ(FindClassInfo(10), nullptr);
}

TEST(ClassRegistry, ClassTreeQueriesFollowTheParentChain)
{
    struct Case
    {
        int32_t classID;
        int32_t baseID;
        bool derived;
    };
    // The relation runs only from derived to base, so swapping a true pair gives false.
    // Unregistered, negative and too large IDs must give false on either side, and an unregistered
    // ID is not even derived from itself, as {10, 10} shows.
    const Case cases[] = {
        {TestClassID::Leaf, TestClassID::Middle, true},
        {TestClassID::Leaf, TestClassID::Base, true},
        {TestClassID::Leaf, ClassID::EditorExtension, true},
        {TestClassID::Leaf, ClassID::Object, true},
        {TestClassID::Middle, TestClassID::Leaf, false},
        {TestClassID::Base, TestClassID::Middle, false},
        {TestClassID::Leaf, ClassID::GameManager, false},
        {ClassID::NotificationManager, ClassID::GameManager, true},
        {ClassID::LevelGameManager, ClassID::GlobalGameManager, false},
        {10, 10, false},
        {10, ClassID::Object, false},
        {-1, ClassID::Object, false},
        {ClassID::Object, -1, false},
        {INT32_MIN, INT32_MIN, false},
        {TestClassID::Leaf, 5000, false},
        {GetMaxClassID(), ClassID::Object, false},
        {ClassID::Object, GetMaxClassID(), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Object::IsDerivedFromClassID(c.classID, c.baseID), c.derived) << c.classID << " " << c.baseID;

    // In contrast to the unregistered 10, each of these registered classes counts as derived from
    // itself.
    for (int32_t classID : {0, 3, 6, 9, 18, 52, 194, 195, 196})
        EXPECT_TRUE(Object::IsDerivedFromClassID(classID, classID)) << classID;

    TestLeafObject* leaf = ProduceTestObject<TestLeafObject>();
    EXPECT_TRUE(leaf->IsDerivedFrom(TestClassID::Base));
    EXPECT_FALSE(leaf->IsDerivedFrom(TestClassID::LevelManager));
    EXPECT_EQ(dynamic_pptr_cast<TestMiddleObject*>(leaf), leaf);
    EXPECT_EQ(dynamic_pptr_cast<TestLevelManager*>(leaf), nullptr);
    // A null pointer casts to null, the same answer as for an object of an unrelated class.
    EXPECT_EQ(dynamic_pptr_cast<TestMiddleObject*>(nullptr), nullptr);
    DestroyObjectNow(leaf);
}

// The list includes the starting class itself. Passing true leaves out abstract classes, which
// removes 194 here.
TEST(ClassRegistry, FindAllDerivedClassesListsInIDOrder)
{
    std::vector<int32_t> all;
    Object::FindAllDerivedClasses(TestClassID::Base, all, false);
    EXPECT_EQ(all, (std::vector<int32_t>{194, 195, 196}));

    std::vector<int32_t> concrete;
    Object::FindAllDerivedClasses(TestClassID::Base, concrete, true);
    EXPECT_EQ(concrete, (std::vector<int32_t>{195, 196}));

    std::vector<int32_t> managers;
    Object::FindAllDerivedClasses(ClassID::GameManager, managers, true);
    // Only single members are checked, since the full list depends on which managers are
    // registered. GlobalGameManager is missing because the abstract classes were filtered out.
    EXPECT_NE(std::find(managers.begin(), managers.end(), ClassID::NotificationManager), managers.end());
    EXPECT_EQ(std::find(managers.begin(), managers.end(), ClassID::GlobalGameManager), managers.end());
}

namespace
{
// The callbacks below capture nothing, so they have to count in variables at file level.
int g_FirstRegisterCalls = 0;
int g_SecondRegisterCalls = 0;
int g_SecondInitCalls = 0;
} // namespace

TEST(ClassRegistry, ASecondRegistrationOfAnIDIsReportedAndReplacesTheCallbacks)
{
    // The recorder must exist before the registrations to catch their messages. The first one logs
    // nothing, so the single message counted later comes from the second.
    TestLogRecorder log;
    constexpr int32_t kSpareClassID = 199;
    RegisterClassCallbacks(
        kSpareClassID, [] { ++g_FirstRegisterCalls; }, nullptr, nullptr);
    EXPECT_TRUE(log.GetMessages().empty());
    RegisterClassCallbacks(
        kSpareClassID, [] { ++g_SecondRegisterCalls; }, [] { ++g_SecondInitCalls; }, nullptr);
    EXPECT_EQ(log.CountContaining("ClassID: 199 is already registered. ClassID's have to be unique"), 1u);

    InitializeAllClasses();
    RunClassInitCallbacks();
    // A count of 0 shows that registering does not run the callback and that the second
    // registration replaced it before the classes were initialised.
    EXPECT_EQ(g_FirstRegisterCalls, 0);
    EXPECT_EQ(g_SecondRegisterCalls, 1);
    EXPECT_EQ(g_SecondInitCalls, 1);
    // Rebuilding the registry keeps every earlier class and answer.
    EXPECT_TRUE(Object::IsDerivedFromClassID(TestClassID::Leaf, TestClassID::Base));
    // Adding class 199 leaves the maximum at its fixed bound.
    EXPECT_EQ(GetMaxClassID(), ClassID::kMaxClassIDBound);
}
