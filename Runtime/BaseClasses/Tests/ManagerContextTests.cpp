/*
 * Checks the global manager table that GetManagerContext returns: the class ID held for a slot,
 * the manager stored in it, and how destroying a manager empties it. The tests write straight into
 * m_Managers and read back through the lookup functions. The table outlives a single test, so a
 * test that stores managers also destroys them, which is what sets their slots back to null.
 */
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/NotificationManager.h"
#include "Runtime/BaseClasses/Tests/TestObjectClasses.h"

#include <gtest/gtest.h>

TEST(ManagerContext, ClassIDsComeFromTheRegistryByName)
{
    ManagerContext& context = GetManagerContext();
    EXPECT_EQ(context.m_ManagerClassIDs[ManagerContext::kNotificationManager], ClassID::NotificationManager);
    EXPECT_STREQ(ManagerContext::GetManagerClassName(ManagerContext::kHaloManager), "HaloManager");
    EXPECT_STREQ(ManagerContext::GetManagerClassName(ManagerContext::kLightmapSettings), "LightmapSettings");
    for (int index = 0; index < ManagerContext::kManagerCount; ++index)
    {
        // A name the registry does not know must give -1 in the table as well, so the two lookups
        // agree on a missing class.
        if (ClassNameToClassID(ManagerContext::GetManagerClassName(index)) == -1)
        {
            EXPECT_EQ(context.m_ManagerClassIDs[index], -1) << index;
        }
    }
}

TEST(ManagerContext, DestroyedManagersLeaveEverySlotTheyHeld)
{
    ManagerContext& context = GetManagerContext();
    TestLevelManager* behaviours = ProduceTestObject<TestLevelManager>();
    // This object is never put in a slot; destroying it must not disturb slots that hold another
    // object of the same class.
    TestLevelManager* unlisted = ProduceTestObject<TestLevelManager>();
    context.m_Managers[ManagerContext::kBehaviourManager] = behaviours;
    // The same manager sits in two slots, so one destruction has to clear both and not stop at the
    // first match.
    context.m_Managers[ManagerContext::kUpdateManager] = behaviours;
    EXPECT_EQ(GetManagerFromContext(ManagerContext::kBehaviourManager), behaviours);
    EXPECT_EQ(LookupGameManager(ManagerContext::kUpdateManager), behaviours);

    DestroyObjectNow(unlisted);
    EXPECT_EQ(GetManagerFromContext(ManagerContext::kBehaviourManager), behaviours);
    DestroyObjectNow(behaviours);
    EXPECT_EQ(GetManagerFromContext(ManagerContext::kBehaviourManager), nullptr);
    EXPECT_EQ(LookupManagerFromContext(ManagerContext::kUpdateManager), nullptr);
}

TEST(ManagerContext, ALevelChangeReplacesEveryLevelManager)
{
    ManagerContext& context = GetManagerContext();
    auto loadLevel = [&] {
        for (int index = ManagerContext::kFirstLevelManager; index < ManagerContext::kManagerCount; ++index)
            context.m_Managers[index] = ProduceTestObject<TestLevelManager>();
    };
    auto unloadLevel = [&] {
        for (int index = ManagerContext::kFirstLevelManager; index < ManagerContext::kManagerCount; ++index)
            DestroyObjectNow(context.m_Managers[index]);
    };

    loadLevel();
    const int32_t firstSceneID = GetManagerFromContext(ManagerContext::kScene)->GetInstanceID();
    unloadLevel();
    for (int index = ManagerContext::kFirstLevelManager; index < ManagerContext::kManagerCount; ++index)
        EXPECT_EQ(GetManagerFromContext(index), nullptr) << index;
    loadLevel();
    ASSERT_NE(GetManagerFromContext(ManagerContext::kScene), nullptr);
    // IDs are compared because freed memory can be handed out again, so a new manager could have
    // the old one's address.
    EXPECT_NE(GetManagerFromContext(ManagerContext::kScene)->GetInstanceID(), firstSceneID);
    unloadLevel();
}

TEST(ManagerContext, ManagersAreNamedAfterTheirClass)
{
    TestLevelManager* manager = ProduceTestObject<TestLevelManager>();
    EXPECT_STREQ(manager->GetName(), "TestLevelManager");
    DestroyObjectNow(manager);

    Object* notifications = Object::Produce(ClassID::NotificationManager, 0, nullptr, kCreateObjectDefault);
    ASSERT_NE(notifications, nullptr);
    EXPECT_STREQ(notifications->GetName(), "NotificationManager");
    DestroyObjectNow(notifications);
}
