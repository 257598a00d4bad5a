// The chain of running walks and the steps that keep their cursors valid.
#include "Runtime/BaseClasses/BehaviourListWalk.h"

#include "Runtime/BaseClasses/Behaviour.h"

void BehaviourListWalk::PrefetchAhead() const
{
    // Each step reads only lines the step before fetched: the next member's node and behaviour,
    // and the node after it.
    ListElement* next = m_Cursor;
    if (next == m_Head)
        return;
    static_cast<BehaviourListNode*>(next)->GetData()->PrefetchGameObject();
    ListElement* after = next->GetNext();
    if (after == m_Head)
        return;
    __builtin_prefetch(static_cast<BehaviourListNode*>(after)->GetData());
    __builtin_prefetch(after->GetNext());
}

BehaviourListWalk::BehaviourListWalk(BehaviourList& list)
    : m_List(list), m_Head(list.end().GetElement()), m_Cursor(list.begin().GetElement()),
      m_End(EndOfWalkWithin(FindRunningWalk(list))), m_Outer(Innermost())
{
    Innermost() = this;
}

ListElement* const* BehaviourListWalk::EndOfWalkWithin(const BehaviourListWalk* enclosing) const
{
    return enclosing != nullptr ? &enclosing->m_Cursor : &m_Head;
}

BehaviourListWalk::~BehaviourListWalk()
{
    // Walks live on the stack of their passes, so they end in the reverse order of their start.
    Innermost() = m_Outer;
}

void BehaviourListWalk::StepPast(const BehaviourListNode& node)
{
    for (BehaviourListWalk* walk = Innermost(); walk != nullptr; walk = walk->m_Outer)
    {
        if (walk->m_Cursor == &node)
            walk->m_Cursor = node.GetNext();
    }
}

ListElement* BehaviourListWalk::JoinPosition(BehaviourList& list)
{
    const BehaviourListWalk* walk = FindRunningWalk(list);
    return walk != nullptr ? walk->m_Cursor : list.end().GetElement();
}

BehaviourListWalk*& BehaviourListWalk::Innermost()
{
    static BehaviourListWalk* innermost = nullptr;
    return innermost;
}

BehaviourListWalk* BehaviourListWalk::FindRunningWalk(const BehaviourList& list)
{
    BehaviourListWalk* walk = Innermost();
    while (walk != nullptr && &walk->m_List != &list)
        walk = walk->m_Outer;
    return walk;
}
