// The spring joint's distance descriptor and the setters that reach a running kit joint.
#include "Runtime/Dynamics/SpringJoint.h"

#include <algorithm>

// Turns the joint's settings into a kit distance joint with a spring. Create fills a whole
// descriptor, while the spring, damper and distance setters store their value and then patch a
// live joint through UpdateKitJoint. Axis and anchor go through ApplyFrames instead.
void SpringJoint::Reset()
{
    Joint::Reset();
    m_MinDistance = 0.0f;
    m_MaxDistance = 0.5f;
    m_Spring = 2.0f;
    m_Damper = 0.2f;
}

void SpringJoint::WriteDistances(PhysicsKit::DistanceJointDesc& desc) const
{
    // Stored distances of 3 and 1 reach the kit as 1 and 3; the fields keep what was set.
    desc.minDistance = std::min(m_MinDistance, m_MaxDistance);
    desc.maxDistance = std::max(m_MinDistance, m_MaxDistance);
}

// The spring's target value stays as the descriptor holds it.
void SpringJoint::Create()
{
    PhysicsKit::DistanceJointDesc desc;
    ReadSimulatingDesc(desc);
    desc.spring.spring = m_Spring;
    desc.spring.damper = m_Damper;
    WriteDistances(desc);
    // Added with OR so that flags already in the descriptor survive.
    desc.flags |=
        PhysicsKit::kDistanceMaxEnabled | PhysicsKit::kDistanceMinEnabled | PhysicsKit::kDistanceSpringEnabled;
    CommitDesc(desc, false);
}

template <class Change> void SpringJoint::UpdateKitJoint(Change change)
{
    PhysicsKit::DistanceJoint* kitJoint = GetKitJointAs<PhysicsKit::DistanceJointDesc>();
    // With no kit joint yet, the new value stays in its field for Create to use.
    if (kitJoint == nullptr)
        return;
    PhysicsKit::DistanceJointDesc desc;
    // Starting from the joint's present state keeps everything that the change does not touch.
    kitJoint->saveToDesc(desc);
    change(desc);
    kitJoint->loadFromDesc(desc);
}

void SpringJoint::SetSpring(float spring)
{
    m_Spring = spring;
    SetDirty();
    UpdateKitJoint([&](PhysicsKit::DistanceJointDesc& desc) { desc.spring.spring = m_Spring; });
}

void SpringJoint::SetDamper(float damper)
{
    m_Damper = damper;
    SetDirty();
    UpdateKitJoint([&](PhysicsKit::DistanceJointDesc& desc) { desc.spring.damper = m_Damper; });
}

void SpringJoint::SetMinDistance(float distance)
{
    m_MinDistance = distance;
    SetDirty();
    // Both ends are rewritten because one change can swap them: with a maximum of 2, setting the
    // minimum to 5 gives the kit 2 to 5.
    UpdateKitJoint([&](PhysicsKit::DistanceJointDesc& desc) { WriteDistances(desc); });
}

void SpringJoint::SetMaxDistance(float distance)
{
    m_MaxDistance = distance;
    SetDirty();
    UpdateKitJoint([&](PhysicsKit::DistanceJointDesc& desc) { WriteDistances(desc); });
}

void SpringJoint::SetAxis(const Vector3f& axis)
{
    SetDirty();
    m_Axis = axis;
    // Only the kind of change is passed, so m_Axis must already hold the new value.
    ApplyFrames<PhysicsKit::DistanceJointDesc>(kFrameAxes);
}

void SpringJoint::SetAnchor(const Vector3f& anchor)
{
    SetDirty();
    m_Anchor = anchor;
    ApplyFrames<PhysicsKit::DistanceJointDesc>(kFrameAnchor);
}

VORIX_IMPLEMENT_OBJECT_SERIALIZE(SpringJoint)
