// A pass's walk over one active behaviour list, in place: the walk holds a cursor, the next
// member to call, and writes into no member. The called behaviours may change the list in any
// way: a member that leaves or moves steps every cursor that points at it on to its successor,
// and members joining wait in the manager's pending lists until a pass integrates them.
//
// A walk that starts while another walk of the same list runs (a pass from inside a call of
// the pass) ends at the running walk's cursor: it calls what the running walk has called and
// what its own pass integrated, which goes in just before that cursor; the running walk then
// goes on with the members it still has to call, and calls no newcomer.
#pragma once

#include "Runtime/BaseClasses/BehaviourListNode.h"

class BehaviourListWalk
{
public:
    explicit BehaviourListWalk(BehaviourList& list);
    ~BehaviourListWalk();
    BehaviourListWalk(const BehaviourListWalk&) = delete;
    BehaviourListWalk& operator=(const BehaviourListWalk&) = delete;

    // The next member to call, null at the end of the walk.
    BehaviourListNode* Next()
    {
        ListElement* node = m_Cursor;
        if (node == *m_End)
            return nullptr;
        m_Cursor = node->GetNext();
        return static_cast<BehaviourListNode*>(node);
    }

    // Starts loading what the next calls read while the current one runs: the game object of
    // the member at the cursor, the behaviour of the member after it and the node after that.
    // Called after every Next. Only hints: nothing is changed, and a list changed by the call is
    // simply read as it is then.
    void PrefetchAhead() const;

    // Moves every running walk whose next member is the node (still linked) on to the node's
    // successor.
    static void StepPast(const BehaviourListNode& node);
    // Where members joining the list now go: before the cursor of the innermost running walk of
    // the list, which then does not call them; at the end when no walk of the list runs.
    static ListElement* JoinPosition(BehaviourList& list);

private:
    // The running walks, innermost first, chained through m_Outer; passes run on the main
    // thread only.
    static BehaviourListWalk*& Innermost();
    // The innermost running walk of the list, or null.
    static BehaviourListWalk* FindRunningWalk(const BehaviourList& list);
    // The end of this walk given the enclosing one (null: none).
    ListElement* const* EndOfWalkWithin(const BehaviourListWalk* enclosing) const;

    const BehaviourList& m_List;
    ListElement* const m_Head;
    ListElement* m_Cursor;
    // Where the walk ends: the list's head, or the cursor of the innermost walk of the same list
    // that ran when this one started. That cursor moves while this walk runs, so the end is
    // read on every step.
    ListElement* const* const m_End;
    BehaviourListWalk* const m_Outer;
};
