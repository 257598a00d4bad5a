// Broken-joint records built from the kit's joint-break notifications.
#include "Runtime/Dynamics/BrokenJointMessage.h"

#include "Platform/PhysicsKit/Joint.h"
#include "Runtime/BaseClasses/Object.h"

bool BrokenJointMessage::onJointBreak(float breakingImpulse, PhysicsKit::Joint& brokenJoint)
{
    const Object* joint = static_cast<const Object*>(brokenJoint.userData);
    m_Records.push_back({breakingImpulse, joint != nullptr ? joint->GetInstanceID() : 0});
    return true;
}
