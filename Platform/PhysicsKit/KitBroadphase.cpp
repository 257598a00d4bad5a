// The scene's broadphase: each proxy made or destroyed counts once the call is done.
#include "Platform/PhysicsKit/KitBroadphase.h"

namespace PhysicsKit
{

// Wraps Bullet's btDbvtBroadphase so that creating or destroying a proxy, or resetting the pool,
// first does the base class's work and then raises one shared counter. Code that keeps a proxy
// list stores the counter with it and rebuilds the list once the two differ.
btBroadphaseProxy* KitBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                              void* userPtr, int collisionFilterGroup, int collisionFilterMask,
                                              btDispatcher* dispatcher)
{
    btBroadphaseProxy* proxy = btDbvtBroadphase::createProxy(aabbMin, aabbMax, shapeType, userPtr, collisionFilterGroup,
                                                             collisionFilterMask, dispatcher);
    ++m_ProxyGeneration;
    return proxy;
}

void KitBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher)
{
    btDbvtBroadphase::destroyProxy(proxy, dispatcher);
    ++m_ProxyGeneration;
}

void KitBroadphase::resetPool(btDispatcher* dispatcher)
{
    btDbvtBroadphase::resetPool(dispatcher);
    // Raised without checking whether the reset changed anything: an unneeded rebuild is harmless,
    // a stale list is not.
    ++m_ProxyGeneration;
}

} // namespace PhysicsKit
