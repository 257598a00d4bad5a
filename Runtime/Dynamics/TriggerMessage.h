// The kit's trigger report: appends one trigger record per enter, stay or leave event.
#pragma once

#include "Platform/PhysicsKit/UserReports.h"
#include "Runtime/Dynamics/PhysicsReportRecords.h"

#include <vector>

class TriggerMessage : public PhysicsKit::UserTriggerReport
{
public:
    explicit TriggerMessage(std::vector<TriggerRecord>& records) : m_Records(records) {}
    void onTrigger(PhysicsKit::Shape& triggerShape, PhysicsKit::Shape& otherShape,
                   PhysicsKit::TriggerStatus status) override;

private:
    std::vector<TriggerRecord>& m_Records;
};
