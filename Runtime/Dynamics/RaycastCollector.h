// The kit's ray report of the all-hits ray query: converts and keeps every hit.
#pragma once

#include "Platform/PhysicsKit/UserReports.h"
#include "Runtime/Dynamics/RaycastHit.h"

#include <vector>

class RaycastCollector : public PhysicsKit::UserRaycastReport
{
public:
    explicit RaycastCollector(std::vector<RaycastHit>& hits) : m_Hits(hits) {}
    bool onHit(const PhysicsKit::RaycastHit& hit) override;

private:
    std::vector<RaycastHit>& m_Hits;
};
