// The spring joint: keeps the two anchor points between a minimum and a maximum distance and
// pulls them together with a damped spring (the kit's distance joint).
#pragma once

#include "Runtime/Dynamics/Joint.h"

class SpringJoint : public Joint
{
    VORIX_OBJECT_CLASS(SpringJoint, Joint)

public:
    SpringJoint(BaseAllocator* allocator, ObjectCreationMode mode) : Joint(allocator, mode) {}

    void Reset() override;
    void SetAxis(const Vector3f& axis) override;
    void SetAnchor(const Vector3f& anchor) override;
    void Create() override;

    void SetSpring(float spring);
    float GetSpring() const { return m_Spring; }
    void SetDamper(float damper);
    float GetDamper() const { return m_Damper; }
    void SetMinDistance(float distance);
    float GetMinDistance() const { return m_MinDistance; }
    void SetMaxDistance(float distance);
    float GetMaxDistance() const { return m_MaxDistance; }

    VORIX_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    // The smaller of the two distances is the kit's minimum, the larger its maximum.
    void WriteDistances(PhysicsKit::DistanceJointDesc& desc) const;
    template <class Change> void UpdateKitJoint(Change change);

    float m_MinDistance = 0.0f;
    float m_MaxDistance = 0.0f;
    float m_Spring = 0.0f;
    float m_Damper = 0.0f;
};

template <class TransferFunction> inline void SpringJoint::Transfer(TransferFunction& transfer)
{
    TransferHead(transfer, true, false);
    transfer.Transfer(m_Spring, "m_Spring", 2048);
    transfer.Transfer(m_Damper, "m_Damper", 2048);
    transfer.Transfer(m_MinDistance, "m_MinDistance", 2048);
    transfer.Transfer(m_MaxDistance, "m_MaxDistance", 2048);
    TransferTail(transfer);
}
