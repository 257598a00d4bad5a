// Broken-joint records built from the kit's joint-break notifications.
#include "Runtime/Dynamics/BrokenJointMessage.h"

#include "Platform/PhysicsKit/Joint.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Dynamics/Joint.h"

bool BrokenJointMessage::onJointBreak(float breakingImpulse, PhysicsKit::Joint& brokenJoint)
{
    Object* joint = static_cast<Object*>(brokenJoint.userData);
    // The kit releases the joint after this call, so the component must not release it again.
    if (joint != nullptr && joint->IsDerivedFrom(ClassID::Joint))
        static_cast<Joint*>(joint)->ForgetBrokenKitJoint();
    m_Records.push_back({breakingImpulse, joint != nullptr ? joint->GetInstanceID() : 0});
    return true;
}
