// Trigger and collision reports reach the components of both sides after the step, in
// order, with the other side's collider or the collision record.
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Runtime/Dynamics/Tests/DynamicsTestWorld.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"

#include <algorithm>

using ContactReportTests = DynamicsTestWorld;

namespace
{
// Enter first, exit last, and only stays in between.
void ExpectEnterStaysExit(const std::vector<std::string>& names, const char* enter, const char* stay, const char* exit)
{
    // Three names are the least that can hold an enter, a stay and an exit. Stopping here also
    // keeps front() and back() off an empty list.
    ASSERT_GE(names.size(), 3u);
    EXPECT_EQ(names.front(), enter);
    EXPECT_EQ(names.back(), exit);
    // Skips the first and last names. Writing i + 1 < size() avoids subtracting from an unsigned
    // size.
    for (size_t i = 1; i + 1 < names.size(); ++i)
        EXPECT_EQ(names[i], stay) << i;
}
} // namespace

TEST_F(ContactReportTests, TriggerReportsGoToTheTriggerAndToTheOtherSidesBody)
{
    GameObject& zone = MakeBox("zone", Vector3f(0, 0, 0), Vector3f(2, 2, 2), false);
    BoxCollider& zoneCollider = Get<BoxCollider>(zone);
    zoneCollider.SetIsTrigger(true);
    // Trigger messages arrive although the listener announces no supported messages; those bits
    // concern collisions only.
    TestContactListener& zoneListener = AddListener(zone, 0);

    // The falling ball's collider sits on a child; the reports for it go to the body's object.
    GameObject& ball = MakeObject("ball", Vector3f(0, 2, 0), {"Rigidbody"});
    TestContactListener& ballListener = AddListener(ball, 0);
    GameObject& ballShape = MakeObject("ball shape", Vector3f(0, 2, 0), {});
    Get<Transform>(ballShape).SetParent(&Get<Transform>(ball));
    auto& sphere = *static_cast<SphereCollider*>(AddComponentFromName(ballShape, "SphereCollider", nullptr));
    // The sphere was added after its object was parented. This confirms that it belongs to the
    // parent's body before any step depends on it.
    ASSERT_EQ(sphere.GetAttachedRigidbody(), &Get<Rigidbody>(ball));

    // 2.4 s of free fall carries the ball right through the zone, which spans y from -1 to 1, so
    // the exit is reported as well.
    Step(120);
    ASSERT_LT(Get<Transform>(ball).GetPosition().y, -2.0f);
    ExpectEnterStaysExit(zoneListener.Names(), "OnTriggerEnter", "OnTriggerStay", "OnTriggerExit");
    ExpectEnterStaysExit(ballListener.Names(), "OnTriggerEnter", "OnTriggerStay", "OnTriggerExit");
    // Each side is handed the other side's collider: the zone gets the child's sphere, the ball's
    // object gets the zone's box.
    EXPECT_EQ(zoneListener.received.front().collider, &sphere);
    EXPECT_EQ(ballListener.received.front().collider, &zoneCollider);
}

TEST_F(ContactReportTests, CollisionReportsCarryTheRecordSeenFromEachSide)
{
    GameObject& floor = MakeBox("floor", Vector3f(0, 0, 0), Vector3f(10, 1, 10), false);
    // The floor asks for no collision messages itself, yet the checks below expect it to get the
    // same sequence as the ball. The ball's bits are enough to have the pair reported to both
    // sides.
    TestContactListener& floorListener = AddListener(floor, 0);
    GameObject& ball = MakeObject("ball", Vector3f(0, 1.5f, 0), {"SphereCollider", "Rigidbody"});
    // The ball's object handles stays, which puts its actor into the reporting group 2.
    TestContactListener& ballListener = AddListener(ball, kSupportsCollisionStay | kSupportsCollisionEnterExit);

    Step(60);
    // Lifting the ball off the floor forces the exit. With its velocity cleared it falls only
    // about a centimetre in the two steps that follow, so no new contact can begin.
    Get<Transform>(ball).SetPosition(Vector3f(0, 5, 0));
    Get<Rigidbody>(ball).SetVelocity(Vector3f::zero);
    Step(2);

    ExpectEnterStaysExit(ballListener.Names(), "OnCollisionEnter", "OnCollisionStay", "OnCollisionExit");
    ExpectEnterStaysExit(floorListener.Names(), "OnCollisionEnter", "OnCollisionStay", "OnCollisionExit");
    EXPECT_EQ(ballListener.Names(), floorListener.Names());

    // These references point into the listeners' lists, so no further step may run while they are
    // in use: a new message could reallocate the storage.
    const ContactRecord& fromBall = ballListener.received.front().collision;
    const ContactRecord& fromFloor = floorListener.received.front().collision;
    Rigidbody* body = &Get<Rigidbody>(ball);
    // The ball receives on its own side, the floor on the other.
    const uint8_t ballSide = fromBall.rigidbodyA == body ? 0 : 1;
    // Which body the kit puts first is not assumed. If the ball is side A, its own copy must say 0
    // and the floor's copy 1; if it is side B, the other way round.
    EXPECT_EQ(fromBall.receiverSide, ballSide);
    EXPECT_EQ(fromFloor.receiverSide, 1 - ballSide);
    Collider* floorCollider = &Get<BoxCollider>(floor);
    EXPECT_EQ(ballSide == 0 ? fromBall.colliderB : fromBall.colliderA, floorCollider);
    // The floor has a collider but no rigid body, so its side of the record holds a null body.
    EXPECT_EQ(ballSide == 0 ? fromBall.rigidbodyB : fromBall.rigidbodyA, nullptr);
    ASSERT_FALSE(fromBall.points.empty());
    // The contact points keep the same A and B order as the record that holds them.
    EXPECT_EQ(fromBall.points.front().colliderA, fromBall.colliderA);
    // The floor is 1 high and centred on 0, so its top, where the ball rests, is at 0.5.
    EXPECT_NEAR(fromBall.points.front().point.y, 0.5f, 0.05f);
}

TEST_F(ContactReportTests, ObjectsThatHandleOnlyEnterAndExitGetNoStays)
{
    MakeBox("floor", Vector3f(0, 0, 0), Vector3f(10, 1, 10), false);
    GameObject& ball = MakeObject("ball", Vector3f(0, 1.2f, 0), {"SphereCollider", "Rigidbody"});
    TestContactListener& listener = AddListener(ball, kSupportsCollisionEnterExit);
    Step(60);
    // Comparing the whole list rules out stays during the rest of the 1.2 s, and also an exit,
    // since the ball is still lying on the floor.
    EXPECT_EQ(listener.Names(), std::vector<std::string>{"OnCollisionEnter"});

    // Placed 3 units aside so that it meets only the floor. With neither bit set on either object,
    // the contact produces no message at all.
    GameObject& silent = MakeObject("silent", Vector3f(3, 1.2f, 0), {"SphereCollider", "Rigidbody"});
    TestContactListener& silentListener = AddListener(silent, 0);
    Step(60);
    EXPECT_TRUE(silentListener.received.empty());
}

TEST_F(ContactReportTests, ImmediateDestructionIsRefusedOnlyWhileReportsAreDispatched)
{
    GameObject& zone = MakeBox("zone", Vector3f(0, 0, 0), Vector3f(2, 2, 2), false);
    Get<BoxCollider>(zone).SetIsTrigger(true);
    TestContactListener& listener = AddListener(zone, 0);
    // The ball starts inside the zone, so a single step is enough to produce a report.
    MakeObject("ball", Vector3f(0, 0, 0), {"SphereCollider", "Rigidbody"});
    Step(1);
    ASSERT_FALSE(listener.received.empty());
    // The listener samples the flag inside its handler; the next check samples it again after the
    // step, when the refusal must be lifted.
    EXPECT_TRUE(listener.destructionRefusedInHandler);
    EXPECT_FALSE(IsImmediateDestructionDisabled());
}

TEST_F(ContactReportTests, ZeroStepRecordsWaitForTheNextStepAndForgetDestroyedColliders)
{
    GameObject& zone = MakeBox("zone", Vector3f(0, 0, 0), Vector3f(2, 2, 2), false);
    Get<BoxCollider>(zone).SetIsTrigger(true);
    TestContactListener& listener = AddListener(zone, 0);
    GameObject* ball = &MakeObject("ball", Vector3f(0, 0, 0), {"SphereCollider", "Rigidbody"});
    manager->SimulateZeroStep();
    // The zero step finds the overlap but delivers nothing yet.
    EXPECT_TRUE(listener.received.empty());

    // The ball goes before the next step: its pending record must not reach anyone.
    DestroyObjectNow(ball);
    Step(1);
    EXPECT_TRUE(listener.received.empty());

    // The counterpart of the case above: with both colliders still alive, the report does arrive
    // with the next step.
    MakeObject("second ball", Vector3f(0, 0, 0), {"SphereCollider", "Rigidbody"});
    manager->SimulateZeroStep();
    Step(1);
    ASSERT_FALSE(listener.received.empty());
    EXPECT_EQ(listener.received.front().name, "OnTriggerEnter");
}
