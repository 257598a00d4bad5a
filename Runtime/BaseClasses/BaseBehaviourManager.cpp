// The behaviour managers' shared joining, integration and pass.
#include "Runtime/BaseClasses/BaseBehaviourManager.h"

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/BehaviourListWalk.h"

#include <algorithm>

// Keeps behaviours in groups sorted by key, each with a pending and an active list. Joining only
// adds to the pending list, creating the group if its key is new, and each pass first moves
// pending nodes to the active lists and then calls one method on every active behaviour in key
// order. A behaviour that joins during a pass therefore waits for the next one.
void BaseBehaviourManager::AddBehaviour(BehaviourListNode& node, int32_t key)
{
    auto position = std::lower_bound(m_Lists.begin(), m_Lists.end(), key,
                                     [](const BehaviourListPair& pair, int32_t k) { return pair.key < k; });
    if (position == m_Lists.end() || position->key != key)
        position =
            m_Lists.insert(position, {key, std::make_unique<BehaviourList>(), std::make_unique<BehaviourList>()});
    position->pending->PushBack(node);
}

void BaseBehaviourManager::IntegrateLists()
{
    for (BehaviourListPair& pair : m_Lists)
    {
        const BehaviourList::Iterator position(BehaviourListWalk::JoinPosition(*pair.active));
        // Ends because inserting a node into the active list takes it out of the pending one. The
        // fixed position keeps the joining order.
        while (BehaviourListNode* node = pair.pending->Front())
            pair.active->InsertBefore(position, *node);
    }
}

template <void (Behaviour::*Operation)()> void BaseBehaviourManager::CommonUpdate()
{
    IntegrateLists();
    size_t index = 0;
    while (index < m_Lists.size())
    {
        // Copied, since an insertion during the walk can move the array's elements. The lists
        // themselves stay put behind their pointers.
        const int32_t key = m_Lists[index].key;
        {
            BehaviourListWalk walk(*m_Lists[index].active);
            while (BehaviourListNode* node = walk.Next())
            {
                walk.PrefetchAhead();
                (node->GetData()->*Operation)();
            }
        }
        // A behaviour may have joined under a new key meanwhile, which moves the groups in the
        // array: continue with the first group after this key.
        index = static_cast<size_t>(
            std::upper_bound(m_Lists.begin(), m_Lists.end(), key,
                             [](int32_t k, const BehaviourListPair& pair) { return k < pair.key; }) -
            m_Lists.begin());
    }
}

template void BaseBehaviourManager::CommonUpdate<&Behaviour::Update>();
template void BaseBehaviourManager::CommonUpdate<&Behaviour::FixedUpdate>();
template void BaseBehaviourManager::CommonUpdate<&Behaviour::LateUpdate>();
