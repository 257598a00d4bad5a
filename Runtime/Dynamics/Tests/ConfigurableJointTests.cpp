// Configurable joints: locked, limited and free axes, a position drive, the settings in the
// kit's units and order, and frames configured in world space.
#include "Runtime/Dynamics/ConfigurableJoint.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/Tests/DynamicsTestWorld.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/MathUtility.h"
#include "Runtime/Misc/GameObjectUtility.h"

#include <cstdio>
#include <string>
#include <vector>

namespace
{

class ConfigurableJointTests : public DynamicsTestWorld
{
protected:
    void SetUp() override
    {
        DynamicsTestWorld::SetUp();
        manager->SetGravity(Vector3f::zero);
    }

    // Every creation of the kit joint prints two lines; the tests keep them off the log.
    ConfigurableJoint& MakeJoint(const char* name, const Vector3f& position)
    {
        ::testing::internal::CaptureStdout();
        GameObject& object = MakeObject(name, position, {"Rigidbody", "ConfigurableJoint"});
        printed = ::testing::internal::GetCapturedStdout();
        return Get<ConfigurableJoint>(object);
    }

    static PhysicsKit::D6JointDesc KitDesc(const ConfigurableJoint& joint)
    {
        PhysicsKit::D6JointDesc desc;
        joint.GetKitJoint()->isD6Joint()->saveToDesc(desc);
        return desc;
    }

    // The twelve numbers of the printed "axes:" line, in the order printed.
    static std::vector<float> PrintedAxes(const std::string& text)
    {
        std::vector<float> values(12, 0.0f);
        const size_t at = text.find("axes: ");
        EXPECT_NE(at, std::string::npos) << text;
        if (at == std::string::npos)
            return values;
        float* v = values.data();
        const int count = std::sscanf(text.c_str() + at, "axes: {%f,%f,%f},{%f,%f,%f},{%f,%f,%f},{%f,%f,%f}", &v[0],
                                      &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9], &v[10], &v[11]);
        EXPECT_EQ(count, 12) << text;
        return values;
    }

    std::string printed;
};

struct MotionCase
{
    const char* name;
    void (ConfigurableJoint::*setMotion)(int);
    int motion;
    bool angular;
    // The body starts moving (or turning) along +X at 2 units per second; where it is after 1 s.
    float expected;
};

class ConfigurableJointMotions : public ConfigurableJointTests, public ::testing::WithParamInterface<MotionCase>
{
};

TEST_P(ConfigurableJointMotions, LockedLimitedAndFreeAxesHoldOrLetGo)
{
    const MotionCase& motion = GetParam();
    ConfigurableJoint& joint = MakeJoint("jointed", Vector3f::zero);
    joint.SetLinearLimit({0.5f, 0, 0, 0});
    joint.SetLowAngularXLimit({-30.0f, 0, 0, 0});
    joint.SetHighAngularXLimit({30.0f, 0, 0, 0});
    (joint.*motion.setMotion)(motion.motion);
    Rigidbody& body = Get<Rigidbody>(joint.GetGameObject());
    body.SetAngularDrag(0.0f);
    if (motion.angular)
        body.SetAngularVelocity(Vector3f(2, 0, 0));
    else
        body.SetVelocity(Vector3f(2, 0, 0));
    Step(50);
    Transform& transform = Get<Transform>(joint.GetGameObject());
    const Quaternionf rotation = transform.GetRotation();
    const float reached = motion.angular ? 2.0f * std::atan2(rotation.x, rotation.w) : transform.GetPosition().x;
    EXPECT_NEAR(reached, motion.expected, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(
    Axes, ConfigurableJointMotions,
    ::testing::Values(MotionCase{"LinearLocked", &ConfigurableJoint::SetXMotion, 0, false, 0.0f},
                      MotionCase{"LinearLimited", &ConfigurableJoint::SetXMotion, 1, false, 0.5f},
                      MotionCase{"LinearFree", &ConfigurableJoint::SetXMotion, 2, false, 2.0f},
                      MotionCase{"AngularLocked", &ConfigurableJoint::SetAngularXMotion, 0, true, 0.0f},
                      MotionCase{"AngularLimited", &ConfigurableJoint::SetAngularXMotion, 1, true, 0.5236f},
                      MotionCase{"AngularFree", &ConfigurableJoint::SetAngularXMotion, 2, true, 2.0f}),
    [](const ::testing::TestParamInfo<MotionCase>& info) { return std::string(info.param.name); });

// The target is where the connected side's frame (here the world's) should be, seen from the
// body's joint frame: the body itself moves the other way.
TEST_F(ConfigurableJointTests, PositionDriveMovesTheBodyToItsTarget)
{
    ConfigurableJoint& joint = MakeJoint("driven", Vector3f::zero);
    JointDrive drive;
    drive.mode = PhysicsKit::kD6DrivePosition;
    drive.positionSpring = 100.0f;
    drive.positionDamper = 20.0f;
    joint.SetXDrive(drive);
    joint.SetTargetPosition(Vector3f(1, 0, 0));
    Step(150);
    EXPECT_NEAR(Get<Transform>(joint.GetGameObject()).GetPosition().x, -1.0f, 0.05f);
    EXPECT_NEAR(Get<Transform>(joint.GetGameObject()).GetPosition().y, 0.0f, 1e-3f);
}

TEST_F(ConfigurableJointTests, SettingsReachTheKitInItsUnitsAndOrder)
{
    ConfigurableJoint& joint = MakeJoint("jointed", Vector3f::zero);
    PhysicsKit::D6JointDesc desc = KitDesc(joint);
    for (PhysicsKit::D6JointMotion motion :
         {desc.xMotion, desc.yMotion, desc.zMotion, desc.twistMotion, desc.swing1Motion, desc.swing2Motion})
        EXPECT_EQ(motion, PhysicsKit::kD6MotionFree);
    for (const PhysicsKit::JointDriveDesc* drive :
         {&desc.xDrive, &desc.yDrive, &desc.zDrive, &desc.swingDrive, &desc.twistDrive, &desc.slerpDrive})
    {
        EXPECT_EQ(drive->driveType, 0u);
        EXPECT_EQ(drive->spring, 0.0f);
        EXPECT_EQ(drive->damping, 0.0f);
    }
    EXPECT_EQ(desc.flags, 0u);

    joint.SetAngularYLimit({30.0f, 0, 0, 0});
    joint.SetAngularZLimit({45.0f, 0, 0, 0});
    joint.SetLowAngularXLimit({50.0f, 0.1f, 1.0f, 2.0f});
    joint.SetHighAngularXLimit({-20.0f, 0.2f, 3.0f, 4.0f});
    joint.SetRotationDriveMode(1);
    joint.SetProjectionAngle(180.0f);
    desc = KitDesc(joint);
    EXPECT_NEAR(desc.swing1Limit.value, 0.5236f, 1e-4f);
    EXPECT_NEAR(desc.swing2Limit.value, 0.7854f, 1e-4f);
    EXPECT_NEAR(desc.twistLimit.low.value, -0.3491f, 1e-4f);
    EXPECT_EQ(desc.twistLimit.low.restitution, 0.2f);
    EXPECT_EQ(desc.twistLimit.low.spring, 3.0f);
    EXPECT_NEAR(desc.twistLimit.high.value, 0.8727f, 1e-4f);
    EXPECT_EQ(desc.twistLimit.high.damping, 2.0f);
    EXPECT_EQ(desc.flags, PhysicsKit::kD6SlerpDrive);
    EXPECT_FLOAT_EQ(desc.projectionAngle, 3.1415927f);
    joint.SetRotationDriveMode(0);
    EXPECT_EQ(KitDesc(joint).flags, 0u);
}

// The object is turned a quarter turn about Y, so world +Z is its local -X.
TEST_F(ConfigurableJointTests, WorldSpaceFramesPutTheWorldFirstAndPrintTheFramesBeforeTheExchange)
{
    ConfigurableJoint& joint = MakeJoint("worldly", Vector3f::zero);
    EXPECT_EQ(printed.rfind("Create Joint " + std::to_string(joint.GetInstanceID()) + " worldly\n", 0), 0u);
    EXPECT_EQ(PrintedAxes(printed), (std::vector<float>{1, 0, 0, 1, 0, 0, 0, 1, 0, 0, 1, 0}));

    Transform& transform = Get<Transform>(joint.GetGameObject());
    transform.SetRotation(AxisAngleToQuaternion(Vector3f::yAxis, kHalfPI));
    joint.SetAxis(Vector3f(0, 0, 1));
    ::testing::internal::CaptureStdout();
    joint.SetConfiguredInWorldSpace(true);
    printed = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed.find("Create Joint"), printed.rfind("Create Joint"));
    EXPECT_EQ(printed.find("axes:"), printed.rfind("axes:"));
    // Before the exchange the first frame is the body's: world +Z in its own space.
    EXPECT_EQ(PrintedAxes(printed), (std::vector<float>{-1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1, 0}));

    const PhysicsKit::D6JointDesc desc = KitDesc(joint);
    EXPECT_EQ(desc.actor[0], nullptr);
    EXPECT_EQ(desc.actor[1], Get<Rigidbody>(joint.GetGameObject()).GetActor());
    EXPECT_NEAR(desc.localAxis[0].z, 1.0f, 1e-5f);
    EXPECT_NEAR(desc.localAxis[1].x, -1.0f, 1e-5f);

    // Re-creating a running world-space joint keeps each frame with its actor.
    ::testing::internal::CaptureStdout();
    joint.Create();
    ::testing::internal::GetCapturedStdout();
    const PhysicsKit::D6JointDesc again = KitDesc(joint);
    EXPECT_NEAR(again.localAxis[0].z, 1.0f, 1e-5f);
    EXPECT_NEAR(again.localAxis[1].x, -1.0f, 1e-5f);

    // So does a new axis on the running joint: world +X is the body's local +Z.
    joint.SetAxis(Vector3f(1, 0, 0));
    const PhysicsKit::D6JointDesc turned = KitDesc(joint);
    EXPECT_NEAR(turned.localAxis[0].x, 1.0f, 1e-5f);
    EXPECT_NEAR(turned.localAxis[1].z, 1.0f, 1e-5f);
}

// An inactive joint keeps its body parked; activation builds the joint in the new space.
TEST_F(ConfigurableJointTests, SwitchingToWorldSpaceWhileInactiveWaitsForActivation)
{
    ConfigurableJoint& joint = MakeJoint("parked", Vector3f::zero);
    GameObject& object = joint.GetGameObject();
    object.Deactivate(kNormalDeactivate);
    joint.SetConfiguredInWorldSpace(true);
    EXPECT_EQ(joint.GetKitJoint(), nullptr);
    EXPECT_FALSE(Get<Rigidbody>(object).IsInMainScene());

    ::testing::internal::CaptureStdout();
    object.Activate();
    ::testing::internal::GetCapturedStdout();
    ASSERT_NE(joint.GetKitJoint(), nullptr);
    EXPECT_EQ(KitDesc(joint).actor[1], Get<Rigidbody>(object).GetActor());
}

} // namespace
