// A scene node list: membership changes, which keep the dense records beside the list and link
// the cursors that walks in progress owe, and the rebuild of the records.
#include "Runtime/Camera/SceneNodeList.h"

#include <algorithm>

SceneNodeList::~SceneNodeList()
{
    while (ListNode<SceneNode>* link = m_List.Front())
    {
        if (SceneNode* node = link->GetData())
            node->list = nullptr;
        link->RemoveFromList();
    }
}

void SceneNodeList::PushBack(SceneNode& node)
{
    if (node.list != nullptr)
        node.list->Remove(node);
    BeforeChange();
    m_List.PushBack(node.listLink);
    node.list = this;
    RecordsChanged();
    if (!m_RecordsValid)
        return;
    // The end of the list is the end of the records only while the list starts at their start.
    if (m_RecordStart != 0)
    {
        m_RecordsValid = false;
        return;
    }
    AppendRecord(node);
}

void SceneNodeList::Remove(SceneNode& node)
{
    BeforeChange();
    if (m_RecordsValid)
    {
        m_Records[node.recordIndex] = Record();
        ++m_Holes;
    }
    RecordsChanged();
    node.listLink.RemoveFromList();
    node.list = nullptr;
}

void SceneNodeList::AppendAll(SceneNodeList& other)
{
    if (&other == this)
        return;
    // Only nodes move: a cursor stays in the list its walk goes through. A cursor linked while
    // a node moves out comes after that node, so the saved next element is still the one after.
    ListElement* const otherHead = other.m_List.end().GetElement();
    for (ListElement* element = otherHead->GetNext(); element != otherHead;)
    {
        ListElement* const next = element->GetNext();
        if (SceneNode* node = static_cast<ListNode<SceneNode>*>(element)->GetData())
            PushBack(*node);
        element = next;
    }
}

void SceneNodeList::MakeLast(ListElement& member)
{
    // The owed cursors first: one right after member changes where the head goes.
    BeforeChange();
    ListElement* const head = m_List.end().GetElement();
    if (&member == head || head->GetPrev() == &member)
        return;
    if (m_RecordsValid)
    {
        const SceneNode* node = static_cast<ListNode<SceneNode>&>(member).GetData();
        if (node == nullptr)
        {
            m_RecordsValid = false;
        }
        else
        {
            // The list now starts after member; holes up to the end of the records start nothing.
            m_RecordStart = node->recordIndex + 1u;
            while (m_RecordStart < m_Records.size() && m_Records[m_RecordStart].node == nullptr)
                ++m_RecordStart;
            if (m_RecordStart == m_Records.size())
                m_RecordStart = 0;
        }
    }
    m_List.MakeLast(member);
}

void SceneNodeList::RefreshLayer(SceneNode& node)
{
    // The links stay as they are, but a walk's masked set may hold the node or miss it now.
    BeforeChange();
    if (m_RecordsValid)
        m_Records[node.recordIndex].layerBit = LayerBit(node.layer);
    RecordsChanged();
}

void SceneNodeList::Position::LinkOwedCursors()
{
    if (m_Outer != nullptr)
        m_Outer->LinkOwedCursors();
    if (m_Visiting == nullptr || m_CursorLinked)
        return;
    // Nothing changed the list since the visit began, so the node is where it was found.
    m_List.m_List.InsertBefore(Iterator(m_Visiting->listLink.GetNext()), m_Cursor);
    m_CursorLinked = true;
}

void SceneNodeList::PrepareRecords()
{
    if (!m_RecordsValid || m_Holes * 2 > m_Records.size())
        RebuildRecords();
}

void SceneNodeList::AppendRecord(SceneNode& node)
{
    node.recordIndex = static_cast<uint32_t>(m_Records.size());
    m_Records.push_back(Record{&node, LayerBit(node.layer)});
}

void SceneNodeList::RebuildRecords()
{
    m_Records.clear();
    for (ListNode<SceneNode>& link : m_List)
    {
        SceneNode* node = link.GetData();
        if (node != nullptr)
            AppendRecord(*node);
    }
    m_RecordStart = 0;
    m_Holes = 0;
    m_RecordsValid = true;
    RecordsChanged();
}

const SceneNodeList::MaskedNodes* SceneNodeList::FindMaskedNodes(uint32_t layerMask) const
{
    for (const MaskedNodes& set : m_MaskedNodes)
    {
        if (set.generation == m_RecordsGeneration && set.mask == layerMask)
            return &set;
    }
    return nullptr;
}

const SceneNodeList::MaskedNodes& SceneNodeList::PrepareMaskedNodes(uint32_t layerMask)
{
    if (const MaskedNodes* set = FindMaskedNodes(layerMask))
        return *set;
    // Sets of other masks that are out of date are taken before any that is still current.
    MaskedNodes* target = nullptr;
    for (MaskedNodes& set : m_MaskedNodes)
    {
        if (set.generation != m_RecordsGeneration)
        {
            target = &set;
            break;
        }
    }
    if (target == nullptr)
    {
        target = &m_MaskedNodes[m_NextMaskedNodes];
        m_NextMaskedNodes = (m_NextMaskedNodes + 1) % kMaskedNodeSets;
    }
    target->mask = layerMask;
    target->generation = m_RecordsGeneration;
    target->nodes.clear();
    for (const Record& record : m_Records)
    {
        if ((record.layerBit & layerMask) != 0)
            target->nodes.push_back(record.node);
    }
    return *target;
}

size_t SceneNodeList::FirstNodeFromRecordStart(const MaskedNodes& set) const
{
    if (m_RecordStart == 0)
        return 0;
    const auto first = std::partition_point(set.nodes.begin(), set.nodes.end(), [this](const SceneNode* node) {
        return node->recordIndex < m_RecordStart;
    });
    return static_cast<size_t>(first - set.nodes.begin());
}
