// One of the scene's lists of renderer nodes, in walk order, with a dense array of records
// beside it (node and layer bit, in the list's order) so that a camera's walk reads the layers
// from one small block and touches a node only when its layer is in the culling mask. The nodes
// of the few culling masks that walk the list every frame are kept from one walk to the next,
// so such a walk does not test the layers of nodes it never visits.
#pragma once

#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Camera/SceneNode.h"
#include "Runtime/Utilities/LinkedList.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class SceneNodeList
{
public:
    using Iterator = ListHead<SceneNode>::Iterator;

    // The culling-mask bit of a layer; none for a layer outside the mask's range.
    static uint32_t LayerBit(int layer) { return layer >= 0 && layer < kLayerCount ? 1u << layer : 0u; }

    SceneNodeList() = default;
    // Unlinks every node still in the list.
    ~SceneNodeList();
    SceneNodeList(const SceneNodeList&) = delete;
    SceneNodeList& operator=(const SceneNodeList&) = delete;

    bool IsEmpty() const { return m_List.IsEmpty(); }
    size_t Size() const { return m_List.Size(); }
    Iterator begin() { return m_List.begin(); }
    Iterator end() { return m_List.end(); }
    // The first member; a walk's cursor has no data.
    ListNode<SceneNode>* Front() { return m_List.Front(); }

    // Links the node at the end, taking it out of the list it was in first.
    void PushBack(SceneNode& node);
    // Unlinks a member.
    void Remove(SceneNode& node);
    // Moves every node of other to the end of this list, in order.
    void AppendAll(SceneNodeList& other);
    // Turns the list round so that member is last (see ListHead::MakeLast).
    void MakeLast(ListElement& member);
    // The member's layer changed. A walk in progress goes on in the list itself afterwards,
    // where it reads the layer from the node.
    void RefreshLayer(SceneNode& node);

    // Calls visit for every node, in list order, whose layer is in layerMask and which passes;
    // passes must not change the list, visit may. As with a cursor linked after the node
    // during each visit, a node taken out during a visit is not reached afterwards, a node
    // linked at the end is, and nested walks of the same list are safe.
    template <class Passes, class Visit> void Walk(uint32_t layerMask, Passes passes, Visit visit);

private:
    struct Record
    {
        // Null where the node left the list since the records were built.
        SceneNode* node = nullptr;
        // Zero where node is null.
        uint32_t layerBit = 0;
    };

    // The nodes of the records whose layer is in mask, in record order, as the records were
    // at generation; out of date once the records changed since.
    struct MaskedNodes
    {
        uint32_t mask = 0;
        uint64_t generation = 0;
        std::vector<SceneNode*> nodes;
    };
    static constexpr size_t kMaskedNodeSets = 4;

    // A walk in progress. While it visits a node, a cursor after that node is owed: it is
    // linked by the first change of the list, which is where linking it at the start of the
    // visit would show; a visit that changes nothing leaves the list untouched.
    class Position
    {
    public:
        explicit Position(SceneNodeList& list) : m_List(list), m_Outer(list.m_Walks) { list.m_Walks = this; }
        ~Position() { m_List.m_Walks = m_Outer; }
        Position(const Position&) = delete;
        Position& operator=(const Position&) = delete;

        // Visits the node; gives the element the walk goes on from, or null to stop, and
        // whether the visit changed the list.
        template <class Visit> ListElement* VisitNode(SceneNode& node, Visit& visit, bool& listChanged);
        // Links the owed cursors of this and the enclosing walks, outermost first.
        void LinkOwedCursors();

    private:
        SceneNodeList& m_List;
        Position* m_Outer;
        SceneNode* m_Visiting = nullptr;
        bool m_CursorLinked = false;
        ListNode<SceneNode> m_Cursor{nullptr};
    };

    // Called before every change of the list's links.
    void BeforeChange()
    {
        if (m_Walks != nullptr)
            m_Walks->LinkOwedCursors();
    }
    // Rebuilds the records from the list when they are out of date or mostly holes.
    void PrepareRecords();
    void RebuildRecords();
    // Adds the node's record after the last one.
    void AppendRecord(SceneNode& node);
    // Called after every change of the records: the masked node sets are out of date.
    void RecordsChanged() { ++m_RecordsGeneration; }
    // The up-to-date node set of the mask, or null.
    const MaskedNodes* FindMaskedNodes(uint32_t layerMask) const;
    // The same, built from the valid records where there is none; not while a walk is in
    // progress, which may be reading the set it would replace.
    const MaskedNodes& PrepareMaskedNodes(uint32_t layerMask);
    // The first node of the set whose record is at m_RecordStart or after it (the set's size
    // when there is none).
    size_t FirstNodeFromRecordStart(const MaskedNodes& set) const;
    // Walks nodes [first, last) of a masked set, as WalkRecords does.
    template <class Passes, class Visit>
    static ListElement* WalkNodes(SceneNode* const* nodes, size_t first, size_t last, Passes& passes, Visit& visit,
                                  Position& position, bool& changed);
    // Walks records [first, last) until a visit changes the list (changed is then set); gives
    // the element the walk goes on from in the list after that visit, or null to stop.
    template <class Passes, class Visit>
    ListElement* WalkRecords(size_t first, size_t last, uint32_t layerMask, Passes& passes, Visit& visit,
                             Position& position, bool& changed);

    ListHead<SceneNode> m_List;
    // Valid: one record per member, in the ring order of the list, starting after the head at
    // m_RecordStart, with holes where members left; a walk in progress never rebuilds them.
    std::vector<Record> m_Records;
    size_t m_RecordStart = 0;
    size_t m_Holes = 0;
    bool m_RecordsValid = false;
    // Counts the changes of the records; starts above the generation of an unused set.
    uint64_t m_RecordsGeneration = 1;
    std::array<MaskedNodes, kMaskedNodeSets> m_MaskedNodes;
    // The set the next new mask replaces, round the array.
    size_t m_NextMaskedNodes = 0;
    // The innermost walk in progress, or null.
    Position* m_Walks = nullptr;
};

template <class Visit> ListElement* SceneNodeList::Position::VisitNode(SceneNode& node, Visit& visit, bool& listChanged)
{
    m_Visiting = &node;
    visit(node);
    m_Visiting = nullptr;
    listChanged = m_CursorLinked;
    if (!m_CursorLinked)
        return node.listLink.GetNext();
    m_CursorLinked = false;
    if (!m_Cursor.IsInList())
        return nullptr;
    ListElement* next = m_Cursor.GetNext();
    m_Cursor.RemoveFromList();
    return next;
}

template <class Passes, class Visit>
ListElement* SceneNodeList::WalkRecords(size_t first, size_t last, uint32_t layerMask, Passes& passes, Visit& visit,
                                        Position& position, bool& changed)
{
    // Nodes a few records ahead are fetched early: the layer test reads no node, so the
    // loads of the nodes that pass it do not wait for one another.
    constexpr size_t kPrefetchDistance = 4;
    for (size_t i = first; i < last; ++i)
    {
        if (i + kPrefetchDistance < last)
        {
            const Record& ahead = m_Records[i + kPrefetchDistance];
            if ((ahead.layerBit & layerMask) != 0)
                __builtin_prefetch(ahead.node);
        }
        const Record record = m_Records[i];
        if ((record.layerBit & layerMask) == 0 || !passes(*record.node))
            continue;
        // After a visit that changed the list the walk goes on in the list itself.
        ListElement* next = position.VisitNode(*record.node, visit, changed);
        if (changed)
            return next;
    }
    return nullptr;
}

template <class Passes, class Visit>
ListElement* SceneNodeList::WalkNodes(SceneNode* const* nodes, size_t first, size_t last, Passes& passes, Visit& visit,
                                      Position& position, bool& changed)
{
    // Every node of the set has its layer in the mask: each is fetched a few nodes ahead.
    constexpr size_t kPrefetchDistance = 4;
    for (size_t i = first; i < last; ++i)
    {
        if (i + kPrefetchDistance < last)
            __builtin_prefetch(nodes[i + kPrefetchDistance]);
        SceneNode& node = *nodes[i];
        if (!passes(node))
            continue;
        ListElement* next = position.VisitNode(node, visit, changed);
        if (changed)
            return next;
    }
    return nullptr;
}

template <class Passes, class Visit> void SceneNodeList::Walk(uint32_t layerMask, Passes passes, Visit visit)
{
    const MaskedNodes* masked = nullptr;
    if (m_Walks == nullptr)
    {
        PrepareRecords();
        masked = &PrepareMaskedNodes(layerMask);
    }
    else if (m_RecordsValid)
    {
        masked = FindMaskedNodes(layerMask);
    }
    Position position(*this);
    ListElement* const head = m_List.end().GetElement();
    ListElement* next = head->GetNext();
    if (m_RecordsValid)
    {
        bool changed = false;
        const size_t start = m_RecordStart;
        if (masked != nullptr)
        {
            // The set follows the records' order, which the list follows from start.
            SceneNode* const* nodes = masked->nodes.data();
            const size_t count = masked->nodes.size();
            const size_t split = FirstNodeFromRecordStart(*masked);
            next = WalkNodes(nodes, split, count, passes, visit, position, changed);
            if (!changed)
                next = WalkNodes(nodes, 0, split, passes, visit, position, changed);
        }
        else
        {
            next = WalkRecords(start, m_Records.size(), layerMask, passes, visit, position, changed);
            if (!changed)
                next = WalkRecords(0, start, layerMask, passes, visit, position, changed);
        }
        if (!changed)
            return;
    }
    while (next != nullptr && next != head)
    {
        SceneNode* node = static_cast<ListNode<SceneNode>*>(next)->GetData();
        // Another walk's cursor, or a node the walk does not visit.
        if (node == nullptr || (LayerBit(node->layer) & layerMask) == 0 || !passes(*node))
        {
            next = next->GetNext();
            continue;
        }
        bool listChanged = false;
        next = position.VisitNode(*node, visit, listChanged);
    }
}
