// Every hit is kept; the query goes on.
#include "Runtime/Dynamics/RaycastCollector.h"

bool RaycastCollector::onHit(const PhysicsKit::RaycastHit& hit)
{
    m_Hits.push_back(ConvertRaycastHit(hit));
    return true;
}
