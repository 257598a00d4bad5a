// Trigger records built from the kit's trigger events.
#include "Runtime/Dynamics/TriggerMessage.h"

#include "Platform/PhysicsKit/Shape.h"

// Appends one record per trigger event, in order of arrival, taking both colliders from the
// shapes' userData, which must therefore hold Collider pointers.
void TriggerMessage::onTrigger(PhysicsKit::Shape& triggerShape, PhysicsKit::Shape& otherShape,
                               PhysicsKit::TriggerStatus status)
{
    m_Records.push_back({static_cast<int32_t>(status), static_cast<Collider*>(triggerShape.userData),
                         static_cast<Collider*>(otherShape.userData)});
}
