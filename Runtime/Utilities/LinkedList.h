// Intrusive doubly linked lists: the links live inside the member, so joining or
// leaving a list never allocates and a member can leave in constant time from its
// own destructor. A list is circular through its head; an empty head points to itself.
#pragma once

#include <cstddef>

template <typename T> class ListNode;
// Node is the member type the list holds; a list of a node type of its own calls that type's
// RemoveFromList whenever a member moves in.
template <typename T, typename Node = ListNode<T>> class ListHead;

class ListElement
{
public:
    ListElement() = default;
    ~ListElement() { RemoveFromList(); }
    // Links are identity: copying a member never copies its place in a list.
    ListElement(const ListElement&) {}
    ListElement& operator=(const ListElement&) { return *this; }

    bool IsInList() const { return m_Prev != nullptr; }
    void RemoveFromList()
    {
        if (m_Prev == nullptr)
            return;
        m_Prev->m_Next = m_Next;
        m_Next->m_Prev = m_Prev;
        m_Prev = nullptr;
        m_Next = nullptr;
    }

    ListElement* GetPrev() const { return m_Prev; }
    ListElement* GetNext() const { return m_Next; }

private:
    template <typename T, typename Node> friend class ListHead;
    // Inserts this element just before pos, which is linked (or a head).
    void LinkBefore(ListElement* pos)
    {
        m_Prev = pos->m_Prev;
        m_Next = pos;
        m_Prev->m_Next = this;
        pos->m_Prev = this;
    }

    ListElement* m_Prev = nullptr;
    ListElement* m_Next = nullptr;
};

// A list member embedded in its owner, carrying a pointer back to it.
template <typename T> class ListNode : public ListElement
{
public:
    explicit ListNode(T* data = nullptr) : m_Data(data) {}
    ListNode(const ListNode&) : ListElement(), m_Data(nullptr) {}
    ListNode& operator=(const ListNode&) { return *this; }

    T* GetData() const { return m_Data; }
    void SetData(T* data) { m_Data = data; }

private:
    T* m_Data;
};

template <typename T, typename Node> class ListHead
{
public:
    class Iterator
    {
    public:
        explicit Iterator(ListElement* element) : m_Element(element) {}
        Node& operator*() const { return *static_cast<Node*>(m_Element); }
        Node* operator->() const { return static_cast<Node*>(m_Element); }
        Iterator& operator++()
        {
            m_Element = m_Element->GetNext();
            return *this;
        }
        bool operator==(const Iterator& other) const { return m_Element == other.m_Element; }
        bool operator!=(const Iterator& other) const { return m_Element != other.m_Element; }
        ListElement* GetElement() const { return m_Element; }

    private:
        ListElement* m_Element;
    };

    ListHead() { MakeEmpty(); }
    ~ListHead() { Clear(); }
    ListHead(const ListHead&) = delete;
    ListHead& operator=(const ListHead&) = delete;

    bool IsEmpty() const { return m_Root.m_Next == &m_Root; }
    Iterator begin() { return Iterator(m_Root.m_Next); }
    Iterator end() { return Iterator(&m_Root); }
    Node* Front() { return IsEmpty() ? nullptr : static_cast<Node*>(m_Root.m_Next); }
    Node* Back() { return IsEmpty() ? nullptr : static_cast<Node*>(m_Root.m_Prev); }

    void PushBack(Node& node)
    {
        node.RemoveFromList();
        node.LinkBefore(&m_Root);
    }

    void InsertBefore(Iterator position, Node& node)
    {
        ListElement* pos = position.GetElement();
        if (pos == &node)
            return;
        node.RemoveFromList();
        node.LinkBefore(pos);
    }

    // Turns the list round so that member is last: the members keep their order round the
    // ring through the head and only the place where the list starts moves (as taking every
    // member up to member off the front and linking it at the end does). Constant time.
    void MakeLast(ListElement& member)
    {
        if (&member == &m_Root || m_Root.m_Prev == &member)
            return;
        m_Root.RemoveFromList();
        m_Root.LinkBefore(member.m_Next);
    }

    void AppendAll(ListHead& other)
    {
        if (&other == this)
            return;
        while (!other.IsEmpty())
            PushBack(*other.Front());
    }

    void Clear()
    {
        ListElement* element = m_Root.m_Next;
        while (element != &m_Root)
        {
            ListElement* next = element->m_Next;
            element->m_Prev = nullptr;
            element->m_Next = nullptr;
            element = next;
        }
        MakeEmpty();
    }

    size_t Size() const
    {
        size_t count = 0;
        for (const ListElement* e = m_Root.m_Next; e != &m_Root; e = e->m_Next)
            ++count;
        return count;
    }

    void Swap(ListHead& other)
    {
        if (&other == this)
            return;
        ListElement* const ourFirst = m_Root.m_Next;
        ListElement* const ourLast = m_Root.m_Prev;
        ListElement* const theirFirst = other.m_Root.m_Next;
        ListElement* const theirLast = other.m_Root.m_Prev;
        const bool weWereEmpty = IsEmpty();
        const bool theyWereEmpty = other.IsEmpty();
        AdoptChain(theyWereEmpty, theirFirst, theirLast);
        other.AdoptChain(weWereEmpty, ourFirst, ourLast);
    }

private:
    void MakeEmpty()
    {
        m_Root.m_Prev = &m_Root;
        m_Root.m_Next = &m_Root;
    }

    // Makes [first, last] this list's contents, re-pointing the chain's ends at our head.
    void AdoptChain(bool chainIsEmpty, ListElement* first, ListElement* last)
    {
        if (chainIsEmpty)
        {
            MakeEmpty();
            return;
        }
        m_Root.m_Next = first;
        m_Root.m_Prev = last;
        first->m_Prev = &m_Root;
        last->m_Next = &m_Root;
    }

    ListElement m_Root;
};
