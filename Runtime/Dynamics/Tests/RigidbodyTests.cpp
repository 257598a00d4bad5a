// Rigid bodies: kinematic bodies, sleeping and waking, forces, parking while inactive and
// interpolation between fixed steps.
#include "Platform/PhysicsKit/Actor.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/Tests/DynamicsTestWorld.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Ray.h"

using RigidbodyTests = DynamicsTestWorld;

// These tests drive a rigid body through its component and its transform, step the world and
// compare the two. One step lasts 0.02 s, so a speed of 1 moves a body by 0.02. Most of the pose
// checks depend on who wrote last: the simulation moves the transform of a dynamic body, while a
// transform set by hand moves the body.
TEST_F(RigidbodyTests, KinematicBodyFollowsItsTransformAndIgnoresGravityAndForces)
{
    GameObject& platform = MakeBox("platform", Vector3f(0, 5, 0), Vector3f(2, 0.2f, 2), true);
    Rigidbody& body = Get<Rigidbody>(platform);
    body.SetIsKinematic(true);
    // Twenty steps are 0.4 s, in which a falling body would drop about 0.8.
    Step(20);
    EXPECT_EQ(Get<Transform>(platform).GetPosition().y, 5.0f);
    body.AddForce(Vector3f(0, 1000, 0), PhysicsKit::kImpulse);
    Step(1);
    EXPECT_EQ(body.GetVelocity().y, 0.0f);

    Get<Transform>(platform).SetPosition(Vector3f(1, 5, 0));
    Step(1);
    EXPECT_NEAR(body.GetPosition().x, 1.0f, 1e-5f);
    // The comparison is exact because the step must not write a rounded pose back to the
    // transform.
    EXPECT_EQ(Get<Transform>(platform).GetPosition().x, 1.0f);
}

TEST_F(RigidbodyTests, RestingBodySleepsAndWakesUpOnRequestAndOnForces)
{
    MakeBox("floor", Vector3f(0, 0, 0), Vector3f(10, 1, 10), false);
    // The floor's top is at 0.5 and the box's underside at 0.51, so it drops only 0.01 before it
    // settles.
    GameObject& box = MakeBox("box", Vector3f(0, 1.01f, 0), Vector3f(1, 1, 1), true);
    Rigidbody& body = Get<Rigidbody>(box);
    ASSERT_TRUE(StepUntilSleeping(body, 600));
    const Vector3f resting = Get<Transform>(box).GetPosition();
    body.WakeUp();
    EXPECT_FALSE(body.IsSleeping());
    body.Sleep();
    EXPECT_TRUE(body.IsSleeping());
    Step(5);
    // A sleeping body is not moved at all, so the pose must be equal to the last bit.
    EXPECT_EQ(Get<Transform>(box).GetPosition(), resting);
    body.AddForce(Vector3f(0, 10, 0), PhysicsKit::kVelocityChange);
    EXPECT_FALSE(body.IsSleeping());
    Step(1);
    EXPECT_GT(Get<Transform>(box).GetPosition().y, resting.y);
}

TEST_F(RigidbodyTests, DeactivatedBodyIsParkedWithItsVelocityAndResumesAtItsTransform)
{
    GameObject& box = MakeBox("box", Vector3f(0, 0, 0), Vector3f(1, 1, 1), true);
    Rigidbody& body = Get<Rigidbody>(box);
    // Without gravity the velocity stays at 5 along x, which makes the distance after resuming
    // predictable.
    body.SetUseGravity(false);
    body.SetVelocity(Vector3f(5, 0, 0));
    box.Deactivate(kNormalDeactivate);
    EXPECT_FALSE(body.IsInMainScene());
    EXPECT_EQ(Get<BoxCollider>(box).GetShape(), nullptr);
    // An active box would be hit here after 4.5, well within the length of 10.
    EXPECT_FALSE(manager->RaycastTest(Ray(Vector3f(-5, 0, 0), Vector3f::xAxis), 10.0f, 0xFFFFFFFFu));

    // The transform moves while the body is parked, and activation must take the new pose over.
    Get<Transform>(box).SetPosition(Vector3f(0, 20, 0));
    box.Activate();
    EXPECT_TRUE(body.IsInMainScene());
    ASSERT_NE(Get<BoxCollider>(box).GetShape(), nullptr);
    EXPECT_EQ(Get<BoxCollider>(box).GetAttachedRigidbody(), &body);
    EXPECT_NEAR(body.GetVelocity().x, 5.0f, 1e-4f);
    EXPECT_NEAR(body.GetPosition().y, 20.0f, 1e-5f);
    Step(1);
    // The kept velocity carries the box 5 * 0.02 = 0.1 in one step.
    EXPECT_NEAR(Get<Transform>(box).GetPosition().x, 0.1f, 1e-3f);
}

TEST_F(RigidbodyTests, InterpolationBlendsFromThePreviousStepUnlessTheBodyWasTeleported)
{
    GameObject& box = MakeBox("box", Vector3f(0, 0, 0), Vector3f(1, 1, 1), true);
    Rigidbody& body = Get<Rigidbody>(box);
    body.SetUseGravity(false);
    body.SetInterpolation(Rigidbody::kInterpolate);
    body.SetVelocity(Vector3f(1, 0, 0));
    Step(1);
    ASSERT_NEAR(Get<Transform>(box).GetPosition().x, 0.02f, 1e-4f);

    // The frame clock stands at the last fixed step: the blend shows the previous pose.
    manager->InterpolateBodies();
    EXPECT_NEAR(Get<Transform>(box).GetPosition().x, 0.0f, 1e-4f);
    // This puts the simulated pose back in place of the blended one.
    manager->ResetInterpolatedPoses();
    EXPECT_NEAR(Get<Transform>(box).GetPosition().x, 0.02f, 1e-4f);

    Step(1);
    // Writing the transform after the step counts as a teleport, so the blend must not pull the
    // box back towards its old path.
    Get<Transform>(box).SetPosition(Vector3f(7, 0, 0));
    manager->InterpolateBodies();
    EXPECT_EQ(Get<Transform>(box).GetPosition().x, 7.0f);
    EXPECT_EQ(body.GetPosition().x, 7.0f);
}

TEST_F(RigidbodyTests, ExplosionForceFallsOffWithDistanceAndStopsAtTheRadius)
{
    struct Case
    {
        float radius;
        float expectedSpeed;
    };
    // The box's bounds start 4.5 from the explosion; radius 0 applies the full force.
    const Case cases[] = {{0.0f, 10.0f}, {9.0f, 5.0f}, {4.0f, 0.0f}};
    for (const Case& c : cases)
    {
        GameObject& box = MakeBox("box", Vector3f(5, 0, 0), Vector3f(1, 1, 1), true);
        Rigidbody& body = Get<Rigidbody>(box);
        body.SetUseGravity(false);
        body.AddExplosionForce(10.0f, Vector3f::zero, c.radius, 0.0f, PhysicsKit::kVelocityChange);
        EXPECT_NEAR(body.GetVelocity().x, c.expectedSpeed, 0.05f) << c.radius;
        // Each case makes its box at the same place, so the previous one has to go first.
        DestroyObjectNow(&box);
    }
}
