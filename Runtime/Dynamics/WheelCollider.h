// The wheel collider: a vehicle wheel on a rigid body, made of the kit's raycast wheel with its
// suspension spring, tyre-force curves, wheel mass, motor and brake torque and steer angle. The
// component keeps the settings, scales them for the kit, wakes the body on every change and
// reads the spin and the ground contact back.
#pragma once

#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/JointRecords.h"
#include "Runtime/Dynamics/WheelRecords.h"

namespace PhysicsKit
{
class WheelShape;
}

class WheelCollider : public Collider
{
    VORIX_OBJECT_CLASS(WheelCollider, Collider)

public:
    WheelCollider(BaseAllocator* allocator, ObjectCreationMode mode) : Collider(allocator, mode) {}

    // Class init: the "OnTransformChanged" handler.
    static void InitializeClass();

    void PostLoadAwake(AwakeFromLoadMode mode) override;
    void Reset() override;
    void ResetFromContext() override;

    void CreateShape() override;
    void UpdateShapeSize() override;
    bool ComputeShapeToBodyMatrix(Transform& colliderTransform, Transform& bodyTransform, Matrix4x4f& out) override;
    void SetStaticPoseFromTransform() override;

    void SetCenter(const Vector3f& center);
    const Vector3f& GetCenter() const { return m_Center; }
    void SetRadius(float radius);
    float GetRadius() const { return m_Radius; }
    void SetSuspensionDistance(float distance);
    float GetSuspensionDistance() const { return m_SuspensionDistance; }
    void SetSuspensionSpring(const JointSpring& spring);
    const JointSpring& GetSuspensionSpring() const { return m_SuspensionSpring; }
    // Never stored below 0.00001.
    void SetMass(float mass);
    float GetMass() const { return m_Mass; }
    void SetForwardFriction(const WheelFrictionCurve& curve);
    const WheelFrictionCurve& GetForwardFriction() const { return m_ForwardFriction; }
    void SetSidewaysFriction(const WheelFrictionCurve& curve);
    const WheelFrictionCurve& GetSidewaysFriction() const { return m_SidewaysFriction; }

    // Torques and steer angle live only in the kit wheel: without one the setters do nothing
    // and the getters answer 0, and a new kit wheel starts from 0.
    void SetMotorTorque(float torque);
    float GetMotorTorque() const;
    void SetBrakeTorque(float torque);
    float GetBrakeTorque() const;
    // Degrees.
    void SetSteerAngle(float degrees);
    float GetSteerAngle() const;
    // Revolutions per minute of the axle.
    float GetRpm() const;
    bool IsGrounded() const;
    // False without a kit wheel or without a contact; the hit is then left as it was.
    bool GetGroundHit(WheelGroundHit& hit) const;

    // The radius and suspension travel under the transform's Y scale, at least 0.00001.
    float GetGlobalRadius() const;
    float GetGlobalSuspensionDistance() const;

    // Re-poses the kit wheel; the size follows a scale change. The body's mass never changes.
    void TransformChanged(int32_t mask);

    PhysicsKit::WheelShape* GetWheelShape() const;

    VORIX_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    void WakeBody();

    Vector3f m_Center = Vector3f::zero;
    JointSpring m_SuspensionSpring{1.0f, 0.0f, 0.0f};
    WheelFrictionCurve m_ForwardFriction;
    WheelFrictionCurve m_SidewaysFriction;
    float m_Radius = 1.0f;
    float m_SuspensionDistance = 0.1f;
    float m_Mass = 1.0f;
};

// The material and trigger fields of the collider base are not part of a wheel's form.
template <class TransferFunction> inline void WheelCollider::Transfer(TransferFunction& transfer)
{
    Component::Transfer(transfer);
    transfer.Transfer(m_Center, "m_Center");
    transfer.Transfer(m_Radius, "m_Radius", 2048);
    transfer.Transfer(m_SuspensionDistance, "m_SuspensionDistance", 2048);
    transfer.Transfer(m_SuspensionSpring, "m_SuspensionSpring", 2048);
    transfer.Transfer(m_Mass, "m_Mass", 2048);
    transfer.Transfer(m_ForwardFriction, "m_ForwardFriction");
    transfer.Transfer(m_SidewaysFriction, "m_SidewaysFriction");
}
