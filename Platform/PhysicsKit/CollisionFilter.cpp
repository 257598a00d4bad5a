// Pair filtering of the kit's collision objects.
#include "Platform/PhysicsKit/CollisionFilter.h"

#include "Platform/PhysicsKit/Actor.h"
#include "Platform/PhysicsKit/CollisionOwner.h"
#include "Platform/PhysicsKit/Scene.h"
#include "Platform/PhysicsKit/Shape.h"

#include <btBulletCollisionCommon.h>

namespace PhysicsKit
{

namespace
{

// Decides which pairs may collide, in two stages. The object test runs the cheaper checks on
// ownership, actor flags, triggers and mobility first, then looks for one permitted shape pair.
// Since that single pair lets whole compounds through, ChildShapesMayCollide repeats the scene's
// shape test for individual children. Both stages end in Scene::ShapesMayCollide.
bool AnyShapePairCollides(const CollisionOwner& a, const CollisionOwner& b)
{
    const Scene& scene = a.actor->getScene();
    if (a.shape != nullptr && b.shape != nullptr)
        return scene.ShapesMayCollide(*a.shape, *b.shape);
    // One-element arrays let the loop below treat a single shape and a compound's list alike.
    Shape* const singleA[] = {a.shape};
    Shape* const singleB[] = {b.shape};
    const std::vector<Shape*>& physicalA = a.actor->GetPhysicalShapes();
    const std::vector<Shape*>& physicalB = b.actor->GetPhysicalShapes();
    Shape* const* beginA = a.shape != nullptr ? singleA : physicalA.data();
    Shape* const* endA = a.shape != nullptr ? singleA + 1 : physicalA.data() + physicalA.size();
    Shape* const* beginB = b.shape != nullptr ? singleB : physicalB.data();
    Shape* const* endB = b.shape != nullptr ? singleB + 1 : physicalB.data() + physicalB.size();
    // Stops at the first permitted pair. An actor without physical shapes has nothing to loop
    // over, so its objects collide with nothing.
    for (Shape* const* sa = beginA; sa != endA; ++sa)
        for (Shape* const* sb = beginB; sb != endB; ++sb)
            if (scene.ShapesMayCollide(**sa, **sb))
                return true;
    return false;
}

} // namespace

bool CollisionFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const
{
    const btCollisionObject* a = static_cast<const btCollisionObject*>(proxy0->m_clientObject);
    const btCollisionObject* b = static_cast<const btCollisionObject*>(proxy1->m_clientObject);
    return a != nullptr && b != nullptr && ObjectsMayCollide(*a, *b);
}

bool CollisionFilter::ObjectsMayCollide(const btCollisionObject& a, const btCollisionObject& b)
{
    const CollisionOwner* ownerA = static_cast<const CollisionOwner*>(a.getUserPointer());
    const CollisionOwner* ownerB = static_cast<const CollisionOwner*>(b.getUserPointer());
    // Objects without an owner tag are filtered out, and so are two objects of one actor, such as
    // its body and its own trigger.
    if (ownerA == nullptr || ownerB == nullptr || ownerA->actor == ownerB->actor)
        return false;
    const Actor& actorA = *ownerA->actor;
    const Actor& actorB = *ownerB->actor;
    if (actorA.readActorFlag(kActorDisableCollision) || actorB.readActorFlag(kActorDisableCollision))
        return false;
    if (ownerA->isTrigger || ownerB->isTrigger)
    {
        // Triggers see each other never, and need a body on one side.
        if (ownerA->isTrigger == ownerB->isTrigger || (!actorA.isDynamic() && !actorB.isDynamic()))
            return false;
    }
    else if (actorA.IsStaticOrKinematic() && actorB.IsStaticOrKinematic())
    {
        // Neither side can be pushed by the other, so contacts between them would have no effect.
        return false;
    }
    return AnyShapePairCollides(*ownerA, *ownerB);
}

bool CollisionFilter::ChildShapesMayCollide(const btCollisionShape* a, const btCollisionShape* b)
{
    const Shape* shapeA = static_cast<const Shape*>(a->getUserPointer());
    const Shape* shapeB = static_cast<const Shape*>(b->getUserPointer());
    // A child without a kit shape cannot be looked up in the scene's rules, so it is let through.
    if (shapeA == nullptr || shapeB == nullptr)
        return true;
    return shapeA->getActor().getScene().ShapesMayCollide(*shapeA, *shapeB);
}

} // namespace PhysicsKit
