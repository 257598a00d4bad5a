// Joints: the kit frames computed from anchor and axis, hinge, fixed and spring joints
// holding and driving their bodies, the kit joint's life cycle with activation and the
// connected body, and breaking past the break force.
#include "Platform/PhysicsKit/Actor.h"
#include "Runtime/Dynamics/CharacterJoint.h"
#include "Runtime/Dynamics/FixedJoint.h"
#include "Runtime/Dynamics/HingeJoint.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/SpringJoint.h"
#include "Runtime/Dynamics/Tests/DynamicsTestWorld.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/MathUtility.h"
#include "Runtime/Misc/GameObjectUtility.h"

#include <cfloat>
#include <cmath>
#include <limits>

namespace
{

// Verifies joints from two sides: the settings that arrive in the physics kit, read back from the
// kit joint itself, and the motion that follows when the world is stepped. Bodies are made without
// colliders, so only joints, gravity and applied impulses act on them. The frame tests move anchor
// and axis and compare both kit frames, while the behaviour tests swing, drive, weld and break
// joints over a fixed number of steps. The life-cycle test deactivates, moves and rebuilds a
// joint, checking which body and frames the kit joint takes each time.
void ExpectKitVector(const PhysicsKit::Vec3& actual, const Vector3f& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

class JointTests : public DynamicsTestWorld
{
protected:
    // A small body without colliders, so that jointed bodies never collide.
    GameObject& MakeBody(const char* name, const Vector3f& position, std::initializer_list<const char*> components)
    {
        // The rigid body comes first and the listed components follow, so a joint finds the body
        // it has to constrain.
        GameObject& object = MakeObject(name, position, {"Rigidbody"});
        for (const char* component : components)
            AddComponentFromName(object, component, nullptr);
        return object;
    }

    // Saves the live kit joint into a description, so the tests compare what the kit really holds
    // and not what the component remembers. The kit joint must exist, because it is dereferenced
    // unchecked; an inactive object has none.
    template <class Desc> static Desc KitDesc(const Joint& joint)
    {
        Desc desc;
        auto* kitJoint = KitJointOf<Desc>::Cast(*joint.GetKitJoint());
        kitJoint->saveToDesc(desc);
        return desc;
    }
};

// Anchor and axis are the component's settings; the kit axis and normal are what both sides of the
// kit joint must then hold.
struct FrameCase
{
    const char* name;
    Vector3f anchor;
    Vector3f axis;
    Vector3f kitAxis;
    Vector3f kitNormal;
};

class JointFrames : public JointTests, public ::testing::WithParamInterface<FrameCase>
{
};

// Without a connected body the second actor is the world and takes the world frame.
TEST_P(JointFrames, AnchorAndAxisBecomeTheKitFramesOfBothActors)
{
    const FrameCase& frame = GetParam();
    // The body is moved but not turned. Its local axes match the world's, so one expected axis and
    // normal serve both sides and only the anchors differ.
    GameObject& object = MakeBody("hinged", Vector3f(2, 3, 4), {"HingeJoint"});
    HingeJoint& hinge = Get<HingeJoint>(object);
    hinge.SetAnchor(frame.anchor);
    hinge.SetAxis(frame.axis);
    const PhysicsKit::RevoluteJointDesc desc = KitDesc<PhysicsKit::RevoluteJointDesc>(hinge);
    EXPECT_EQ(desc.actor[0], Get<Rigidbody>(object).GetActor());
    EXPECT_EQ(desc.actor[1], nullptr);
    for (int side = 0; side < 2; ++side)
    {
        ExpectKitVector(desc.localAxis[side], frame.kitAxis);
        ExpectKitVector(desc.localNormal[side], frame.kitNormal);
    }
    ExpectKitVector(desc.localAnchor[0], frame.anchor);
    // The world side holds the anchor in world space: for the anchor (0, 0, 1) that is (2, 3, 5).
    ExpectKitVector(desc.localAnchor[1], Vector3f(2, 3, 4) + frame.anchor);
    // No break force has been set. The component's default is infinity, which reaches the kit as
    // the largest finite float.
    EXPECT_EQ(desc.maxForce, FLT_MAX);
    EXPECT_EQ(desc.maxTorque, FLT_MAX);
    // The kit keeps an untyped pointer. Converting the hinge to its Object base first compares the
    // same address that was stored.
    EXPECT_EQ(desc.userData, static_cast<Object*>(&hinge));
}

// The normal is always perpendicular to the axis, but its sign can change: moving the anchor to z
// = 1 turns it from +Y to -Y. An axis of zero or nearly zero length falls back to X, and a longer
// one is normalised, so (0, 0, 3) becomes (0, 0, 1).
INSTANTIATE_TEST_SUITE_P(
    Cases, JointFrames,
    ::testing::Values(FrameCase{"Default", {0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {0, 1, 0}},
                      FrameCase{"AnchorInFront", {0, 0, 1}, {1, 0, 0}, {1, 0, 0}, {0, -1, 0}},
                      FrameCase{"ZeroAxisActsAsX", {0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
                      FrameCase{"TinyAxisActsAsX", {0, 0, 0}, {0.001f, 0, 0}, {1, 0, 0}, {0, 1, 0}},
                      FrameCase{"ScaledAxisIsNormalised", {0, 0, 0}, {0, 0, 3}, {0, 0, 1}, {0, -1, 0}}),
    [](const ::testing::TestParamInfo<FrameCase>& info) { return std::string(info.param.name); });

TEST_F(JointTests, HingeHoldsAPendulumAtItsAnchorAndAxis)
{
    GameObject& object = MakeBody("pendulum", Vector3f(1, 0, 0), {"HingeJoint"});
    HingeJoint& hinge = Get<HingeJoint>(object);
    // The body sits at x = 1, so this anchor puts the pivot at the world origin and the distance
    // from the origin must stay 1 throughout the swing.
    hinge.SetAnchor(Vector3f(-1, 0, 0));
    hinge.SetAxis(Vector3f(0, 0, 1));
    Transform& transform = Get<Transform>(object);
    float lowest = 0.0f;
    for (int i = 0; i < 50; ++i)
    {
        Step(1);
        // The lowest point is tracked because the body may already be rising again when the second
        // is over.
        lowest = std::min(lowest, transform.GetPosition().y);
        ASSERT_NEAR(Magnitude(transform.GetPosition()), 1.0f, 0.02f) << i;
        // The axis is Z, so the swing has to stay in the XY plane.
        ASSERT_NEAR(transform.GetPosition().z, 0.0f, 1e-3f) << i;
    }
    EXPECT_LT(lowest, -0.9f);
    EXPECT_NE(hinge.GetAngle(), 0.0f);
}

TEST_F(JointTests, HingeSpringMotorAndLimitsDriveTheAngle)
{
    // Without gravity, only the spring, the motor and the limits turn the hinges.
    manager->SetGravity(Vector3f::zero);
    // Each hinge turns about its own pivot on the Z axis. The different z positions keep the three
    // apart.
    auto makeHinge = [&](const char* name, float z) -> HingeJoint& {
        GameObject& object = MakeBody(name, Vector3f(1, 0, z), {"HingeJoint"});
        HingeJoint& hinge = Get<HingeJoint>(object);
        hinge.SetAnchor(Vector3f(-1, 0, 0));
        hinge.SetAxis(Vector3f(0, 0, 1));
        return hinge;
    };
    HingeJoint& sprung = makeHinge("sprung", 0);
    // The third value is the target angle in degrees, which the spring must reach and hold.
    sprung.SetSpring({20.0f, 4.0f, 60.0f});
    sprung.SetUseSpring(true);
    HingeJoint& motor = makeHinge("motor", 5);
    motor.SetMotor({90.0f, 100.0f, 0});
    motor.SetUseMotor(true);
    HingeJoint& limited = makeHinge("limited", 10);
    // At 180 degrees a second for three seconds the motor alone would turn 540 degrees. The upper
    // limit of 30 has to stop it while it keeps pushing.
    limited.SetMotor({180.0f, 100.0f, 0});
    limited.SetUseMotor(true);
    limited.SetLimits({-10.0f, 0.0f, 0.0f, 30.0f, 0.0f, 0.0f});
    limited.SetUseLimits(true);
    Step(150);
    EXPECT_NEAR(sprung.GetAngle(), 60.0f, 3.0f);
    EXPECT_NEAR(motor.GetVelocity(), 90.0f, 2.0f);
    EXPECT_NEAR(limited.GetAngle(), 30.0f, 2.0f);
}

TEST_F(JointTests, HingeSettingsReachTheKitInRadiansAndSwitchesChangeOneFlag)
{
    GameObject& object = MakeBody("hinged", Vector3f::zero, {"HingeJoint"});
    HingeJoint& hinge = Get<HingeJoint>(object);
    // The limits are given in reverse on purpose, 90 as min and -30 as max. The kit must receive
    // them sorted, each with its own bounce: low is -30 degrees, or -0.5236, with 0.2, and high is
    // 90 degrees, or 1.5708, with 0.1.
    hinge.SetLimits({90.0f, 0.1f, 0.0f, -30.0f, 0.2f, 0.0f});
    hinge.SetSpring({1.0f, 2.0f, 180.0f});
    hinge.SetMotor({360.0f, 5.0f, 1});
    hinge.SetUseMotor(true);
    hinge.SetUseLimits(true);
    PhysicsKit::RevoluteJointDesc desc = KitDesc<PhysicsKit::RevoluteJointDesc>(hinge);
    EXPECT_NEAR(desc.limit.low.value, -0.5236f, 1e-4f);
    EXPECT_FLOAT_EQ(desc.limit.low.restitution, 0.2f);
    EXPECT_NEAR(desc.limit.high.value, 1.5708f, 1e-4f);
    EXPECT_FLOAT_EQ(desc.limit.high.restitution, 0.1f);
    EXPECT_FLOAT_EQ(desc.spring.targetValue, 3.1415927f);
    EXPECT_FLOAT_EQ(desc.motor.velTarget, 6.2831855f);
    EXPECT_TRUE(desc.motor.freeSpin);
    // The spring's values have reached the kit, but its switch was never turned on, so its flag
    // must be absent.
    EXPECT_EQ(desc.flags, PhysicsKit::kRevoluteLimitEnabled | PhysicsKit::kRevoluteMotorEnabled);
    // The stored limits keep the caller's order.
    EXPECT_EQ(hinge.GetLimits().min, 90.0f);

    // A flag the kit joint holds without the switch survives a switch change, not a rebuild.
    PhysicsKit::RevoluteJoint& kitJoint = *hinge.GetKitJoint()->isRevoluteJoint();
    // Set directly on the kit joint while the component's own spring switch stays off, which makes
    // the two differ.
    kitJoint.setFlags(kitJoint.getFlags() | PhysicsKit::kRevoluteSpringEnabled);
    hinge.SetUseLimits(false);
    EXPECT_EQ(kitJoint.getFlags(), PhysicsKit::kRevoluteMotorEnabled | PhysicsKit::kRevoluteSpringEnabled);
    // Builds the kit joint anew from the component's settings, so the flag set by hand is lost.
    // The earlier reference must not be used after this; the next check fetches the joint again.
    hinge.Create();
    EXPECT_EQ(KitDesc<PhysicsKit::RevoluteJointDesc>(hinge).flags, PhysicsKit::kRevoluteMotorEnabled);

    object.Deactivate(kNormalDeactivate);
    EXPECT_EQ(hinge.GetKitJoint(), nullptr);
    // Without a kit joint there is nothing to measure, and the angle reads as zero.
    EXPECT_EQ(hinge.GetAngle(), 0.0f);
}

TEST_F(JointTests, FixedJointKeepsTwoBodiesTogetherAndHoldsOneInTheWorld)
{
    GameObject& first = MakeBody("first", Vector3f(0, 0, 0), {"FixedJoint"});
    GameObject& second = MakeBody("second", Vector3f(1, 0.5f, 0), {});
    Get<FixedJoint>(first).SetConnectedBody(Get<Rigidbody>(second).GetInstanceID());
    Get<Rigidbody>(first).SetUseGravity(false);
    // Only the second body is pushed. An impulse of 5 shared by two unit masses moves the pair at
    // 2.5 a second, about 2 units along Z in the 0.8 s that follow.
    Get<Rigidbody>(second).AddForce(Vector3f(0, 0, 5), PhysicsKit::kImpulse);
    Step(40);
    // The pair turns and moves as one body: the offset stays the same in the first body's frame.
    Transform& firstTransform = Get<Transform>(first);
    const Vector3f offset =
        firstTransform.InverseTransformDirection(Get<Transform>(second).GetPosition() - firstTransform.GetPosition());
    EXPECT_NEAR(offset.x, 1.0f, 0.02f);
    EXPECT_NEAR(offset.y, 0.5f, 0.02f);
    EXPECT_NEAR(offset.z, 0.0f, 0.02f);
    // Nothing but the joint can carry the first body along Z, so this shows that the push was
    // passed on.
    EXPECT_GT(Get<Transform>(first).GetPosition().z, 0.5f);
    // The second rotation seen from the first. If they are equal the result is the identity, whose
    // w may be 1 or -1 because a quaternion and its negative mean the same rotation.
    const Quaternionf relative = Conjugate(Get<Transform>(first).GetRotation()) * Get<Transform>(second).GetRotation();
    EXPECT_NEAR(std::fabs(relative.w), 1.0f, 1e-3f);

    // With no connected body the joint holds it to the world. Gravity is on, and a free body would
    // fall about 3 units in these 40 steps.
    GameObject& held = MakeBody("held", Vector3f(5, 5, 5), {"FixedJoint"});
    Step(40);
    const Vector3f position = Get<Transform>(held).GetPosition();
    EXPECT_NEAR(position.y, 5.0f, 0.02f);
    EXPECT_NEAR(position.x, 5.0f, 0.02f);
}

TEST_F(JointTests, SpringJointPullsTheBodyBackWithinItsDistances)
{
    manager->SetGravity(Vector3f::zero);
    GameObject& object = MakeBody("sprung", Vector3f::zero, {"SpringJoint"});
    SpringJoint& spring = Get<SpringJoint>(object);
    // The defaults are checked before anything is set, as they also decide the flags that the kit
    // joint starts with.
    EXPECT_EQ(spring.GetMinDistance(), 0.0f);
    EXPECT_EQ(spring.GetMaxDistance(), 0.5f);
    EXPECT_EQ(spring.GetSpring(), 2.0f);
    EXPECT_FLOAT_EQ(spring.GetDamper(), 0.2f);
    PhysicsKit::DistanceJointDesc desc = KitDesc<PhysicsKit::DistanceJointDesc>(spring);
    EXPECT_EQ(desc.flags,
              PhysicsKit::kDistanceMaxEnabled | PhysicsKit::kDistanceMinEnabled | PhysicsKit::kDistanceSpringEnabled);

    spring.SetSpring(50.0f);
    spring.SetDamper(5.0f);
    // The joint already exists, so its world anchor stays at the origin and the body now lies far
    // beyond the maximum distance of 0.5.
    Get<Rigidbody>(object).SetPosition(Vector3f(3, 0, 0));
    // Two seconds for the body to return and settle; only the following two seconds are measured.
    Step(100);
    // Inside the range the spring lets the body coast; outside it pulls it back.
    float farthest = 0.0f;
    for (int i = 0; i < 100; ++i)
    {
        Step(1);
        farthest = std::max(farthest, Magnitude(Get<Transform>(object).GetPosition()));
    }
    // The spring is soft, so the body may pass the maximum of 0.5 a little; 0.7 leaves room for
    // that.
    EXPECT_LT(farthest, 0.7f);

    // Distances are handed to the kit in order; setting a maximum below the minimum swaps them.
    spring.SetMinDistance(1.0f);
    // The setters run with a minimum of 1 and then a maximum of 0.25, and the kit must get 0.25
    // and 1.
    spring.SetMaxDistance(0.25f);
    desc = KitDesc<PhysicsKit::DistanceJointDesc>(spring);
    EXPECT_EQ(desc.minDistance, 0.25f);
    EXPECT_EQ(desc.maxDistance, 1.0f);
    EXPECT_EQ(desc.spring.spring, 50.0f);
    EXPECT_EQ(desc.spring.damper, 5.0f);
}

TEST_F(JointTests, KitJointFollowsActivationAndTheConnectedBody)
{
    GameObject& object = MakeBody("hinged", Vector3f::zero, {"HingeJoint"});
    GameObject& other = MakeBody("other", Vector3f(2, 0, 0), {});
    HingeJoint& hinge = Get<HingeJoint>(object);
    ASSERT_NE(hinge.GetKitJoint(), nullptr);

    object.Deactivate(kNormalDeactivate);
    EXPECT_EQ(hinge.GetKitJoint(), nullptr);
    // Changing the connected body of an inactive joint is only remembered; the kit joint is not
    // created until the object becomes active.
    hinge.SetConnectedBody(Get<Rigidbody>(other).GetInstanceID());
    EXPECT_EQ(hinge.GetKitJoint(), nullptr);
    // Moved while inactive: the new kit joint takes its frames from the new poses.
    Get<Transform>(object).SetPosition(Vector3f(0, 1, 0));
    object.Activate();
    ASSERT_NE(hinge.GetKitJoint(), nullptr);
    PhysicsKit::RevoluteJointDesc desc = KitDesc<PhysicsKit::RevoluteJointDesc>(hinge);
    EXPECT_EQ(desc.actor[1], Get<Rigidbody>(other).GetActor());
    // The anchor lies at (0, 1, 0) in the world; seen from the other body at (2, 0, 0), that is
    // (-2, 1, 0).
    ExpectKitVector(desc.localAnchor[1], Vector3f(-2, 1, 0));

    // A connected body that is inactive counts as the world, frames included.
    other.Deactivate(kNormalDeactivate);
    // The rebuild is what makes the hinge look at the other body's state again before the frames
    // are read.
    hinge.Create();
    desc = KitDesc<PhysicsKit::RevoluteJointDesc>(hinge);
    EXPECT_EQ(desc.actor[1], nullptr);
    ExpectKitVector(desc.localAnchor[1], Vector3f(0, 1, 0));

    // The joint's own body as connected body is cleared when loaded.
    hinge.SetConnectedBody(Get<Rigidbody>(object).GetInstanceID());
    // A joint cannot tie a body to itself, so the consistency check resets such a reference to
    // none.
    hinge.CheckConsistency();
    EXPECT_EQ(hinge.GetConnectedBody(), nullptr);
}

struct BreakCase
{
    const char* jointClass;
};

class JointBreaks : public JointTests, public ::testing::WithParamInterface<BreakCase>
{
};

// Both bodies hang from the world by their joints and weigh 9.81 N.
TEST_P(JointBreaks, PastItsBreakForceTheJointReportsOnceAndIsDestroyed)
{
    // Both bodies hang from the same kind of joint, but only the second gets a break force. The
    // first shows that the load alone does not break a joint left at its default.
    GameObject& unbreakable = MakeBody("unbreakable", Vector3f(-5, 0, 0), {GetParam().jointClass});
    GameObject& breakable = MakeBody("breakable", Vector3f(5, 0, 0), {GetParam().jointClass});
    TestContactListener& listener = AddListener(breakable, 0);
    // Queried by the base class, so the same lines work for each joint kind in the table.
    Joint* joint = breakable.QueryComponent<Joint>();
    // Well above the 9.81 N of the body's weight, so the joint must hold and stay silent.
    joint->SetBreakForce(50.0f);
    Step(5);
    EXPECT_TRUE(listener.received.empty());

    joint->SetBreakForce(5.0f);
    float maxForce = 0.0f;
    float maxTorque = 0.0f;
    // Read from the kit before the next step: the new force must arrive in the existing joint at
    // once, while the torque that was never set remains unlimited.
    joint->GetKitJoint()->getBreakable(maxForce, maxTorque);
    EXPECT_EQ(maxForce, 5.0f);
    EXPECT_EQ(maxTorque, FLT_MAX);
    // The weight now exceeds the limit of 5 and the joint breaks during these steps. It is
    // destroyed with the break, so the joint pointer must not be used afterwards.
    Step(10);
    ASSERT_EQ(listener.Names(), std::vector<std::string>{"OnJointBreak"});
    EXPECT_GT(listener.received[0].impulse, 5.0f);
    EXPECT_EQ(breakable.QueryComponent<Joint>(), nullptr);
    // Ten steps of free fall cover about 0.2 units; the bound of 0.1 allows for the time before
    // the joint gives way.
    EXPECT_LT(Get<Transform>(breakable).GetPosition().y, -0.1f);

    const Joint* held = unbreakable.QueryComponent<Joint>();
    ASSERT_NE(held, nullptr);
    // The component keeps infinity as its default even though the kit works with the largest
    // finite float.
    EXPECT_EQ(held->GetBreakForce(), std::numeric_limits<float>::infinity());
    EXPECT_NEAR(Get<Transform>(unbreakable).GetPosition().y, 0.0f, 0.02f);
}

INSTANTIATE_TEST_SUITE_P(Kinds, JointBreaks,
                         ::testing::Values(BreakCase{"HingeJoint"}, BreakCase{"FixedJoint"},
                                           BreakCase{"CharacterJoint"}),
                         [](const ::testing::TestParamInfo<BreakCase>& info) {
                             // The class name serves twice: it creates the joint component and
                             // names the test case, so it must be unique in the table.
                             return std::string(info.param.jointClass);
                         });

} // namespace
