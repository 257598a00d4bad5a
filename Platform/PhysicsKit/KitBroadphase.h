// The scene's broadphase: Bullet's two dynamic AABB trees, with a count of the proxies made and
// destroyed, so that a list of proxies picked from the trees can tell when it is out of date.
#pragma once

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <cstdint>

namespace PhysicsKit
{

class KitBroadphase : public btDbvtBroadphase
{
public:
    // Changes whenever a proxy is made or destroyed. Moves, re-balancing and proxies going from
    // one tree to the other leave it: they change the trees' nodes, never the set of proxies.
    uint64_t GetProxyGeneration() const { return m_ProxyGeneration; }

    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* userPtr,
                                   int collisionFilterGroup, int collisionFilterMask,
                                   btDispatcher* dispatcher) override;
    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void resetPool(btDispatcher* dispatcher) override;

private:
    uint64_t m_ProxyGeneration = 0;
};

} // namespace PhysicsKit
