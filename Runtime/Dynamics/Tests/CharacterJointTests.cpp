// Character joints: limits and drives in the kit's radians and order, loaded limits clamped,
// twist and swing limits holding a spinning body, and the frame following the swing axis.
#include "Runtime/Dynamics/CharacterJoint.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/Tests/DynamicsTestWorld.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/MathUtility.h"

#include <cmath>

namespace
{

// Compares what a character joint's setters were given with what the kit's joint holds, then lets
// the simulation show that the limits stop a body. MakeJoint builds an object with a body and a
// joint, and KitDesc reads the kit joint back, so a test sets a value on the component and checks
// it on the far side. The spin cases reuse the same fixture but step the world and measure the
// angle the body has turned through.
class CharacterJointTests : public DynamicsTestWorld
{
protected:
    CharacterJoint& MakeJoint(const char* name, const Vector3f& position)
    {
        GameObject& object = MakeObject(name, position, {"Rigidbody", "CharacterJoint"});
        return Get<CharacterJoint>(object);
    }

    // Fills a fresh description from the live kit joint, so the result is a snapshot: read it
    // again after each setter. The kit joint is dereferenced unchecked, so the joint must have one
    // when this is called.
    static PhysicsKit::D6JointDesc KitDesc(const CharacterJoint& joint)
    {
        PhysicsKit::D6JointDesc desc;
        joint.GetKitJoint()->isD6Joint()->saveToDesc(desc);
        return desc;
    }
};

TEST_F(CharacterJointTests, LimitsAndDriveReachTheKitInRadiansWithTheLowerTwistFirst)
{
    CharacterJoint& joint = MakeJoint("ragdoll", Vector3f::zero);
    EXPECT_EQ(joint.GetSwingAxis(), Vector3f::yAxis);
    PhysicsKit::D6JointDesc desc = KitDesc(joint);
    EXPECT_EQ(desc.xMotion, PhysicsKit::kD6MotionLocked);
    EXPECT_EQ(desc.twistMotion, PhysicsKit::kD6MotionLimited);
    EXPECT_EQ(desc.swing2Motion, PhysicsKit::kD6MotionLimited);
    // The default limits in degrees are -20 and 70 for twist and 40 for the first swing: 70
    // degrees is 1.2217 radians and 40 is 0.6981.
    EXPECT_NEAR(desc.twistLimit.low.value, -0.349f, 1e-3f);
    EXPECT_NEAR(desc.twistLimit.high.value, 1.2217f, 1e-4f);
    EXPECT_NEAR(desc.swing1Limit.value, 0.6981f, 1e-4f);
    // The second swing is held by a limit of zero, not by a locked motion.
    EXPECT_EQ(desc.swing2Limit.value, 0.0f);
    EXPECT_EQ(desc.flags, PhysicsKit::kD6SlerpDrive);
    EXPECT_EQ(desc.slerpDrive.spring, 50.0f);
    EXPECT_EQ(desc.swingDrive.forceLimit, 20.0f);

    // The two limits are given crossed on purpose, low at 80 degrees and high at -10, to show that
    // the kit receives them sorted by angle.
    joint.SetLowTwistLimit({80.0f, 0.1f, 1.0f, 2.0f});
    joint.SetHighTwistLimit({-10.0f, 0.2f, 3.0f, 4.0f});
    JointDrive drive;
    drive.mode = 3;
    drive.positionSpring = 7.0f;
    joint.SetRotationDrive(drive);
    desc = KitDesc(joint);
    EXPECT_NEAR(desc.twistLimit.low.value, -0.1745f, 1e-4f);
    // Restitution, spring and damping travel with their angle: the kit's low end carries the 0.2,
    // 3 and 4 that were set through the high limit.
    EXPECT_EQ(desc.twistLimit.low.restitution, 0.2f);
    EXPECT_EQ(desc.twistLimit.low.spring, 3.0f);
    EXPECT_EQ(desc.twistLimit.low.damping, 4.0f);
    EXPECT_NEAR(desc.twistLimit.high.value, 1.3963f, 1e-4f);
    EXPECT_EQ(desc.twistLimit.high.restitution, 0.1f);
    // The drive's mode is kept for scripts but the kit's drives stay off.
    EXPECT_EQ(joint.GetRotationDrive().mode, 3);
    for (const PhysicsKit::JointDriveDesc* kitDrive : {&desc.swingDrive, &desc.twistDrive, &desc.slerpDrive})
    {
        EXPECT_EQ(kitDrive->driveType, 0u);
        EXPECT_EQ(kitDrive->spring, 7.0f);
    }

    // Both angles lie outside the half turn on either side; after CheckConsistency 200 reads back
    // as 180 and -300 as -180.
    joint.SetSwing1Limit({200.0f, 0, 0, 0});
    joint.SetLowTwistLimit({-300.0f, 0, 0, 0});
    joint.CheckConsistency();
    EXPECT_EQ(joint.GetSwing1Limit().limit, 180.0f);
    EXPECT_EQ(joint.GetLowTwistLimit().limit, -180.0f);
}

struct SpinCase
{
    const char* name;
    // At 3 radians per second, 60 steps of 0.02 s would turn a free body 3.6 radians, about 206
    // degrees, far past the limits tested.
    Vector3f angularVelocity;
    // The rotation axis and the angle in degrees the body comes to rest at.
    Vector3f axis;
    float limit;
};

class CharacterJointSpins : public CharacterJointTests, public ::testing::WithParamInterface<SpinCase>
{
};

TEST_P(CharacterJointSpins, LimitsStopTheTurningBody)
{
    manager->SetGravity(Vector3f::zero);
    CharacterJoint& joint = MakeJoint("limb", Vector3f(0, 2, 0));
    Rigidbody& body = Get<Rigidbody>(joint.GetGameObject());
    // Without drag the spin reaches the limit at full speed, so a body that stops was stopped by
    // the joint.
    body.SetAngularDrag(0.0f);
    body.SetAngularVelocity(GetParam().angularVelocity);
    Step(60);
    const Quaternionf rotation = Get<Transform>(joint.GetGameObject()).GetRotation();
    const Vector3f axis = GetParam().axis;
    // The vector part along the axis is the sine of half the angle and w is its cosine, so
    // doubling the arctangent gives a signed angle. At 70 degrees these are 0.574 and 0.819.
    const float turned =
        Rad2Deg(2.0f * std::atan2(Dot(Vector3f(rotation.x, rotation.y, rotation.z), axis), rotation.w));
    EXPECT_NEAR(turned, GetParam().limit, 3.0f);
    EXPECT_NEAR(Magnitude(Get<Transform>(joint.GetGameObject()).GetPosition() - Vector3f(0, 2, 0)), 0.0f, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Axes, CharacterJointSpins,
                         ::testing::Values(SpinCase{"TwistUp", {3, 0, 0}, {1, 0, 0}, 70.0f},
                                           SpinCase{"TwistDown", {-3, 0, 0}, {1, 0, 0}, -20.0f},
                                           SpinCase{"Swing1", {0, 3, 0}, {0, 1, 0}, 40.0f},
                                           SpinCase{"Swing2Locked", {0, 0, 3}, {0, 0, 1}, 0.0f}),
                         [](const ::testing::TestParamInfo<SpinCase>& info) { return std::string(info.param.name); });

TEST_F(CharacterJointTests, TargetRotationNeedsAKitJointAndTheSwingAxisMovesTheFrames)
{
    CharacterJoint& joint = MakeJoint("limb", Vector3f::zero);
    GameObject& object = joint.GetGameObject();
    // Deactivation takes the kit joint away, so the target set below is dropped and the getter
    // returns what it did before.
    object.Deactivate(kNormalDeactivate);
    const Quaternionf before = joint.GetTargetRotation();
    joint.SetTargetRotation(AxisAngleToQuaternion(Vector3f::zAxis, 1.0f));
    EXPECT_EQ(joint.GetTargetRotation(), before);
    object.Activate();
    // A quaternion of length 2 comes back as the identity, so the target is normalized on the way.
    joint.SetTargetRotation(Quaternionf(0, 0, 0, 2));
    EXPECT_EQ(joint.GetTargetRotation(), Quaternionf::identity());

    joint.SetSwingAxis(Vector3f(0, 0, 1));
    const PhysicsKit::D6JointDesc desc = KitDesc(joint);
    // Body and world are aligned at the origin, so both frames must show the same axes: twist
    // still along X, the normal now along the new swing axis Z.
    for (int side = 0; side < 2; ++side)
    {
        EXPECT_NEAR(desc.localAxis[side].x, 1.0f, 1e-5f);
        EXPECT_NEAR(desc.localNormal[side].z, 1.0f, 1e-5f);
    }
    EXPECT_EQ(desc.twistMotion, PhysicsKit::kD6MotionLimited);
}

} // namespace
