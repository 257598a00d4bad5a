// The broadphase proxies whose objects may hold a shape of some groups and kinds: what a query
// whose visitor takes hits in any order tests instead of walking the trees.
#pragma once

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <cstdint>
#include <vector>

namespace PhysicsKit
{

class FilteredProxyList
{
public:
    // Whether some shape of the proxy's object is of one of the groups and kinds.
    using ProxyTest = bool (*)(const btBroadphaseProxy& proxy, uint32_t groups, uint32_t shapesType);

    // Whether the list was made for these groups and kinds at this generation of proxies and shapes.
    bool IsFor(uint32_t groups, uint32_t shapesType, uint64_t generation) const
    {
        return m_Built && m_Groups == groups && m_ShapesType == shapesType && m_Generation == generation;
    }
    uint64_t GetGeneration() const { return m_Generation; }
    // Picks the proxies from the leaves of both trees, and gives up past maxProxies of them.
    void Build(const btDbvtBroadphase& broadphase, uint32_t groups, uint32_t shapesType, uint64_t generation,
               ProxyTest test, size_t maxProxies);
    // Whether more than maxProxies passed the test: then the list is left empty.
    bool IsOverfull() const { return m_Overfull; }
    // A proxy's leaf and bounds change as it moves; read them through the proxy.
    const std::vector<const btDbvtProxy*>& GetProxies() const { return m_Proxies; }

private:
    // Kept between builds, so that a build allocates nothing once they have grown.
    std::vector<const btDbvtProxy*> m_Proxies;
    std::vector<const btDbvtNode*> m_Stack;
    uint32_t m_Groups = 0;
    uint32_t m_ShapesType = 0;
    uint64_t m_Generation = 0;
    bool m_Built = false;
    bool m_Overfull = false;
};

} // namespace PhysicsKit
