// The fixed joint's locked six-degree-of-freedom descriptor.
#include "Runtime/Dynamics/FixedJoint.h"

// Create locks all six motions, takes over a simulating joint's descriptor if there is one, and
// commits the result. The setters store their value first because ApplyFrames computes the new
// frames from the members.
void FixedJoint::Create()
{
    PhysicsKit::D6JointDesc desc;
    desc.xMotion = desc.yMotion = desc.zMotion = PhysicsKit::kD6MotionLocked;
    desc.swing1Motion = desc.swing2Motion = desc.twistMotion = PhysicsKit::kD6MotionLocked;
    ReadSimulatingDesc(desc);
    CommitDesc(desc, false);
}

void FixedJoint::SetAxis(const Vector3f& axis)
{
    SetDirty();
    m_Axis = axis;
    ApplyFrames<PhysicsKit::D6JointDesc>(kFrameAxes);
}

void FixedJoint::SetAnchor(const Vector3f& anchor)
{
    SetDirty();
    m_Anchor = anchor;
    ApplyFrames<PhysicsKit::D6JointDesc>(kFrameAnchor);
}

VORIX_IMPLEMENT_OBJECT_SERIALIZE(FixedJoint)
