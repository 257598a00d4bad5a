// Picking the broadphase proxies a filter's groups and kinds may accept.
#include "Platform/PhysicsKit/FilteredProxyList.h"

namespace PhysicsKit
{

// Collects the proxies that pass a test by walking the broadphase trees depth first with an
// explicit stack. The groups, kinds and generation are recorded up front, so IsFor can later tell
// whether the list still fits.
void FilteredProxyList::Build(const btDbvtBroadphase& broadphase, uint32_t groups, uint32_t shapesType,
                              uint64_t generation, ProxyTest test, size_t maxProxies)
{
    m_Groups = groups;
    m_ShapesType = shapesType;
    m_Generation = generation;
    m_Built = true;
    m_Overfull = false;
    m_Proxies.clear();
    for (const btDbvt& tree : broadphase.m_sets)
    {
        if (tree.m_root == nullptr)
            continue;
        m_Stack.clear();
        m_Stack.push_back(tree.m_root);
        while (!m_Stack.empty())
        {
            const btDbvtNode* node = m_Stack.back();
            m_Stack.pop_back();
            if (node->isinternal())
            {
                m_Stack.push_back(node->childs[0]);
                m_Stack.push_back(node->childs[1]);
                continue;
            }
            const btDbvtProxy* proxy = static_cast<const btDbvtProxy*>(node->data);
            if (!test(*proxy, groups, shapesType))
                continue;
            // Reached only by a passing proxy beyond the limit; exactly maxProxies still fit. The
            // key stays recorded, so IsFor matches an overfull result too and it need not be built
            // again.
            if (m_Proxies.size() == maxProxies)
            {
                m_Overfull = true;
                m_Proxies.clear();
                return;
            }
            m_Proxies.push_back(proxy);
        }
    }
}

} // namespace PhysicsKit
