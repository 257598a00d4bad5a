// The node by which a behaviour is a member of a behaviour manager's lists, and the list of
// such nodes. The passes walk their lists in place (BehaviourListWalk), so a node that leaves
// or moves to another list first steps every running walk that would visit it next.
#pragma once

#include "Runtime/Utilities/LinkedList.h"

class Behaviour;

class BehaviourListNode : public ListNode<Behaviour>
{
public:
    explicit BehaviourListNode(Behaviour* data = nullptr) : ListNode<Behaviour>(data) {}
    ~BehaviourListNode() { RemoveFromList(); }
    BehaviourListNode(const BehaviourListNode&) = default;
    BehaviourListNode& operator=(const BehaviourListNode&) = default;

    // Hides the plain unlink: a behaviour list calls this one whenever a node moves in.
    void RemoveFromList();
};

using BehaviourList = ListHead<Behaviour, BehaviourListNode>;
