// Raycast wheel: casts a ray down its suspension each substep, pushes its body with the
// suspension spring and the tyre forces, and spins its axle from motor, brake and ground.
#pragma once

#include "Platform/PhysicsKit/Shape.h"

namespace PhysicsKit
{

// Ground contact of a wheel in the last substep.
struct WheelContactData
{
    Vec3 contactPoint;
    Vec3 contactNormal;
    Vec3 longitudalDirection;
    Vec3 lateralDirection;
    float contactForce = 0.0f;
    float longitudalSlip = 0.0f;
    float lateralSlip = 0.0f;
    // Distance of the wheel centre from the top of the suspension.
    float contactPosition = 0.0f;
};

class WheelShape : public Shape
{
public:
    WheelShape(Actor& actor, uint32_t id, const WheelShapeDesc& desc);
    WheelShape* isWheel() override { return this; }

    void setRadius(float radius) { m_Radius = radius; }
    float getRadius() const { return m_Radius; }
    void setSuspensionTravel(float travel) { m_SuspensionTravel = travel; }
    float getSuspensionTravel() const { return m_SuspensionTravel; }
    void setSuspension(const SpringDesc& spring) { m_Suspension = spring; }
    SpringDesc getSuspension() const { return m_Suspension; }
    void setLongitudalTireForceFunction(const TireFunctionDesc& function) { m_Longitudal = function; }
    TireFunctionDesc getLongitudalTireForceFunction() const { return m_Longitudal; }
    void setLateralTireForceFunction(const TireFunctionDesc& function) { m_Lateral = function; }
    TireFunctionDesc getLateralTireForceFunction() const { return m_Lateral; }
    void setInverseWheelMass(float inverseMass) { m_InverseWheelMass = inverseMass; }
    float getInverseWheelMass() const { return m_InverseWheelMass; }
    void setWheelFlags(uint32_t flags) { m_WheelFlags = flags; }
    uint32_t getWheelFlags() const { return m_WheelFlags; }
    void setMotorTorque(float torque) { m_MotorTorque = torque; }
    float getMotorTorque() const { return m_MotorTorque; }
    void setBrakeTorque(float torque) { m_BrakeTorque = torque; }
    float getBrakeTorque() const { return m_BrakeTorque; }
    void setSteerAngle(float angle) { m_SteerAngle = angle; }
    float getSteerAngle() const { return m_SteerAngle; }
    void setAxleSpeed(float speed) { m_AxleSpeed = speed; }
    // Radians per second about the axle.
    float getAxleSpeed() const { return m_AxleSpeed; }
    // The shape the wheel stands on and the contact data, or null when it is in the air.
    Shape* getContact(WheelContactData& data) const;

    // Kit-internal: one substep of suspension, tyre forces and axle spin.
    void Simulate(float dt);
    // Drops the contact when the shape it stands on is released.
    void ForgetContact(const Shape& shape);

protected:
    // A wheel has no collision volume.
    std::unique_ptr<btCollisionShape> CreateCollisionShape() const override;

private:
    // The tyre's slips along and across its rolling direction and the friction forces they give.
    struct TyreForces
    {
        float longitudalSlip = 0.0f;
        float lateralSlip = 0.0f;
        float longitudalForce = 0.0f;
        float lateralForce = 0.0f;
    };

    // Motor and brake turn the axle over one substep; the brake stops it, never turns it back.
    void DriveAxle(float dt, float inertia);
    // The suspension's push at the wheel centre's position along its travel, spring and damper.
    float SuspensionLoad(float position, float dt);
    // The tyre forces at the contact speeds, held to what stops the slip within the substep
    // (the inverse masses the body shows along the two directions); none without load.
    TyreForces ComputeTyreForces(float forwardSpeed, float sideSpeed, float load, float longitudalInverseMass,
                                 float lateralInverseMass, float dt, float inertia) const;

    float m_Radius;
    float m_SuspensionTravel;
    SpringDesc m_Suspension;
    TireFunctionDesc m_Longitudal;
    TireFunctionDesc m_Lateral;
    float m_InverseWheelMass;
    uint32_t m_WheelFlags;
    float m_MotorTorque;
    float m_BrakeTorque;
    float m_SteerAngle;
    float m_AxleSpeed = 0.0f;
    float m_LastCompression = -1.0f;
    Shape* m_ContactShape = nullptr;
    WheelContactData m_Contact;
};

} // namespace PhysicsKit
