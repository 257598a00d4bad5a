// Raycast wheels: a car body resting on four wheels compresses the suspension by its weight;
// motor torque drives it forward and brake torque stops the axles.
#include "Platform/PhysicsKit/Tests/KitTestWorld.h"
#include "Platform/PhysicsKit/WheelShape.h"

#include <cmath>

namespace PhysicsKit
{

// Puts a car of one chassis box and four raycast wheels on the ground and checks its suspension,
// drive and brakes. SetUp builds the base world first, then the ground and the car, and keeps the
// wheel pointers for the tests. Both tests let the car settle before they measure or apply torque.
class WheelTest : public KitTestWorld
{
protected:
    void SetUp() override
    {
        KitTestWorld::SetUp();
        AddGround();
        BoxShapeDesc chassis;
        chassis.dimensions = {1.0f, 0.25f, 2.0f};
        WheelShapeDesc wheels[4];
        const float x[4] = {-0.9f, 0.9f, -0.9f, 0.9f};
        const float z[4] = {-1.5f, -1.5f, 1.5f, 1.5f};
        BodyDesc body;
        body.mass = kMass;
        ActorDesc desc;
        desc.shapes.push_back(&chassis);
        for (int i = 0; i < 4; ++i)
        {
            wheels[i].localPose.t = {x[i], -0.25f, z[i]};
            wheels[i].radius = 0.3f;
            wheels[i].suspensionTravel = 0.5f;
            wheels[i].suspension = {kSpring, 800.0f, 0.0f};
            wheels[i].longitudalTireForceFunction = {1.0f, 20000.0f, 2.0f, 10000.0f, 1.0f};
            wheels[i].lateralTireForceFunction = {1.0f, 20000.0f, 2.0f, 10000.0f, 1.0f};
            // Slip is then a speed difference, not a ratio or an angle.
            wheels[i].wheelFlags = kWheelLateralSlipVelocity | kWheelLongitudalSlipVelocity;
            desc.shapes.push_back(&wheels[i]);
        }
        desc.body = &body;
        // Wheel origins start at 1.2 - 0.25 = 0.95 and their rays reach 0.5 + 0.3 = 0.8 down, so
        // the car first drops 0.15.
        desc.globalPose = At({0.0f, 1.2f, 0.0f});
        car = scene->createActor(desc);
        ASSERT_NE(car, nullptr);
        car->updateMassFromShapes(0.0f, kMass);
        // Shape 0 is the chassis. The member needs this-> because the local descriptors have the
        // same name.
        for (int i = 0; i < 4; ++i)
            this->wheels[i] = car->getShapes()[i + 1]->isWheel();
    }

    static constexpr float kMass = 400.0f;
    static constexpr float kSpring = 20000.0f;
    Actor* car = nullptr;
    WheelShape* wheels[4] = {};
};

TEST_F(WheelTest, RestingCarCompressesEachSuspensionByAQuarterOfItsWeight)
{
    Step(240);
    // 400 * 9.81 / 80000 is about 0.049 of compression per wheel.
    const float expected = kMass * 9.81f / (4.0f * kSpring);
    for (WheelShape* wheel : wheels)
    {
        WheelContactData contact;
        ASSERT_NE(wheel->getContact(contact), nullptr);
        // The contact position is the ray's length minus the radius, so subtracting it from the
        // travel gives the compression.
        EXPECT_NEAR(0.5f - contact.contactPosition, expected, 0.005f);
        EXPECT_NEAR(contact.contactForce, kMass * 9.81f / 4.0f, kMass * 9.81f * 0.05f);
        EXPECT_NEAR(contact.contactPoint.y, 0.0f, 1e-3f);
    }
    EXPECT_NEAR(car->getLinearVelocity().z, 0.0f, 0.01f);
}

TEST_F(WheelTest, MotorDrivesForwardAndBrakeStopsTheAxles)
{
    Step(60);
    for (WheelShape* wheel : wheels)
        wheel->setMotorTorque(300.0f);
    Step(120);
    EXPECT_GT(car->getLinearVelocity().z, 1.0f);
    EXPECT_GT(wheels[0]->getAxleSpeed(), 0.0f);
    EXPECT_NEAR(wheels[0]->getAxleSpeed() * 0.3f, car->getLinearVelocity().z, 0.5f);
    for (WheelShape* wheel : wheels)
    {
        wheel->setMotorTorque(0.0f);
        wheel->setBrakeTorque(2000.0f);
    }
    Step(240);
    EXPECT_NEAR(car->getLinearVelocity().z, 0.0f, 0.1f);
    // Exactly zero, because a brake stronger than the remaining spin sets the axle speed to 0 and
    // the tyre force does not turn a locked axle.
    EXPECT_EQ(wheels[0]->getAxleSpeed(), 0.0f);

    // Off the ground the wheel reports no contact.
    car->setGlobalPosition({0.0f, 10.0f, 0.0f});
    // Contacts are refreshed during a step, so moving the car is not enough.
    Step(1);
    WheelContactData contact;
    EXPECT_EQ(wheels[0]->getContact(contact), nullptr);
}

} // namespace PhysicsKit
