// Joints: revolute limits, motor and spring; distance limits; locked and free six-degree-of-
// freedom joints; breaking past the break force for each kind; actors released under a joint.
#include "Platform/PhysicsKit/D6Joint.h"
#include "Platform/PhysicsKit/DistanceJoint.h"
#include "Platform/PhysicsKit/RevoluteJoint.h"
#include "Platform/PhysicsKit/Tests/KitTestWorld.h"

#include <cmath>
#include <memory>

namespace PhysicsKit
{

namespace
{

// Ties small boxes to the world with joints, steps the scene and checks angles, distances and
// joint states. FrameToWorld fills the frames on both sides of a joint so that they coincide at
// the start; a test then changes anchors, limits or flags before it calls createJoint.
// BreakRecorder is set as the scene's notify object and keeps the count, impulse and user data of
// breaks, from which the breaking test tells which joint gave way.
class BreakRecorder : public UserNotify
{
public:
    bool onJointBreak(float impulse, Joint& joint) override
    {
        ++breaks;
        lastImpulse = impulse;
        lastUserData = joint.userData;
        return true;
    }
    int breaks = 0;
    float lastImpulse = 0.0f;
    void* lastUserData = nullptr;
};

// A joint of body (at `bodyAt`) to the world at the origin; its axis is Z, its normal X.
template <typename Desc> void FrameToWorld(Desc& desc, Actor* body, const Vec3& bodyAt)
{
    desc.actor[0] = body;
    desc.actor[1] = nullptr;
    // The body starts unrotated, so the world origin in its frame is just the negated position: a
    // body at (1, 0, 0) gets the anchor (-1, 0, 0).
    desc.localAnchor[0] = -bodyAt;
    desc.localAnchor[1] = {0.0f, 0.0f, 0.0f};
    for (int i = 0; i < 2; ++i)
    {
        // Equal axes and normals on both sides make the starting angle 0. The normal must not be
        // parallel to the axis; the last test shows such a frame being refused.
        desc.localAxis[i] = {0.0f, 0.0f, 1.0f};
        desc.localNormal[i] = {1.0f, 0.0f, 0.0f};
    }
}

} // namespace

using JointTest = KitTestWorld;

TEST_F(JointTest, RevoluteLimitHoldsASwingingPendulum)
{
    Actor* body = AddDynamicBox({1.0f, 0.0f, 0.0f}, {0.1f, 0.1f, 0.1f});
    RevoluteJointDesc desc;
    FrameToWorld(desc, body, {1.0f, 0.0f, 0.0f});
    // Limits are in radians; 0.5 is about 29 degrees.
    desc.limit.low.value = -0.5f;
    desc.limit.high.value = 0.5f;
    desc.flags = kRevoluteLimitEnabled;
    RevoluteJoint* joint = scene->createJoint(desc)->isRevoluteJoint();
    ASSERT_NE(joint, nullptr);
    EXPECT_EQ(joint->getState(), kJointSimulating);
    float lowest = 0.0f;
    for (int i = 0; i < 120; ++i)
    {
        Step(1);
        // Keeps the lowest angle of the whole swing, so a brief overshoot past the limit is caught
        // even if the body settles correctly afterwards.
        lowest = std::min(lowest, joint->getAngle());
    }
    EXPECT_GT(lowest, -0.55f);
    // Gravity turns the body clockwise about +Z onto the lower limit.
    EXPECT_NEAR(joint->getAngle(), -0.5f, 0.03f);
    // The arm is 1 long, so at -0.5 radians the body hangs at y = -sin(0.5), about -0.479, still
    // at distance 1 from the anchor.
    EXPECT_NEAR(body->getGlobalPosition().y, -std::sin(0.5f), 0.03f);
    EXPECT_NEAR(Magnitude(body->getGlobalPosition()), 1.0f, 0.01f);
}

TEST_F(JointTest, RevoluteMotorAndSpringDriveTheAngle)
{
    // Without gravity the motor and the spring are the only drives, so the target speed and angle
    // can be reached exactly.
    scene->setGravity({0.0f, 0.0f, 0.0f});
    Actor* motorBody = AddDynamicBox({1.0f, 0.0f, 0.0f}, {0.1f, 0.1f, 0.1f});
    RevoluteJointDesc motor;
    FrameToWorld(motor, motorBody, {1.0f, 0.0f, 0.0f});
    motor.motor.velTarget = 2.0f;
    motor.motor.maxForce = 1000.0f;
    motor.flags = kRevoluteMotorEnabled;
    RevoluteJoint* motorJoint = scene->createJoint(motor)->isRevoluteJoint();

    Actor* springBody = AddDynamicBox({-1.0f, 5.0f, 0.0f}, {0.1f, 0.1f, 0.1f});
    RevoluteJointDesc spring;
    FrameToWorld(spring, springBody, {-1.0f, 5.0f, 0.0f});
    // Replaces the anchors at the origin: the body at (-1, 5, 0) plus (1, 0, 0) gives (0, 5, 0),
    // the same point as the world anchor below.
    spring.localAnchor[0] = {1.0f, 0.0f, 0.0f};
    spring.localAnchor[1] = {0.0f, 5.0f, 0.0f};
    // The last value is the target angle, which the joint is expected to settle at.
    spring.spring = {5.0f, 3.0f, 0.3f};
    spring.flags = kRevoluteSpringEnabled;
    RevoluteJoint* springJoint = scene->createJoint(spring)->isRevoluteJoint();
    Step(300);
    EXPECT_NEAR(motorJoint->getVelocity(), 2.0f, 0.05f);
    EXPECT_NEAR(springJoint->getAngle(), 0.3f, 0.05f);

    // Switching the motor off lets the body spin on.
    motorJoint->setFlags(0);
    const float before = motorJoint->getVelocity();
    Step(10);
    EXPECT_NEAR(motorJoint->getVelocity(), before, 0.05f);
}

TEST_F(JointTest, DistanceJointKeepsTheBodyWithinItsMaximum)
{
    Actor* body = AddDynamicBox({0.0f, -1.0f, 0.0f}, {0.1f, 0.1f, 0.1f});
    DistanceJointDesc desc;
    FrameToWorld(desc, body, {0.0f, -1.0f, 0.0f});
    // Moves the anchor to the body's centre, so the joint's distance equals the magnitude of the
    // body's position. It starts at 1, between the limits 0.5 and 2.
    desc.localAnchor[0] = {0.0f, 0.0f, 0.0f};
    desc.maxDistance = 2.0f;
    desc.minDistance = 0.5f;
    desc.flags = kDistanceMaxEnabled | kDistanceMinEnabled;
    ASSERT_NE(scene->createJoint(desc), nullptr);
    float farthest = 0.0f;
    for (int i = 0; i < 120; ++i)
    {
        Step(1);
        // Records the largest distance of all steps, which bounds the overshoot when the falling
        // body reaches the maximum.
        farthest = std::max(farthest, Magnitude(body->getGlobalPosition()));
    }
    EXPECT_LT(farthest, 2.05f);
    EXPECT_NEAR(Magnitude(body->getGlobalPosition()), 2.0f, 0.02f);

    // Pushed towards the anchor, the minimum holds it off.
    scene->setGravity({0.0f, 20.0f, 0.0f});
    // Hanging at rest, the body may have gone to sleep, and a sleeping body would not react to the
    // changed gravity.
    body->wakeUp();
    Step(120);
    // Gravity now lifts the body from y = -2 towards the anchor at the origin until the minimum
    // stops it.
    EXPECT_NEAR(Magnitude(body->getGlobalPosition()), 0.5f, 0.03f);
}

// With the spring the range is soft: the body is pulled back and settles in the range.
TEST_F(JointTest, SoftDistanceJointSpringsTheBodyBackIntoRange)
{
    scene->setGravity({0.0f, 0.0f, 0.0f});
    Actor* body = AddDynamicBox({3.0f, 0.0f, 0.0f}, {0.1f, 0.1f, 0.1f});
    DistanceJointDesc desc;
    FrameToWorld(desc, body, {3.0f, 0.0f, 0.0f});
    desc.localAnchor[0] = {0.0f, 0.0f, 0.0f};
    // Equal limits shrink the range to one distance, so the spring has a single point to settle
    // at.
    desc.minDistance = 0.5f;
    desc.maxDistance = 0.5f;
    desc.spring = {40.0f, 4.0f, 0.0f};
    desc.flags = kDistanceMaxEnabled | kDistanceMinEnabled | kDistanceSpringEnabled;
    ASSERT_NE(scene->createJoint(desc), nullptr);
    Step(1);
    EXPECT_LT(body->getLinearVelocity().x, 0.0f);
    // One step has given the body speed but hardly moved it from 3, which tells the soft joint
    // from a rigid one that would snap it back.
    EXPECT_GT(Magnitude(body->getGlobalPosition()), 2.9f);
    Step(300);
    EXPECT_NEAR(Magnitude(body->getGlobalPosition()), 0.5f, 0.05f);
}

TEST_F(JointTest, LockedSixDofJointHoldsAndFreeOneLetsGo)
{
    Actor* held = AddDynamicBox({0.0f, 2.0f, 0.0f}, {0.25f, 0.25f, 0.25f});
    D6JointDesc locked;
    FrameToWorld(locked, held, {0.0f, 2.0f, 0.0f});
    locked.xMotion = locked.yMotion = locked.zMotion = kD6MotionLocked;
    locked.twistMotion = locked.swing1Motion = locked.swing2Motion = kD6MotionLocked;
    ASSERT_NE(scene->createJoint(locked), nullptr);
    Actor* loose = AddDynamicBox({3.0f, 2.0f, 0.0f}, {0.25f, 0.25f, 0.25f});
    // The motions are left at their defaults, and the test expects these to be free.
    D6JointDesc free;
    FrameToWorld(free, loose, {3.0f, 2.0f, 0.0f});
    ASSERT_NE(scene->createJoint(free), nullptr);
    Step(60);
    EXPECT_NEAR(held->getGlobalPosition().y, 2.0f, 0.01f);
    EXPECT_NEAR(held->getGlobalOrientationQuat().w, 1.0f, 1e-3f);
    // 60 steps are one second, so the free fall is 0.5 * 9.81 = 4.905, down to about -2.9.
    EXPECT_NEAR(loose->getGlobalPosition().y, 2.0f - 0.5f * 9.81f, 0.1f);
}

TEST_F(JointTest, TwistLimitedSixDofJointStaysInItsTwistRange)
{
    scene->setGravity({0.0f, 0.0f, 0.0f});
    Actor* body = AddDynamicBox({0.0f, 0.0f, 1.0f}, {0.1f, 0.1f, 0.1f});
    D6JointDesc desc;
    FrameToWorld(desc, body, {0.0f, 0.0f, 1.0f});
    desc.xMotion = desc.yMotion = desc.zMotion = kD6MotionLocked;
    desc.twistMotion = kD6MotionLimited;
    desc.twistLimit.low.value = -0.2f;
    desc.twistLimit.high.value = 0.4f;
    desc.swing1Motion = desc.swing2Motion = kD6MotionLocked;
    ASSERT_NE(scene->createJoint(desc), nullptr);
    // At 3 rad/s the body would turn 3 radians in the 60 steps; it must stop at the upper limit of
    // 0.4.
    body->setAngularVelocity({0.0f, 0.0f, 3.0f});
    Step(60);
    // Twist is about the joint axis Z; the body turned the positive way onto the upper limit.
    const Quat q = body->getGlobalOrientationQuat();
    // For a rotation by a about Z the quaternion has z = sin(a/2) and w = cos(a/2), so twice the
    // arctangent gives a back.
    EXPECT_NEAR(2.0f * std::atan2(q.z, q.w), 0.4f, 0.03f);
}

struct BreakCase
{
    const char* name;
    JointType type;
};

class JointBreaking : public KitTestWorld, public ::testing::WithParamInterface<BreakCase>
{
protected:
    // Describes a joint of the tested kind with the body 1 below its anchor. The switch sets what
    // is special to a kind; frames, break force and user data are filled in afterwards through the
    // base description.
    std::unique_ptr<JointDesc> HangingJoint(Actor* body, float maxForce)
    {
        std::unique_ptr<JointDesc> desc;
        switch (GetParam().type)
        {
        case kJointRevolute:
            desc = std::make_unique<RevoluteJointDesc>();
            break;
        case kJointDistance: {
            auto distance = std::make_unique<DistanceJointDesc>();
            distance->maxDistance = 1.0f;
            distance->flags = kDistanceMaxEnabled;
            desc = std::move(distance);
            break;
        }
        case kJointD6: {
            auto d6 = std::make_unique<D6JointDesc>();
            d6->xMotion = d6->yMotion = d6->zMotion = kD6MotionLocked;
            desc = std::move(d6);
            break;
        }
        }
        FrameToWorld(*desc, body, {0.0f, -1.0f, 0.0f});
        // With the anchor at its centre the body starts at distance 1, exactly the maximum, so the
        // joint is taut at once. The usual frame would make both anchors meet and let the body
        // fall first.
        if (GetParam().type == kJointDistance)
            desc->localAnchor[0] = {0.0f, 0.0f, 0.0f};
        desc->maxForce = maxForce;
        // Lets the recorder's user data be compared with the actor to see which joint broke.
        desc->userData = body;
        return desc;
    }
};

TEST_P(JointBreaking, BreaksPastItsBreakForceAndHoldsBelowIt)
{
    BreakRecorder recorder;
    scene->setUserNotify(&recorder);
    Actor* weak = AddDynamicBox({0.0f, -1.0f, 0.0f}, {0.1f, 0.1f, 0.1f}, 10.0f);
    Actor* strong = AddDynamicBox({0.0f, -1.0f, 5.0f}, {0.1f, 0.1f, 0.1f}, 10.0f);
    // The weight of each body is about 98 (10 * 9.81), which lies between the two break forces of
    // 50 and 500.
    std::unique_ptr<JointDesc> weakDesc = HangingJoint(weak, 50.0f);
    std::unique_ptr<JointDesc> strongDesc = HangingJoint(strong, 500.0f);
    // The frame was laid out around the origin; moving the world anchor to z = 5 puts it above the
    // second body.
    strongDesc->localAnchor[1] = {0.0f, 0.0f, 5.0f};
    ASSERT_NE(scene->createJoint(*weakDesc), nullptr);
    ASSERT_NE(scene->createJoint(*strongDesc), nullptr);
    Step(60);
    EXPECT_EQ(recorder.breaks, 1);
    EXPECT_GT(recorder.lastImpulse, 50.0f);
    EXPECT_EQ(recorder.lastUserData, weak);
    // The broken joint is gone from the scene and the strong one remains.
    EXPECT_EQ(scene->getNbJoints(), 1u);
    EXPECT_LT(weak->getGlobalPosition().y, -5.0f);
    EXPECT_NEAR(strong->getGlobalPosition().y, -1.0f, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Kinds, JointBreaking,
                         ::testing::Values(BreakCase{"Revolute", kJointRevolute}, BreakCase{"Distance", kJointDistance},
                                           BreakCase{"SixDof", kJointD6}),
                         [](const ::testing::TestParamInfo<BreakCase>& info) { return info.param.name; });

TEST_F(JointTest, ReleasedActorLeavesTheJointUnboundAndInvalidFramesAreRefused)
{
    Actor* body = AddDynamicBox({1.0f, 0.0f, 0.0f}, {0.1f, 0.1f, 0.1f});
    RevoluteJointDesc desc;
    FrameToWorld(desc, body, {1.0f, 0.0f, 0.0f});
    Joint* joint = scene->createJoint(desc);
    scene->releaseActor(*body);
    // The joint outlives its actor: it stays a valid object in the unbound state, and stepping the
    // scene with it must still work.
    EXPECT_EQ(joint->getState(), kJointUnbound);
    Step(2);
    RevoluteJointDesc saved;
    joint->isRevoluteJoint()->saveToDesc(saved);
    EXPECT_EQ(saved.actor[0], nullptr);

    Actor* other = AddDynamicBox({1.0f, 0.0f, 0.0f}, {0.1f, 0.1f, 0.1f});
    FrameToWorld(desc, other, {1.0f, 0.0f, 0.0f});
    // The normal now equals the axis, so the two span no frame and the description is refused.
    desc.localNormal[0] = {0.0f, 0.0f, 1.0f};
    EXPECT_EQ(scene->createJoint(desc), nullptr);
    EXPECT_TRUE(output.Contains("joint description is invalid"));
    desc.localNormal[0] = {1.0f, 0.0f, 0.0f};
    // With the normal corrected, the unbound joint itself is loaded again with the new actor and
    // goes back to simulating; no new joint is created.
    EXPECT_TRUE(joint->isRevoluteJoint()->loadFromDesc(desc));
    EXPECT_EQ(joint->getState(), kJointSimulating);
}

} // namespace PhysicsKit
