// Candidates come from bounds; each is confirmed by its own exact sphere test.
#include "Runtime/Dynamics/CollideShapesReport.h"

#include "Platform/PhysicsKit/Shape.h"

bool CollideShapesReport::onEvent(uint32_t count, PhysicsKit::Shape** shapes)
{
    m_Colliders.reserve(m_Colliders.size() + count);
    for (uint32_t i = 0; i < count; ++i)
    {
        if (shapes[i]->checkOverlapSphere(m_Sphere))
            m_Colliders.push_back(static_cast<Collider*>(shapes[i]->userData));
    }
    return true;
}
