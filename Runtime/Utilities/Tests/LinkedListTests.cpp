/*
 * Checks an intrusive list through small objects that embed their own node. The tests build
 * objects and heads on the stack, relink the nodes and read the order back with a forward walk. A
 * node sits in one list at a time, so adding it to another list takes it out of the first, and
 * both lists are checked after a move. The last test also looks at backward links and the head,
 * which a forward walk would not cover.
 */
#include "Runtime/Utilities/LinkedList.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct Member
{
    // The node keeps a pointer to its enclosing object, which is how the walk in Values gets from
    // a node back to the number.
    explicit Member(int v) : value(v), node(this) {}
    int value;
    ListNode<Member> node;
};

std::vector<int> Values(ListHead<Member>& list)
{
    std::vector<int> out;
    for (ListNode<Member>& node : list)
        out.push_back(node.GetData()->value);
    return out;
}
} // namespace

TEST(LinkedList, PushBackMovesBetweenListsAndKeepsOrder)
{
    Member a(1), b(2), c(3);
    ListHead<Member> first, second;
    first.PushBack(a.node);
    first.PushBack(b.node);
    first.PushBack(c.node);
    first.PushBack(c.node); // already last: unchanged
    EXPECT_EQ(Values(first), (std::vector<int>{1, 2, 3}));

    second.PushBack(a.node); // moves it
    EXPECT_EQ(Values(first), (std::vector<int>{2, 3}));
    EXPECT_EQ(Values(second), (std::vector<int>{1}));

    first.InsertBefore(first.begin(), a.node);
    EXPECT_EQ(Values(first), (std::vector<int>{1, 2, 3}));
    first.InsertBefore(ListHead<Member>::Iterator(&a.node), a.node); // same position: nothing
    EXPECT_EQ(first.Size(), 3u);
    EXPECT_TRUE(second.IsEmpty());
}

TEST(LinkedList, RemoveAndDestructionUnlink)
{
    ListHead<Member> list;
    Member a(1);
    list.PushBack(a.node);
    {
        // The inner scope ends while the node is still linked, so its destructor has to unlink it
        // or the list would keep a dangling link.
        Member b(2);
        list.PushBack(b.node);
        EXPECT_EQ(list.Size(), 2u);
    }
    EXPECT_EQ(Values(list), (std::vector<int>{1}));
    a.node.RemoveFromList();
    a.node.RemoveFromList(); // twice: nothing the second time
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_FALSE(a.node.IsInList());
}

TEST(LinkedList, RemovingTheCurrentMemberWhileIterating)
{
    // The elements are built in place, without a copy, so the pointer each node took to its object
    // stays right.
    Member m[5] = {Member(0), Member(1), Member(2), Member(3), Member(4)};
    ListHead<Member> list;
    for (Member& member : m)
        list.PushBack(member.node);
    for (auto it = list.begin(); it != list.end();)
    {
        ListNode<Member>& node = *it;
        ++it; // step first, then the member may leave
        if (node.GetData()->value % 2 == 1)
            node.RemoveFromList();
    }
    EXPECT_EQ(Values(list), (std::vector<int>{0, 2, 4}));
}

TEST(LinkedList, AppendAllClearAndSwap)
{
    Member a(1), b(2), c(3);
    ListHead<Member> left, right;
    left.PushBack(a.node);
    right.PushBack(b.node);
    right.PushBack(c.node);
    left.AppendAll(right);
    EXPECT_EQ(Values(left), (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(right.IsEmpty());

    // One side is empty here, so its head must end up linked to itself and not to nodes that now
    // belong to the other list. The swap further down covers two filled lists.
    left.Swap(right);
    EXPECT_TRUE(left.IsEmpty());
    EXPECT_EQ(left.begin(), left.end()); // the empty head points to itself
    EXPECT_EQ(Values(right), (std::vector<int>{1, 2, 3}));
    right.PushBack(a.node); // links through the new head are sound
    EXPECT_EQ(Values(right), (std::vector<int>{2, 3, 1}));

    ListHead<Member> other;
    Member d(4);
    other.PushBack(d.node);
    right.Swap(other);
    EXPECT_EQ(Values(right), (std::vector<int>{4}));
    EXPECT_EQ(Values(other), (std::vector<int>{2, 3, 1}));

    other.Clear();
    EXPECT_TRUE(other.IsEmpty());
    // Clearing must reset the members as well as the head, or they would still believe they are
    // linked.
    EXPECT_FALSE(a.node.IsInList());
    EXPECT_EQ(a.node.GetNext(), nullptr);
}

TEST(LinkedList, MakeLastTurnsTheListAsRepeatedPushBackOfTheFront)
{
    Member a(1), b(2), c(3), d(4);
    ListHead<Member> list;
    for (Member* member : {&a, &b, &c, &d})
        list.PushBack(member->node);
    // The whole list turns until 2 is last: 1 and 2 both go behind 4, giving 3, 4, 1, 2. Moving
    // only the one node would give 1, 3, 4, 2.
    list.MakeLast(b.node);
    EXPECT_EQ(Values(list), (std::vector<int>{3, 4, 1, 2}));
    list.MakeLast(b.node); // already last: unchanged
    EXPECT_EQ(Values(list), (std::vector<int>{3, 4, 1, 2}));
    // The end iterator stands on the head element, which gives the test a reference to it.
    ListElement& head = *list.end().GetElement();
    list.MakeLast(head); // the head itself: unchanged
    EXPECT_EQ(Values(list), (std::vector<int>{3, 4, 1, 2}));
    list.MakeLast(c.node); // the first: one step on
    EXPECT_EQ(Values(list), (std::vector<int>{4, 1, 2, 3}));
    // The links stay sound both ways and through the head.
    d.node.RemoveFromList();
    // 4 leaves the front and returns at the back, so links on both sides of the head are
    // rewritten.
    list.PushBack(d.node);
    EXPECT_EQ(Values(list), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(list.Back(), &d.node);
    EXPECT_EQ(a.node.GetPrev(), &head);
}
