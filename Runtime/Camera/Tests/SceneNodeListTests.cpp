// The scene node list's walk against a plain list walked with a cursor linked after each
// visited node: the same visits, nested visits and final order for visits that take nodes out,
// link nodes at the end, turn the list round, change layers, destroy nodes or walk again, with
// the records fresh, rotated, holed or out of date.
#include "Runtime/Camera/SceneNodeList.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int kNodeCount = 8;

enum class Op
{
    Remove,
    PushBack,
    MakeLast,
    // Moves the node to layer `value`.
    SetLayer,
    Destroy,
    // Walks again with the mask `value`.
    NestedWalk,
};

struct Step
{
    Op op;
    int node;
    int value = 0;
};

// Runs the steps the first time `node` is visited by a walk `depth` walks deep.
struct Trigger
{
    int node;
    int depth;
    std::vector<Step> steps;
};

struct Case
{
    const char* name;
    // Layer of each node linked at the start, in list order; nodes beyond are not linked.
    std::vector<int> layers;
    // Done before the walks with triggers.
    std::vector<Step> setup;
    uint32_t mask;
    std::vector<Trigger> triggers;
};

char NameOf(int node)
{
    return static_cast<char>('a' + node);
}

// The nodes and the steps, over the plain list (Plain) or the node list (Records).
template <class List> class World
{
public:
    explicit World(const Case& test) : m_Case(test)
    {
        for (int i = 0; i < kNodeCount; ++i)
            m_Nodes.push_back(std::make_unique<SceneNode>(nullptr));
        for (size_t i = 0; i < test.layers.size(); ++i)
        {
            m_Nodes[i]->layer = test.layers[i];
            m_List.PushBack(*m_Nodes[i]);
        }
    }

    // The log of a walk without triggers, which leaves the records built, and of two walks
    // after the setup, with the order after each.
    std::string Run()
    {
        std::string log;
        m_Fired.assign(m_Case.triggers.size(), true);
        Walk(~0u, 0, log);
        log += "\n";
        m_Fired.assign(m_Case.triggers.size(), false);
        for (const Step& step : m_Case.setup)
            Do(step, 0);
        for (int walk = 0; walk < 2; ++walk)
        {
            Walk(m_Case.mask, 0, log);
            log += " | " + Order() + "\n";
        }
        return log;
    }

private:
    void Walk(uint32_t mask, int depth, std::string& log)
    {
        m_List.Walk(mask, [this, depth, &log](SceneNode& node) {
            const int index = IndexOf(node);
            log += NameOf(index);
            for (size_t t = 0; t < m_Case.triggers.size(); ++t)
            {
                const Trigger& trigger = m_Case.triggers[t];
                if (m_Fired[t] || trigger.node != index || trigger.depth != depth)
                    continue;
                m_Fired[t] = true;
                for (const Step& step : trigger.steps)
                {
                    if (step.op == Op::NestedWalk)
                    {
                        log += '[';
                        Walk(static_cast<uint32_t>(step.value), depth + 1, log);
                        log += ']';
                    }
                    else
                    {
                        Do(step, depth);
                    }
                }
            }
        });
    }

    void Do(const Step& step, int)
    {
        SceneNode* node = m_Nodes[static_cast<size_t>(step.node)].get();
        if (node == nullptr)
            return;
        switch (step.op)
        {
        case Op::Remove:
            m_List.Remove(*node);
            break;
        case Op::PushBack:
            m_List.PushBack(*node);
            break;
        case Op::MakeLast:
            if (node->IsInScene())
                m_List.MakeLast(*node);
            break;
        case Op::SetLayer:
            m_List.SetLayer(*node, step.value);
            break;
        case Op::Destroy:
            m_Nodes[static_cast<size_t>(step.node)].reset();
            break;
        case Op::NestedWalk:
            break;
        }
    }

    int IndexOf(const SceneNode& node) const
    {
        for (size_t i = 0; i < m_Nodes.size(); ++i)
        {
            if (m_Nodes[i].get() == &node)
                return static_cast<int>(i);
        }
        return -1;
    }

    std::string Order()
    {
        std::string order;
        for (ListNode<SceneNode>& link : m_List.Links())
        {
            if (link.GetData() != nullptr)
                order += NameOf(IndexOf(*link.GetData()));
        }
        return order;
    }

    const Case& m_Case;
    std::vector<bool> m_Fired;
    List m_List;
    std::vector<std::unique_ptr<SceneNode>> m_Nodes;
};

// The plain list and its walk: a cursor linked after each visited node keeps the walk's place.
class Plain
{
public:
    ~Plain() { m_List.Clear(); }
    void PushBack(SceneNode& node) { m_List.PushBack(node.listLink); }
    void Remove(SceneNode& node) { node.listLink.RemoveFromList(); }
    void MakeLast(SceneNode& node) { m_List.MakeLast(node.listLink); }
    void SetLayer(SceneNode& node, int layer) { node.layer = layer; }
    ListHead<SceneNode>& Links() { return m_List; }

    template <class Visit> void Walk(uint32_t mask, Visit visit)
    {
        ListNode<SceneNode> cursor(nullptr);
        ListHead<SceneNode>::Iterator it = m_List.begin();
        while (it != m_List.end())
        {
            SceneNode* node = it->GetData();
            if (node == nullptr || (mask & SceneNodeList::LayerBit(node->layer)) == 0)
            {
                ++it;
                continue;
            }
            m_List.InsertBefore(ListHead<SceneNode>::Iterator(node->listLink.GetNext()), cursor);
            visit(*node);
            if (!cursor.IsInList())
                return;
            it = ListHead<SceneNode>::Iterator(cursor.GetNext());
            cursor.RemoveFromList();
        }
    }

private:
    ListHead<SceneNode> m_List;
};

class Records
{
public:
    void PushBack(SceneNode& node) { m_List.PushBack(node); }
    void Remove(SceneNode& node)
    {
        if (node.IsInScene())
            m_List.Remove(node);
    }
    void MakeLast(SceneNode& node) { m_List.MakeLast(node.listLink); }
    void SetLayer(SceneNode& node, int layer)
    {
        node.layer = layer;
        if (node.list != nullptr)
            node.list->RefreshLayer(node);
    }
    SceneNodeList& Links() { return m_List; }

    template <class Visit> void Walk(uint32_t mask, Visit visit)
    {
        const auto every = [](const SceneNode&) { return true; };
        m_List.Walk(mask, every, visit);
    }

private:
    SceneNodeList m_List;
};

const std::vector<int> kEightOnLayerZero(8, 0);
const std::vector<int> kFive(5, 0);

// clang-format off
const Case kCases[] = {
    {"layers in and out of the mask", {0, 3, 1, 3, 31, 32, -1, 1}, {}, (1u << 1) | (1u << 31) | 1u, {}},
    {"a visit takes out a later node", kFive, {}, ~0u, {{1, 0, {{Op::Remove, 3}}}}},
    {"a visit takes out the next node", kFive, {}, ~0u, {{1, 0, {{Op::Remove, 2}}}}},
    {"a visit takes out its own node", kFive, {}, ~0u, {{1, 0, {{Op::Remove, 1}}}}},
    {"a visit takes out every node", kFive, {}, ~0u,
     {{2, 0, {{Op::Remove, 0}, {Op::Remove, 1}, {Op::Remove, 2}, {Op::Remove, 3}, {Op::Remove, 4}}}}},
    {"a visit links a new node at the end", kFive, {}, ~0u, {{1, 0, {{Op::PushBack, 6}}}}},
    {"the last visit links a new node", kFive, {}, ~0u, {{4, 0, {{Op::PushBack, 6}}}}},
    {"a visit moves its own node to the end", kFive, {}, ~0u, {{1, 0, {{Op::PushBack, 1}}}}},
    {"a visit moves an earlier node to the end", kFive, {}, ~0u, {{3, 0, {{Op::PushBack, 0}}}}},
    {"a visit destroys a later node", kFive, {}, ~0u, {{0, 0, {{Op::Destroy, 2}}}}},
    {"a visit destroys its own node", kFive, {}, ~0u, {{2, 0, {{Op::Destroy, 2}}}}},
    {"a visit turns the list round at itself", kFive, {}, ~0u, {{2, 0, {{Op::MakeLast, 2}}}}},
    {"the last visit turns the list round at itself", kFive, {}, ~0u, {{4, 0, {{Op::MakeLast, 4}}}}},
    {"a visit turns the list round at a later node", kFive, {}, ~0u, {{1, 0, {{Op::MakeLast, 3}}}}},
    {"a visit takes a later node out of the mask", {0, 0, 0, 2, 0}, {}, 1u, {{0, 0, {{Op::SetLayer, 2, 5}}}}},
    {"a visit brings a later node into the mask", {0, 5, 0, 5, 0}, {}, 1u, {{0, 0, {{Op::SetLayer, 3, 0}}}}},
    {"a nested walk", kFive, {}, ~0u, {{1, 0, {{Op::NestedWalk, 0, ~0}}}}},
    {"a nested walk with a mask of its own", {0, 1, 0, 1, 0}, {}, ~0u, {{1, 0, {{Op::NestedWalk, 0, 1}}}}},
    {"walks after a node left every layer", kFive, {{Op::SetLayer, 2, 32}}, ~0u, {}},
    {"walks after a turn and a layer change", {0, 1, 0, 1, 0}, {{Op::MakeLast, 1}, {Op::SetLayer, 3, 0}}, 1u, {}},
    {"a nested walk takes out the outer walk's next node", kFive, {}, ~0u,
     {{1, 0, {{Op::NestedWalk, 0, ~0}}}, {3, 1, {{Op::Remove, 2}}}}},
    {"a nested walk on the same node moves it to the end", kFive, {}, ~0u,
     {{1, 0, {{Op::NestedWalk, 0, ~0}}}, {1, 1, {{Op::PushBack, 1}}}}},
    {"a nested walk after a change, then one that changes more", kFive, {}, ~0u,
     {{1, 0, {{Op::Remove, 3}, {Op::NestedWalk, 0, ~0}}}, {4, 1, {{Op::PushBack, 5}, {Op::Remove, 2}}}}},
    {"walks after the list was turned round", kFive, {{Op::MakeLast, 1}}, ~0u, {}},
    {"walks after the list was turned round and a node linked", kFive,
     {{Op::MakeLast, 1}, {Op::PushBack, 6}}, ~0u, {}},
    {"a visit in a turned list links a node", kFive, {{Op::MakeLast, 2}}, ~0u, {{4, 0, {{Op::PushBack, 5}}}}},
    {"walks after most nodes left", kEightOnLayerZero,
     {{Op::Remove, 0}, {Op::Remove, 2}, {Op::Remove, 3}, {Op::Remove, 5}, {Op::Remove, 6}}, ~0u, {}},
    {"walks after some nodes left and one came back", kEightOnLayerZero,
     {{Op::Remove, 1}, {Op::Destroy, 4}, {Op::PushBack, 1}, {Op::MakeLast, 7}}, ~0u,
     {{7, 0, {{Op::Remove, 0}}}}},
};

TEST(SceneNodeList, WalksAsAListWithACursorAfterEachVisitedNode)
{
    for (const Case& test : kCases)
    {
        SCOPED_TRACE(test.name);
        const std::string expected = World<Plain>(test).Run();
        EXPECT_EQ(World<Records>(test).Run(), expected);
    }
}

// Walks with more culling masks than the list keeps node sets for, in turn and after layer
// changes, each visit exactly the nodes of their own mask.
TEST(SceneNodeList, EachMaskVisitsItsOwnNodesHoweverManyMasksWalk)
{
    std::vector<std::unique_ptr<SceneNode>> nodes;
    SceneNodeList list;
    for (int i = 0; i < 8; ++i)
    {
        nodes.push_back(std::make_unique<SceneNode>(nullptr));
        nodes.back()->layer = i;
        list.PushBack(*nodes.back());
    }
    const auto every = [](const SceneNode&) { return true; };
    for (int round = 0; round < 3; ++round)
    {
        // Between rounds node 0 moves to layer 7 and back.
        nodes[0]->layer = round == 1 ? 7 : 0;
        list.RefreshLayer(*nodes[0]);
        for (int first = 0; first < 7; ++first)
        {
            const uint32_t mask = (3u << first) | (round == 2 ? 1u << 7 : 0u);
            std::vector<SceneNode*> expected;
            for (const auto& node : nodes)
            {
                if ((SceneNodeList::LayerBit(node->layer) & mask) != 0)
                    expected.push_back(node.get());
            }
            std::vector<SceneNode*> visited;
            list.Walk(mask, every, [&](SceneNode& node) { visited.push_back(&node); });
            EXPECT_EQ(visited, expected) << "round " << round << ", mask " << mask;
        }
    }
}

// A node destroyed while linked leaves its list, and a list destroyed first lets go of its nodes.
TEST(SceneNodeList, DestructionOnEitherSideUnlinks)
{
    auto kept = std::make_unique<SceneNode>(nullptr);
    {
        SceneNodeList list;
        auto destroyed = std::make_unique<SceneNode>(nullptr);
        list.PushBack(*kept);
        list.PushBack(*destroyed);
        destroyed.reset();
        EXPECT_EQ(list.Size(), 1u);
        std::vector<SceneNode*> visited;
        list.Walk(~0u, [](const SceneNode&) { return true; }, [&](SceneNode& node) { visited.push_back(&node); });
        EXPECT_EQ(visited, std::vector<SceneNode*>{kept.get()});
    }
    EXPECT_FALSE(kept->IsInScene());
    EXPECT_EQ(kept->list, nullptr);
}
} // namespace
