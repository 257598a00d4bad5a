// Leaving a behaviour list while passes walk it.
#include "Runtime/BaseClasses/BehaviourListNode.h"

#include "Runtime/BaseClasses/BehaviourListWalk.h"

void BehaviourListNode::RemoveFromList()
{
    if (!IsInList())
        return;
    BehaviourListWalk::StepPast(*this);
    ListNode<Behaviour>::RemoveFromList();
}
