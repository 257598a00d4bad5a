// The base of the behaviour managers: behaviours grouped by a sort key, each group an active
// list that the pass walks and a pending list of behaviours that joined since the last pass.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Runtime/BaseClasses/BehaviourListNode.h"
#include "Runtime/BaseClasses/LevelGameManager.h"

class Behaviour;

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
    // Moves every pending list into its active list: to the end, or, while a walk of the active
    // list runs, just before that walk's cursor.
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
