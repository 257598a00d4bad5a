// The hinge joint: the two bodies turn about the joint axis through the anchor, with an
// optional spring towards a target angle, a motor and angle limits (the kit's revolute joint).
#pragma once

#include "Runtime/Dynamics/Joint.h"
#include "Runtime/Dynamics/JointRecords.h"

class HingeJoint : public Joint
{
    VORIX_OBJECT_CLASS(HingeJoint, Joint)

public:
    HingeJoint(BaseAllocator* allocator, ObjectCreationMode mode) : Joint(allocator, mode) {}

    void SetAxis(const Vector3f& axis) override;
    void SetAnchor(const Vector3f& anchor) override;
    void Create() override;

    void SetUseLimits(bool use);
    bool GetUseLimits() const { return m_UseLimits; }
    void SetUseMotor(bool use);
    bool GetUseMotor() const { return m_UseMotor; }
    void SetUseSpring(bool use);
    bool GetUseSpring() const { return m_UseSpring; }
    void SetSpring(const JointSpring& spring);
    const JointSpring& GetSpring() const { return m_Spring; }
    void SetMotor(const JointMotor& motor);
    const JointMotor& GetMotor() const { return m_Motor; }
    // Kept in the order given; the kit gets them sorted.
    void SetLimits(const JointLimits& limits);
    const JointLimits& GetLimits() const { return m_Limits; }
    // Degrees and degrees per second; 0 without a kit joint.
    float GetAngle() const;
    float GetVelocity() const;

    static PhysicsKit::JointLimitPairDesc ConvertLimits(const JointLimits& limits);
    static PhysicsKit::SpringDesc ConvertSpring(const JointSpring& spring);
    static PhysicsKit::MotorDesc ConvertMotor(const JointMotor& motor);

    VORIX_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    void SetKitFlag(uint32_t flag, bool on);

    JointLimits m_Limits;
    JointSpring m_Spring;
    JointMotor m_Motor;
    bool m_UseLimits = false;
    bool m_UseMotor = false;
    bool m_UseSpring = false;
};

template <class TransferFunction> inline void HingeJoint::Transfer(TransferFunction& transfer)
{
    TransferHead(transfer, true, true);
    transfer.Transfer(m_UseSpring, "m_UseSpring");
    transfer.Align();
    transfer.Transfer(m_Spring, "m_Spring");
    transfer.Transfer(m_UseMotor, "m_UseMotor");
    transfer.Align();
    transfer.Transfer(m_Motor, "m_Motor");
    transfer.Transfer(m_UseLimits, "m_UseLimits");
    transfer.Align();
    transfer.Transfer(m_Limits, "m_Limits");
    TransferTail(transfer);
}
