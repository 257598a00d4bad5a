// Wheel colliders: a car of four wheels resting on its suspension, driven by motor torque and
// stopped by brake torque, held sideways by tyre friction; the kit values of the settings, the
// ground contact, the rigid-body requirement and the stored field list.
#include "Platform/PhysicsKit/Actor.h"
#include "Platform/PhysicsKit/WheelShape.h"
#include "Runtime/BaseClasses/Tests/FieldListTestSupport.h"
#include "Runtime/BaseClasses/Tests/TestLogRecorder.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/Tests/DynamicsTestWorld.h"
#include "Runtime/Dynamics/WheelCollider.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{

// These tests build a car from a chassis body and four child wheels, let it settle on a flat
// ground and check its motion against simple physics. Other tests mount a single wheel and compare
// the component's settings with the values in its kit wheel. Wheels need a rigid body on their
// object or a parent before they are added, since the kit wheel is made at that point. The driving
// tests first step until the suspension is at rest, then apply torque or velocity.
constexpr float kCarMass = 400.0f;
// Four such springs carry the car, so each one is compressed by 400 * 9.81 / (4 * 20000), about
// 0.049, at rest.
constexpr float kSpring = 20000.0f;
constexpr float kRadius = 0.3f;
constexpr float kTravel = 0.5f;
// Where the wheels hang from the chassis: the top of each suspension.
constexpr float kWheelHeight = -0.25f;

// The pointers are borrowed from objects in the test world, so a Car must not be used after those
// objects are destroyed.
struct Car
{
    Rigidbody* body = nullptr;
    WheelCollider* wheels[4] = {};

    // Takes a setter as a pointer to member, so that one call gives all four wheels the same
    // torque.
    void ForEachWheel(void (WheelCollider::*setter)(float), float value)
    {
        for (WheelCollider* wheel : wheels)
            (wheel->*setter)(value);
    }
};

class WheelColliderTests : public DynamicsTestWorld
{
protected:
    // The box is 1 high and centred at -0.5, which puts the ground surface at y = 0.
    GameObject& MakeGround() { return MakeBox("ground", Vector3f(0, -0.5f, 0), Vector3f(200, 1, 200), false); }

    // A chassis box with a rigid body, and four wheel children at its corners.
    Car MakeCar(float x = 0.0f)
    {
        Car car;
        // At this height the wheels hang from y = 0.75. Travel and radius together reach 0.8, so
        // the springs start compressed by 0.05, close to their resting state.
        GameObject& chassis = MakeBox("car", Vector3f(x, 1.0f, 0), Vector3f(2, 0.5f, 4), true);
        car.body = &Get<Rigidbody>(chassis);
        car.body->SetMass(kCarMass);
        // Each pair is an x and a z offset from the centre of the chassis, which is 2 wide and 4
        // long.
        const float corners[4][2] = {{-0.9f, -1.5f}, {0.9f, -1.5f}, {-0.9f, 1.5f}, {0.9f, 1.5f}};
        for (int i = 0; i < 4; ++i)
        {
            GameObject& child = MakeObject("wheel", Vector3f::zero, {});
            // Parenting comes before the wheel is added, because the wheel looks for its rigid
            // body when its shape is made and the child has none of its own.
            Get<Transform>(child).SetParent(&Get<Transform>(chassis), false);
            // The position is set after parenting, so it is relative to the chassis.
            Get<Transform>(child).SetLocalPosition(Vector3f(corners[i][0], kWheelHeight, corners[i][1]));
            WheelCollider* wheel = static_cast<WheelCollider*>(AddComponentFromName(child, "WheelCollider", nullptr));
            EXPECT_NE(wheel, nullptr);
            wheel->SetRadius(kRadius);
            wheel->SetSuspensionDistance(kTravel);
            wheel->SetSuspensionSpring(JointSpring{kSpring, 800.0f, 0.0f});
            EXPECT_NE(wheel->GetWheelShape(), nullptr);
            car.wheels[i] = wheel;
        }
        return car;
    }
};

// The resting height gives the spring compression, and the contact forces must add up to the car's
// weight.
TEST_F(WheelColliderTests, RestingCarCompressesTheSuspensionByItsWeightAndReportsTheGround)
{
    GameObject& ground = MakeGround();
    Car car = MakeCar();
    Step(150);
    const float expected = kCarMass * 9.81f / (4.0f * kSpring);
    const float suspensionTop = car.body->GetPosition().y + kWheelHeight;
    // The height of the suspension's top less the radius is the current suspension length. What is
    // missing from the full travel is the compression.
    EXPECT_NEAR(kTravel - (suspensionTop - kRadius), expected, 0.005f);
    EXPECT_NEAR(car.body->GetVelocity().y, 0.0f, 0.01f);

    // Together the wheels carry the car; a car that fell asleep may lean a little on some.
    float totalForce = 0.0f;
    for (WheelCollider* wheel : car.wheels)
    {
        EXPECT_TRUE(wheel->IsGrounded());
        WheelGroundHit hit;
        ASSERT_TRUE(wheel->GetGroundHit(hit));
        // The contact must lead back to the ground's own collider component, not just to some
        // shape.
        EXPECT_EQ(hit.collider, ground.QueryComponent<BoxCollider>());
        EXPECT_NEAR(hit.point.y, 0.0f, 5e-3f);
        EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
        EXPECT_NEAR(hit.forwardDir.z, 1.0f, 1e-4f);
        // Only the axis is checked, as either sideways direction would do.
        EXPECT_NEAR(std::fabs(hit.sidewaysDir.x), 1.0f, 1e-4f);
        EXPECT_GT(hit.force, 0.0f);
        totalForce += hit.force;
        EXPECT_NEAR(hit.forwardSlip, 0.0f, 0.05f);
    }
    // The weight is 3924, and the sum may differ from it by five percent.
    EXPECT_NEAR(totalForce, kCarMass * 9.81f, kCarMass * 9.81f * 0.05f);
}

TEST_F(WheelColliderTests, MotorTorqueDrivesForwardAndBrakeTorqueStops)
{
    MakeGround();
    Car car = MakeCar();
    // The car settles first, so that the torque acts on tyres already pressed to the ground.
    Step(60);
    car.ForEachWheel(&WheelCollider::SetMotorTorque, 300.0f);
    EXPECT_EQ(car.wheels[0]->GetMotorTorque(), 300.0f);
    Step(100);
    const float speed = car.body->GetVelocity().z;
    // The car must move towards +z, the forward direction of its wheels.
    EXPECT_GT(speed, 1.0f);
    // The axle turns with the ground speed: rpm = v / r / 2 pi * 60.
    EXPECT_NEAR(car.wheels[0]->GetRpm(), speed / kRadius / (2.0f * 3.1415927f) * 60.0f, 20.0f);

    // The motor is switched off first, so that the brakes work only against the car's motion.
    car.ForEachWheel(&WheelCollider::SetMotorTorque, 0.0f);
    car.ForEachWheel(&WheelCollider::SetBrakeTorque, 2000.0f);
    EXPECT_EQ(car.wheels[0]->GetBrakeTorque(), 2000.0f);
    Step(200);
    EXPECT_NEAR(car.body->GetVelocity().z, 0.0f, 0.1f);
    // A braked wheel stands completely still, so its speed is compared with exactly 0.
    EXPECT_EQ(car.wheels[0]->GetRpm(), 0.0f);
}

// Two cars pushed sideways: the one with tyre grip stops sliding, the one without slides on.
TEST_F(WheelColliderTests, SidewaysFrictionStopsASidewaysSlide)
{
    MakeGround();
    // The cars start 40 apart, far more than the slick one can slide during the test.
    Car gripping = MakeCar(-20.0f);
    Car slick = MakeCar(20.0f);
    WheelFrictionCurve noGrip = slick.wheels[0]->GetSidewaysFriction();
    // A stiffness of 0 takes away the sideways force and leaves the rest of the curve as it was.
    noGrip.stiffnessFactor = 0.0f;
    for (WheelCollider* wheel : slick.wheels)
        wheel->SetSidewaysFriction(noGrip);
    Step(60);
    // Both cars get the same push after settling, so tyre grip is the only difference between
    // them.
    gripping.body->SetVelocity(Vector3f(1.5f, 0, 0));
    slick.body->SetVelocity(Vector3f(1.5f, 0, 0));
    Step(150);
    // The gripping car rocks on its springs as its tyres catch, then stands still.
    EXPECT_LT(Magnitude(gripping.body->GetVelocity()), 0.05f);
    // Most of the initial 1.5 must be left after 150 steps, which are 3 s.
    EXPECT_GT(slick.body->GetVelocity().x, 1.2f);
    WheelGroundHit hit;
    ASSERT_TRUE(slick.wheels[0]->GetGroundHit(hit));
    // Slips are velocities: the slick car's tyres slide sideways at about its speed.
    EXPECT_NEAR(std::fabs(hit.sidewaysSlip), slick.body->GetVelocity().x, 0.2f);
}

// One local scale with the radius and travel expected in the kit wheel for it.
struct ScaleCase
{
    const char* name;
    Vector3f scale;
    float kitRadius;
    float kitTravel;
};

class WheelColliderScales : public WheelColliderTests, public ::testing::WithParamInterface<ScaleCase>
{
};

// Radius 0.4 and travel 0.2 follow the Y scale only.
TEST_P(WheelColliderScales, KitRadiusAndTravelFollowTheYScale)
{
    GameObject& object = MakeObject("wheel", Vector3f::zero, {"Rigidbody"});
    Get<Transform>(object).SetLocalScale(GetParam().scale);
    auto* wheel = static_cast<WheelCollider*>(AddComponentFromName(object, "WheelCollider", nullptr));
    wheel->SetRadius(0.4f);
    wheel->SetSuspensionDistance(0.2f);
    // The object carries its own rigid body, so the kit wheel must exist before its values are
    // read.
    ASSERT_NE(wheel->GetWheelShape(), nullptr);
    EXPECT_FLOAT_EQ(wheel->GetWheelShape()->getRadius(), GetParam().kitRadius);
    EXPECT_FLOAT_EQ(wheel->GetWheelShape()->getSuspensionTravel(), GetParam().kitTravel);
    // A later scale change reaches the live wheel.
    Get<Transform>(object).SetLocalScale(Vector3f(1, 1, 1));
    EXPECT_FLOAT_EQ(wheel->GetWheelShape()->getRadius(), 0.4f);
}

// A Y scale of 2 turns 0.4 and 0.2 into 0.8 and 0.4. X and Z have no effect, and a mirrored Y
// scale counts by its absolute value.
INSTANTIATE_TEST_SUITE_P(Scales, WheelColliderScales,
                         ::testing::Values(ScaleCase{"TallerY", {1, 2, 1}, 0.8f, 0.4f},
                                           ScaleCase{"WiderXZ", {3, 1, 3}, 0.4f, 0.2f},
                                           ScaleCase{"MirroredY", {1, -2, 1}, 0.8f, 0.4f}),
                         [](const ::testing::TestParamInfo<ScaleCase>& info) { return std::string(info.param.name); });

TEST_F(WheelColliderTests, SettingsReachTheKitInItsUnits)
{
    GameObject& object = MakeObject("wheel", Vector3f::zero, {"Rigidbody"});
    auto* wheel = static_cast<WheelCollider*>(AddComponentFromName(object, "WheelCollider", nullptr));
    // This reference is good only until RecreateShape below. From there on the test reads through
    // the component.
    PhysicsKit::WheelShape& kit = *wheel->GetWheelShape();

    wheel->SetSteerAngle(30.0f);
    // 30 degrees are 30 * 2 pi / 360 = 0.5235988 radians.
    EXPECT_NEAR(kit.getSteerAngle(), 0.5235988f, 1e-6f);
    EXPECT_NEAR(wheel->GetSteerAngle(), 30.0f, 1e-4f);

    wheel->SetMass(0.0f);
    // A mass of 0 is raised to 0.00001, which keeps the inverse finite at 100000.
    EXPECT_FLOAT_EQ(wheel->GetMass(), 0.00001f);
    EXPECT_FLOAT_EQ(kit.getInverseWheelMass(), 100000.0f);

    // An axle speed of 2 pi radians per second is one turn per second, or 60 rpm.
    kit.setAxleSpeed(2.0f * 3.1415927f);
    EXPECT_FLOAT_EQ(wheel->GetRpm(), 60.0f);

    wheel->SetSuspensionSpring(JointSpring{500.0f, 20.0f, 0.5f});
    EXPECT_EQ(kit.getSuspension().spring, 500.0f);
    EXPECT_EQ(kit.getSuspension().damper, 20.0f);
    EXPECT_EQ(kit.getSuspension().targetValue, 0.5f);
    // The five values differ from one another, so a swapped field in the conversion would show up.
    const WheelFrictionCurve forward{0.5f, 3.0f, 1.5f, 2.0f, 4.0f};
    wheel->SetForwardFriction(forward);
    EXPECT_EQ(kit.getLongitudalTireForceFunction().asymptoteSlip, 1.5f);
    EXPECT_EQ(kit.getLongitudalTireForceFunction().stiffnessFactor, 4.0f);
    // Slips are velocities, and the wheel stands on the frictionless material.
    EXPECT_EQ(kit.getWheelFlags(), 6u);
    EXPECT_EQ(kit.getMaterial(), 2);

    // Torques and steering live only in the kit wheel and start from 0 when it is made again.
    wheel->SetMotorTorque(50.0f);
    wheel->RecreateShape();
    EXPECT_EQ(wheel->GetMotorTorque(), 0.0f);
    EXPECT_EQ(wheel->GetSteerAngle(), 0.0f);
    // Friction is kept in the component itself, so unlike the torque it survives the new shape.
    EXPECT_EQ(wheel->GetForwardFriction(), forward);
}

TEST_F(WheelColliderTests, ChangingTheCentreWakesTheSleepingBody)
{
    GameObject& object = MakeObject("wheel", Vector3f::zero, {"Rigidbody"});
    auto* wheel = static_cast<WheelCollider*>(AddComponentFromName(object, "WheelCollider", nullptr));
    Rigidbody& wheelBody = Get<Rigidbody>(object);
    // The body is put to sleep by hand, so that only SetCenter can be what wakes it.
    wheelBody.Sleep();
    ASSERT_TRUE(wheelBody.IsSleeping());
    wheel->SetCenter(Vector3f(0, 0.5f, 0));
    EXPECT_FALSE(wheelBody.IsSleeping());
    // The centre offset shows up in the kit wheel's pose relative to its body.
    EXPECT_NEAR(wheel->GetWheelShape()->getLocalPose().t.y, 0.5f, 1e-5f);
}

TEST_F(WheelColliderTests, WithoutABodyOrWithIllegalFrictionThereIsNoKitWheel)
{
    TestLogRecorder log;
    GameObject& lone = MakeObject("lone", Vector3f::zero, {});
    auto* wheel = static_cast<WheelCollider*>(AddComponentFromName(lone, "WheelCollider", nullptr));
    // The component itself is created, but it stays without a shape.
    EXPECT_EQ(wheel->GetShape(), nullptr);
    EXPECT_GE(log.CountContaining("WheelCollider requires an attached Rigidbody to function."), 1u);
    // With no kit wheel the torque has nowhere to go, so it is dropped and reads back as 0.
    wheel->SetMotorTorque(100.0f);
    EXPECT_EQ(wheel->GetMotorTorque(), 0.0f);
    EXPECT_FALSE(wheel->IsGrounded());
    WheelGroundHit hit;
    // The odd value shows that a failed query leaves the caller's structure untouched.
    hit.force = 7.0f;
    EXPECT_FALSE(wheel->GetGroundHit(hit));
    EXPECT_EQ(hit.force, 7.0f);

    // An extremum past the asymptote is stored on a live wheel; the next shape is refused.
    GameObject& mounted = MakeObject("mounted", Vector3f::zero, {"Rigidbody"});
    auto* live = static_cast<WheelCollider*>(AddComponentFromName(mounted, "WheelCollider", nullptr));
    WheelFrictionCurve inverted = live->GetForwardFriction();
    inverted.extremumSlip = 3.0f;
    inverted.asymptoteSlip = 2.0f;
    live->SetForwardFriction(inverted);
    EXPECT_EQ(live->GetForwardFriction().extremumSlip, 3.0f);
    EXPECT_NE(live->GetShape(), nullptr);
    // Making the shape again releases the old one before the new one is refused, so the collider
    // ends up with none.
    live->RecreateShape();
    EXPECT_EQ(live->GetShape(), nullptr);
    EXPECT_GE(log.CountContaining("This collider has some illegal parameters."), 1u);
}

// Checks the default settings and the order of the stored fields. No rigid body is needed, because
// all of these values come from the component and not from a kit wheel.
TEST_F(WheelColliderTests, ResetDefaultsAndStoredFieldOrder)
{
    GameObject& object = MakeObject("wheel", Vector3f::zero, {});
    auto* wheel = static_cast<WheelCollider*>(AddComponentFromName(object, "WheelCollider", nullptr));
    EXPECT_EQ(wheel->GetRadius(), 1.0f);
    EXPECT_EQ(wheel->GetSuspensionDistance(), 0.1f);
    EXPECT_EQ(wheel->GetMass(), 1.0f);
    EXPECT_EQ(wheel->GetSuspensionSpring().spring, 1.0f);
    EXPECT_EQ(wheel->GetSidewaysFriction(), (WheelFrictionCurve{1.0f, 20000.0f, 2.0f, 10000.0f, 1.0f}));

    std::vector<std::string> fields;
    // Everything from the last colon on is cut off, which leaves the name and the type, as in
    // m_Radius:float.
    for (const std::string& child : ChildrenOf(FieldTree(*wheel)))
        fields.push_back(child.substr(0, child.rfind(':')));
    // The comparison covers the order as well as the names, so moving a stored field makes it
    // fail.
    const std::vector<std::string> expected = {"m_GameObject:PPtr<GameObject>",
                                               "m_Center:Vector3f",
                                               "m_Radius:float",
                                               "m_SuspensionDistance:float",
                                               "m_SuspensionSpring:JointSpring",
                                               "m_Mass:float",
                                               "m_ForwardFriction:WheelFrictionCurve",
                                               "m_SidewaysFriction:WheelFrictionCurve"};
    EXPECT_EQ(fields, expected);
}

} // namespace
