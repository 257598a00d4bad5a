// The level's scene: node membership, the per-camera walks over the static, dynamic and
// one-frame renderers, the start-of-frame slot release and the visibility cells.
#include "Runtime/Camera/Scene.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Culler.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/SceneSlot.h"
#include "Runtime/Math/PackedFrustum.h"
#include "Runtime/Math/Plane.h"

#include <memory>

namespace
{
// Visible-object buffers below this many bytes live on the stack.
constexpr size_t kStackBufferBytes = 2000;
constexpr int kStackBufferCount = static_cast<int>(kStackBufferBytes / sizeof(int));

// Elements from position to the end of the list.
size_t RemainingLength(SceneNodeList& list, SceneNodeList::Iterator position)
{
    size_t count = 0;
    for (; position != list.end(); ++position)
        ++count;
    return count;
}
} // namespace

namespace Vorix
{
struct Scene::CullContext
{
    CullCallback callback;
    void* userData;
    Plane* planes;
    // The same planes in lanes, for the test of every node.
    const PackedFrustum* frustum;
    uint32_t cullingMask;
    const float* layerFarDistances;
    int cell;
    int frameCount;
};

Scene::Scene(BaseAllocator* allocator, ObjectCreationMode mode) : LevelGameManager(allocator, mode)
{
}

Scene::~Scene()
{
    ClearIntermediateRenderers();
    ClearVisibilityCells();
    // Renderers that outlive the level keep no slot of it and no link into its lists.
    while (ListNode<SceneNode>* link = m_DynamicNodes.Front())
    {
        if (SceneNode* node = link->GetData())
            DetachNode(*node);
        else
            link->RemoveFromList();
    }
}

void Scene::PostLoadAwake(AwakeFromLoadMode mode)
{
    LevelGameManager::PostLoadAwake(mode);
    ClearVisibilityCells();
    if (m_PVSData.empty())
        return;
    auto runtime = std::make_unique<PVSRuntime>();
    // Data that does not decode is treated as no visibility data.
    if (!runtime->Load(m_PVSData))
        return;
    m_PVSRuntime = std::move(runtime);
    m_StaticAssignmentPending = true;
}

void Scene::AddRenderer(BaseRenderer& renderer)
{
    SceneNode& node = renderer.GetSceneNode();
    // A slot left from a scene that is gone is dropped quietly.
    if (node.slot != nullptr)
    {
        node.slot->flags |= SceneSlot::kReleasedWithoutCallback;
        Culler::ReleaseSlot(node);
    }
    node.renderer = &renderer;
    node.ReadWorldAABB();
    node.layer = renderer.GetLayer();
    node.staticIndex = -1;
    m_DynamicNodes.PushBack(node);
}

void Scene::DetachNode(SceneNode& node)
{
    if (node.slot != nullptr)
    {
        node.slot->flags |= SceneSlot::kReleasedWithoutCallback;
        Culler::ReleaseSlot(node);
    }
    node.Unlink();
}

void Scene::RemoveRenderer(BaseRenderer& renderer)
{
    SceneNode& node = renderer.GetSceneNode();
    DetachNode(node);
    if (node.staticIndex == -1)
        return;
    const size_t index = static_cast<size_t>(node.staticIndex);
    if (index < m_StaticNodes.size() && m_StaticNodes[index] == &node)
        m_StaticNodes[index] = nullptr;
    node.staticIndex = -1;
}

void Scene::MarkRendererBoundsDirty(SceneNode& node)
{
    node.ReadWorldAABB();
    node.transformInfoStale = true;
}

void Scene::MarkRendererBoundsStale(SceneNode& node)
{
    node.worldAABBStale = true;
    node.transformInfoStale = true;
}

void Scene::RefreshRendererNode(SceneNode& node)
{
    node.layer = node.renderer->GetLayer();
    if (node.list != nullptr)
        node.list->RefreshLayer(node);
}

bool Scene::PassesLayerAndFrustum(const SceneNode& node, const CullContext& context)
{
    return (context.cullingMask & SceneNodeList::LayerBit(node.layer)) != 0 && PassesFrustum(node, context);
}

bool Scene::PassesFrustum(const SceneNode& node, const CullContext& context)
{
    // The callbacks are handed the planes with the far distance of the node's layer.
    const float farDistance = context.layerFarDistances[node.layer];
    context.planes[5].d = farDistance;
    return context.frustum->Intersects(node.GetWorldAABB(), farDistance);
}

// The list's walk reads the layers from its records and keeps its place when a callback (a
// script's "OnBecameVisible") takes nodes out of the list or adds new ones.
void Scene::WalkList(SceneNodeList& list, const CullContext& context)
{
    // The list's walk has tested the layer against the mask already.
    const auto passes = [this, &context](const SceneNode& node) {
        if (!PassesFrustum(node, context))
            return false;
        return m_PVSRuntime == nullptr || context.cell == -1 ||
               m_PVSRuntime->IsBoxVisible(context.cell, node.worldAABB.GetMin(), node.worldAABB.GetMax());
    };
    const auto visit = [&context](SceneNode& node) {
        context.callback(context.userData, node, context.planes, context.frameCount, Culler::kSceneRenderer);
    };
    list.Walk(context.cullingMask, passes, visit);
}

void Scene::WalkCells(int cell, const CullContext& context)
{
    const int count = m_PVSRuntime->GetVisibleCount(cell);
    if (count <= 0)
        return;
    int stackBuffer[kStackBufferCount];
    std::unique_ptr<int[]> heapBuffer;
    int* visible = stackBuffer;
    if (count > kStackBufferCount)
    {
        heapBuffer = std::make_unique<int[]>(static_cast<size_t>(count));
        visible = heapBuffer.get();
    }
    m_PVSRuntime->GetVisibleObjects(cell, visible);
    for (int i = 0; i < count; ++i)
    {
        // The table is read afresh each time: callbacks may remove renderers from it.
        const size_t index = static_cast<uint32_t>(visible[i]);
        if (index >= m_StaticNodes.size() || m_StaticNodes[index] == nullptr)
            continue;
        SceneNode& node = *m_StaticNodes[index];
        if (PassesLayerAndFrustum(node, context))
            context.callback(context.userData, node, context.planes, context.frameCount, Culler::kSceneRenderer);
    }
}

void Scene::WalkIntermediates(const IntermediateRendererList& renderers, const CullContext& context)
{
    for (BaseRenderer* renderer : renderers)
    {
        if (renderer == nullptr)
            continue;
        SceneNode& node = renderer->GetSceneNode();
        if (!PassesLayerAndFrustum(node, context))
            continue;
        if (m_PVSRuntime != nullptr && context.cell != -1 &&
            !m_PVSRuntime->IsBoxVisible(context.cell, node.worldAABB.GetMin(), node.worldAABB.GetMax()))
            continue;
        context.callback(context.userData, node, context.planes, context.frameCount, Culler::kIntermediateRenderer);
    }
}

void Scene::Cull(const Vector3f& cameraPosition, CullCallback callback, void* userData, Plane* planes,
                 uint32_t cullingMask, const float layerFarDistances[kLayerCount],
                 const IntermediateRendererList* cameraIntermediates, bool useVisibilityCells, int frameCount)
{
    ++m_CullDepth;
    if (m_StaticAssignmentPending)
    {
        m_StaticAssignmentPending = false;
        AssignStaticRenderers();
    }
    const float farDistance = planes[5].d;
    const int cell = m_PVSRuntime != nullptr && useVisibilityCells ? m_PVSRuntime->FindCell(cameraPosition) : -1;
    const PackedFrustum frustum(planes);
    const CullContext context{callback, userData, planes, &frustum, cullingMask, layerFarDistances, cell, frameCount};
    if (cell != -1)
        WalkCells(cell, context);
    else
        WalkList(m_StaticNodeList, context);
    WalkList(m_DynamicNodes, context);
    WalkIntermediates(m_IntermediateRenderers, context);
    if (cameraIntermediates != nullptr)
        WalkIntermediates(*cameraIntermediates, context);
    planes[5].d = farDistance;
    --m_CullDepth;
}

// Each node is taken off the front and linked back at the end before its slot is released,
// so callbacks that move or remove nodes do not disturb the walk. Taking the front and linking
// it at the end only moves the list's head one member on round its ring, so the walk keeps the
// head's place in `last` and turns the list to it (MakeLast) only where a release may run a
// callback that looks at the list, and at the end; between those nothing runs but the
// predicate, and the members are only read. A list with nothing to release comes back as it
// was, which is what linking every node back gives.
template <class Predicate> void Scene::ReleaseSlotsWhere(Predicate predicate)
{
    for (SceneNodeList* list : {&m_StaticNodeList, &m_DynamicNodes})
    {
        size_t passed = 0;
        SceneNodeList::Iterator it = list->begin();
        for (; it != list->end(); ++it, ++passed)
        {
            // Null data marks the cursor of a walk in progress.
            const SceneNode* node = it->GetData();
            if (node != nullptr && node->slot != nullptr && predicate(*node->slot))
                break;
        }
        if (it == list->end())
            continue;
        const size_t count = passed + RemainingLength(*list, it);
        ListElement* head = list->end().GetElement();
        // The passed nodes went to the end already: the head follows the one before it.
        ListElement* last = it.GetElement()->GetPrev();
        for (size_t i = passed; i < count; ++i)
        {
            // The front of the list as turned to last: the member after it, the head skipped.
            ListElement* front = last->GetNext();
            if (front == head)
                front = head->GetNext();
            if (front == head)
                break;
            last = front;
            SceneNode* node = static_cast<ListNode<SceneNode>*>(front)->GetData();
            if (node == nullptr || node->slot == nullptr || !predicate(*node->slot))
                continue;
            list->MakeLast(*front);
            Culler::ReleaseSlot(*node);
            // The callback may have changed the list: go on from it as it is now.
            last = head->GetPrev();
        }
        list->MakeLast(*last);
    }
}

void Scene::UpdateNodesForFrame(int frameCount)
{
    // Every slot of a node in the lists comes from the culler's pool: when the pool holds no
    // slot of another frame there is nothing to release and both lists stay as they are.
    if (Culler::AreAllSlotsStamped(frameCount))
        return;
    ReleaseSlotsWhere([frameCount](const SceneSlot& slot) { return !slot.IsStampedFor(frameCount); });
}

void Scene::ReleaseAllSlots()
{
    ReleaseSlotsWhere([](const SceneSlot&) { return true; });
}

void Scene::ClearIntermediateRenderers()
{
    // Each one-frame renderer returns its storage through its own deleting destructor.
    IntermediateRendererList renderers;
    renderers.swap(m_IntermediateRenderers);
    for (BaseRenderer* renderer : renderers)
        delete renderer;
    renderers.clear();
    // Keep the grown storage for the next frame unless a destructor queued new renderers.
    if (m_IntermediateRenderers.empty())
        m_IntermediateRenderers.swap(renderers);
}

void Scene::ClearVisibilityCells()
{
    m_PVSRuntime.reset();
    for (ListNode<SceneNode>& link : m_StaticNodeList)
    {
        if (SceneNode* node = link.GetData())
            node->staticIndex = -1;
    }
    m_DynamicNodes.AppendAll(m_StaticNodeList);
    m_StaticNodes.clear();
}

void Scene::AssignStaticRenderers()
{
    m_StaticNodes.assign(m_PVSObjectsArray.size(), nullptr);
    for (size_t i = 0; i < m_PVSObjectsArray.size(); ++i)
    {
        Renderer* renderer = dynamic_pptr_cast<Renderer*>(InstanceIDToObject(m_PVSObjectsArray[i].GetInstanceID()));
        if (renderer == nullptr)
            continue;
        SceneNode& node = renderer->GetSceneNode();
        // A renderer listed twice keeps its first index, so removal clears its only entry.
        if (!node.IsInScene() || node.staticIndex != -1)
            continue;
        m_StaticNodeList.PushBack(node);
        node.staticIndex = static_cast<int>(i);
        m_StaticNodes[i] = &node;
    }
}

VORIX_IMPLEMENT_OBJECT_SERIALIZE(Scene)
} // namespace Vorix

Vorix::Scene* GetScenePtr()
{
    return static_cast<Vorix::Scene*>(GetManagerFromContext(ManagerContext::kScene));
}

Vorix::Scene& GetScene()
{
    return *GetScenePtr();
}
