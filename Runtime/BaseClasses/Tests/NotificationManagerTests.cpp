/*
 * Tests subscribing to a notification, posting it and unsubscribing, including changes made by
 * callbacks while a post is running. A subscription joins a message, a callback, a user data
 * pointer and a target; Notify picks by target, while Unsubscribe picks by user data. The
 * callbacks log to a shared vector, and the tests read order and recipients from it. Callbacks
 * that change subscriptions reach the manager through a global that the fixture sets.
 */
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/NotificationManager.h"
#include "Runtime/BaseClasses/Tests/TestObjectClasses.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{
struct Call
{
    Object* sender;
    void* userData;
};

std::vector<Call>& Calls()
{
    static std::vector<Call> calls;
    return calls;
}

// Callbacks get only the sender and their user data, and the user data already serves as the
// observer's identity, so the manager has to come from here.
NotificationManager* g_Manager = nullptr;

void Record(Object* sender, void* userData)
{
    Calls().push_back({sender, userData});
}

// Like an animation component: drops all of its observers when one of its targets goes.
void RecordAndUnsubscribeSelf(Object* sender, void* userData)
{
    Record(sender, userData);
    // Removes the subscriptions for other targets as well, and does so while Notify is still going
    // through the observers.
    g_Manager->Unsubscribe(GetEngineMessages().destroyedComponent, userData);
}

class NotificationManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Calls().clear();
        manager = static_cast<NotificationManager*>(
            Object::Produce(ClassID::NotificationManager, 0, nullptr, kCreateObjectDefault));
        g_Manager = manager;
        target = ProduceTestObject<TestMiddleObject>();
        otherTarget = ProduceTestObject<TestMiddleObject>();
    }
    void TearDown() override
    {
        DestroyObjectNow(target);
        DestroyObjectNow(otherTarget);
        DestroyObjectNow(manager);
        g_Manager = nullptr;
    }

    const MessageIdentifier& destroyed = GetEngineMessages().destroyedComponent;
    NotificationManager* manager = nullptr;
    TestMiddleObject* target = nullptr;
    TestMiddleObject* otherTarget = nullptr;
    // Only the addresses of these ints matter; they serve as three distinct user data pointers.
    int observerA = 0;
    int observerB = 0;
    int observerC = 0;
};
} // namespace

TEST_F(NotificationManagerTest, TheOnlyNotificationIsNumberedZero)
{
    EXPECT_EQ(destroyed.messageID, 0);
}

TEST_F(NotificationManagerTest, ObserversAreCalledOnlyForTheirTarget)
{
    manager->Subscribe(destroyed, &Record, &observerA, target);
    // A null target is a target of its own and not a wildcard: observerB stays silent when target
    // is posted and is called only for the post with a null sender.
    manager->Subscribe(destroyed, &Record, &observerB, nullptr);

    manager->Notify(destroyed, otherTarget);
    EXPECT_TRUE(Calls().empty());
    manager->Notify(destroyed, target);
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].sender, target);
    EXPECT_EQ(Calls()[0].userData, &observerA);
    manager->Notify(destroyed, nullptr);
    ASSERT_EQ(Calls().size(), 2u);
    EXPECT_EQ(Calls()[1].userData, &observerB);
}

TEST_F(NotificationManagerTest, UnsubscribeRemovesAnObserverForEveryTarget)
{
    manager->Subscribe(destroyed, &Record, &observerA, target);
    manager->Subscribe(destroyed, &Record, &observerA, otherTarget);
    // Repeats the first subscription on purpose. A single Unsubscribe must remove both copies and
    // the one for otherTarget.
    manager->Subscribe(destroyed, &Record, &observerA, target);
    manager->Subscribe(destroyed, &Record, &observerB, otherTarget);
    EXPECT_TRUE(manager->Unsubscribe(destroyed, &observerA));
    // The result tells whether something was removed, so a second call returns false, as does a
    // call for an observer that never subscribed.
    EXPECT_FALSE(manager->Unsubscribe(destroyed, &observerA));
    EXPECT_FALSE(manager->Unsubscribe(destroyed, &observerC));

    manager->Notify(destroyed, target);
    manager->Notify(destroyed, otherTarget);
    // Posting for both targets yields one call, because observerB on otherTarget is the sole
    // subscription left.
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].userData, &observerB);
}

TEST_F(NotificationManagerTest, EveryObserverOfATargetLearnsThatItGoes)
{
    manager->Subscribe(destroyed, &RecordAndUnsubscribeSelf, &observerA, target);
    manager->Subscribe(destroyed, &RecordAndUnsubscribeSelf, &observerA, otherTarget);
    manager->Subscribe(destroyed, &RecordAndUnsubscribeSelf, &observerB, target);
    manager->Subscribe(destroyed, &Record, &observerC, target);

    // The first two callbacks remove their own entries during the post. The walk must not skip the
    // entry that follows a removed one, so A, B and C are still called, in the order they
    // subscribed.
    manager->Notify(destroyed, target);
    ASSERT_EQ(Calls().size(), 3u);
    EXPECT_EQ(Calls()[0].userData, &observerA);
    EXPECT_EQ(Calls()[1].userData, &observerB);
    EXPECT_EQ(Calls()[2].userData, &observerC);
    // A dropped its observation of the other target too.
    EXPECT_FALSE(manager->Unsubscribe(destroyed, &observerA));
    // C did not unsubscribe in its callback, and this succeeds, which shows that posting does not
    // itself end a subscription.
    EXPECT_TRUE(manager->Unsubscribe(destroyed, &observerC));
}

namespace
{
// Input for the two callbacks below, which have no parameters to spare for it. Set these before
// calling Notify.
void* g_ToRemove = nullptr;
void* g_ToAdd = nullptr;
Object* g_AddTarget = nullptr;

void RemoveAnotherObserver(Object* sender, void* userData)
{
    Record(sender, userData);
    g_Manager->Unsubscribe(GetEngineMessages().destroyedComponent, g_ToRemove);
}

void AddAnotherObserver(Object* sender, void* userData)
{
    Record(sender, userData);
    g_Manager->Subscribe(GetEngineMessages().destroyedComponent, &Record, g_ToAdd, g_AddTarget);
}
} // namespace

TEST_F(NotificationManagerTest, ObserversChangedDuringAPostAreSkippedOrWaitForTheNext)
{
    g_ToRemove = &observerB;
    g_ToAdd = &observerC;
    g_AddTarget = target;
    manager->Subscribe(destroyed, &RemoveAnotherObserver, &observerA, target);
    manager->Subscribe(destroyed, &Record, &observerB, target);
    // observerA subscribes twice with different callbacks: the first removes B before B's turn,
    // the second adds C.
    manager->Subscribe(destroyed, &AddAnotherObserver, &observerA, target);

    manager->Notify(destroyed, target);
    // Both calls belong to A. B was removed before it was reached, and C was added too late for
    // this post.
    ASSERT_EQ(Calls().size(), 2u);
    EXPECT_EQ(Calls()[0].userData, &observerA);
    EXPECT_EQ(Calls()[1].userData, &observerA);

    Calls().clear();
    // Removes both of A's subscriptions although their callbacks differ, so C is the only observer
    // left for the second post.
    manager->Unsubscribe(destroyed, &observerA);
    manager->Notify(destroyed, target);
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].userData, &observerC);
}
