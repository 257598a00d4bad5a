// Kit-internal pair filter: decides which Bullet object pairs (and which child shapes of
// compound objects) may collide, from actor kinds, actor flags, triggers, the group
// collision matrix and the ignored shape pairs.
#pragma once

#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

class btCollisionObject;
class btCollisionShape;

namespace PhysicsKit
{

class CollisionFilter : public btOverlapFilterCallback
{
public:
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;

    static bool ObjectsMayCollide(const btCollisionObject& a, const btCollisionObject& b);
    // Installed as Bullet's compound child callback while an SDK lives.
    static bool ChildShapesMayCollide(const btCollisionShape* a, const btCollisionShape* b);
};

} // namespace PhysicsKit
