// The base of the behaviour managers: behaviours grouped by a sort key, each group an active
// list that the pass walks and a pending list of behaviours that joined since the last pass.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Runtime/BaseClasses/LevelGameManager.h"
#include "Runtime/Utilities/LinkedList.h"

class Behaviour;

using BehaviourList = ListHead<Behaviour>;
using BehaviourListNode = ListNode<Behaviour>;

// Walks a behaviour list so that the walk survives any change made by the called behaviours:
// the members move to a private head first and go back one by one just before their call.
class BehaviourListIterator
{
public:
    explicit BehaviourListIterator(BehaviourList& list) : m_List(list) { m_Remaining.Swap(list); }
    BehaviourListIterator(const BehaviourListIterator&) = delete;
    BehaviourListIterator& operator=(const BehaviourListIterator&) = delete;

    // The next behaviour's node, already back at the end of the list; null at the end.
    BehaviourListNode* Next()
    {
        BehaviourListNode* node = m_Remaining.Front();
        if (node != nullptr)
            m_List.PushBack(*node);
        return node;
    }

private:
    BehaviourList& m_List;
    // Members that have not had their turn; one that leaves before it unlinks itself from here.
    BehaviourList m_Remaining;
};

class BaseBehaviourManager : public LevelGameManager
{
    VORIX_ABSTRACT_OBJECT_CLASS(BaseBehaviourManager, LevelGameManager)

public:
    BaseBehaviourManager(BaseAllocator* allocator, ObjectCreationMode mode) : LevelGameManager(allocator, mode) {}
    // The heads unlink every member node as they go.
    ~BaseBehaviourManager() override = default;

    // The pass.
    virtual void Update() = 0;

    // Puts the node on the pending list of the key's group (leaving any list it is in).
    void AddBehaviour(BehaviourListNode& node, int32_t key);
    // A behaviour leaves its manager by unlinking its node, from whichever list holds it.
    static void RemoveBehaviour(BehaviourListNode& node) { node.RemoveFromList(); }
    // Appends every pending list to the end of its active list.
    void IntegrateLists();

protected:
    // Integrates, then calls the operation on every active behaviour in key order, then join order.
    // The operation is a template argument, so each pass calls its virtual directly; instances
    // exist for Update, FixedUpdate and LateUpdate.
    template <void (Behaviour::*Operation)()> void CommonUpdate();

private:
    struct BehaviourListPair
    {
        int32_t key;
        // Heads point to themselves: allocated once per group so they never move.
        std::unique_ptr<BehaviourList> active;
        std::unique_ptr<BehaviourList> pending;
    };

    // Sorted by ascending key.
    std::vector<BehaviourListPair> m_Lists;
};
