// Contact records built from the kit's actor pairs.
#include "Runtime/Dynamics/ContactMessage.h"

#include "Platform/PhysicsKit/Actor.h"
#include "Platform/PhysicsKit/Shape.h"
#include "Runtime/Dynamics/PhysicsConversions.h"

namespace
{
// Copies each pair the kit reports into a fresh record at the end of the list given at
// construction. The user data pointers of actors and shapes lead back to the engine's bodies and
// colliders, and every contact point adds one entry to the record.
Collider* FirstCollider(const PhysicsKit::Actor& actor)
{
    if (actor.getNbShapes() == 0)
        return nullptr;
    return static_cast<Collider*>(actor.getShapes()[0]->userData);
}

Collider* ColliderOf(const PhysicsKit::Shape* shape)
{
    return shape != nullptr ? static_cast<Collider*>(shape->userData) : nullptr;
}

Vector3f VelocityOf(const PhysicsKit::Actor& actor)
{
    // A non-dynamic actor counts as standing still, so a body moving at (3, 0, 0) against one
    // gives a relative velocity of (3, 0, 0).
    return actor.isDynamic() ? FromKit(actor.getLinearVelocity()) : Vector3f::zero;
}
} // namespace

void ContactMessage::onContactNotify(PhysicsKit::ContactPair& pair, uint32_t events)
{
    PhysicsKit::Actor& actorA = *pair.actors[0];
    PhysicsKit::Actor& actorB = *pair.actors[1];
    ContactRecord& record = m_Records.Append();
    record.events = static_cast<int32_t>(events);
    record.receiverSide = 0;
    record.rigidbodyA = static_cast<Rigidbody*>(actorA.userData);
    record.rigidbodyB = static_cast<Rigidbody*>(actorB.userData);
    // These are just the colliders of each actor's first shape; on an actor with several shapes,
    // the ones that really touch are in the points below.
    record.colliderA = FirstCollider(actorA);
    record.colliderB = FirstCollider(actorB);
    record.sumNormalForce = FromKit(pair.sumNormalForce);
    record.sumFrictionForce = FromKit(pair.sumFrictionForce);
    record.relativeVelocity = VelocityOf(actorA) - VelocityOf(actorB);
    for (uint32_t i = 0; i < pair.pointCount; ++i)
    {
        const PhysicsKit::ContactPoint& point = pair.points[i];
        record.points.push_back(
            {ColliderOf(point.shapes[0]), ColliderOf(point.shapes[1]), FromKit(point.point), FromKit(point.normal)});
    }
}
