// The kit's notify object: records broken joints; wake and sleep notifications are ignored.
#pragma once

#include "Platform/PhysicsKit/UserReports.h"
#include "Runtime/Dynamics/PhysicsReportRecords.h"

#include <vector>

class BrokenJointMessage : public PhysicsKit::UserNotify
{
public:
    explicit BrokenJointMessage(std::vector<BrokenJointRecord>& records) : m_Records(records) {}
    // The kit joint's user data is its joint component; the kit releases the joint afterwards.
    bool onJointBreak(float breakingImpulse, PhysicsKit::Joint& brokenJoint) override;

private:
    std::vector<BrokenJointRecord>& m_Records;
};
