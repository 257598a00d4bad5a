// The culler: the per-camera cull over the scene, scene-slot creation and release from the
// "SceneSlot" pool, the "OnWillRenderObject" pass and the flushes of cameras and slots.
#include "Runtime/Camera/Culler.h"

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/Math/Plane.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/MemoryPool.h"
#include "Runtime/Utilities/TempBlockAllocator.h"

#include <cstring>
#include <new>
#include <set>
#include <vector>

namespace
{
// Decides what a camera sees and manages the scene slots that record it. Cull hands the scene
// SceneCallback, which refreshes or creates each passing renderer's slot, appends it to the
// camera's visible list and collects those that want a message; the messages go out after the
// walk. Slots come from one pool shared by all cullers, while the lists hold plain pointers to
// them. ReleaseSlot therefore strikes a slot from the lists while a render is in progress, and
// Flush empties the lists before it releases the slots.
constexpr size_t kSlotPoolChunkSize = 32 * 1024;
constexpr const char* kFlushWhileRendering =
    "Flushing Culler but we havent completed rendering. Are you setting material.shader inside of a Render call?";

// State shared by all cullers. The reserve covers one pool chunk's worth of slots; it is a
// starting size, not a limit.
struct CullerModuleState
{
    CullerModuleState() { liveSlots.reserve(kSlotPoolChunkSize / sizeof(SceneSlot)); }

    std::set<Culler*> cullers;
    int rendersInProgress = 0;
    // Every slot taken from the pool, in no particular order (each knows its place), so the
    // stamps can be read without walking the scene's nodes.
    std::vector<SceneSlot*> liveSlots;
    MemoryPool slotPool{false, "SceneSlot", sizeof(SceneSlot), kSlotPoolChunkSize};
};

CullerModuleState& GetCullerModuleState()
{
    // Built on first use, at the latest by the first Culler's constructor, so it also outlives
    // cullers with static storage.
    static CullerModuleState state;
    return state;
}
} // namespace

Culler::Culler()
{
    GetCullerModuleState().cullers.insert(this);
}

Culler::~Culler()
{
    FlushCamera();
    GetCullerModuleState().cullers.erase(this);
}

void SetCullerRenderingActive(bool active)
{
    // A count rather than a flag, because renders and culls nest: a cull inside a render takes it
    // from 1 to 2 and back to 1. Each true must be matched by one false.
    GetCullerModuleState().rendersInProgress += active ? 1 : -1;
}

int Culler::GetRendersInProgress()
{
    return GetCullerModuleState().rendersInProgress;
}

int Culler::GetLiveSlotCount()
{
    return static_cast<int>(GetCullerModuleState().liveSlots.size());
}

bool Culler::AreAllSlotsStamped(int frameCount)
{
    for (const SceneSlot* slot : GetCullerModuleState().liveSlots)
    {
        if (!slot->IsStampedFor(frameCount))
            return false;
    }
    return true;
}

void Culler::Cull(const Vector3f& cameraPosition, const Matrix4x4f& worldToClip, uint32_t cullingMask,
                  const float layerFarPlaneOffsets[kLayerCount], const IntermediateRendererList* cameraIntermediates,
                  VisibleSceneSlots& visibleList, bool useVisibilityCells, int frameCount)
{
    // Handlers run inside Cull and could call it again on this culler, which would reset the lists
    // in use. Returning before the count is raised keeps it balanced.
    if (m_CullingInProgress)
    {
        ErrorString("Recursive culling with the same camera is not possible");
        return;
    }
    SetCullerRenderingActive(true);
    m_CullingInProgress = true;
    // The pointer is kept after Cull returns. FlushCamera and the destructor clear the list
    // through it, so the list must outlive the culler or its next cull.
    m_VisibleList = &visibleList;
    // The previous storage may belong to a frame whose block allocator was reset since.
    m_WillRender = nullptr;
    m_WillRenderCount = 0;
    m_WillRenderCapacity = 0;

    Vorix::Scene* scene = GetScenePtr();
    if (cullingMask != 0 && scene != nullptr)
    {
        Plane planes[6];
        ExtractFrustumPlanes(worldToClip, planes);
        float layerFarDistances[kLayerCount];
        // The layer's distance is the far plane's d moved by the offset: a d of 1000 and an offset
        // of -800 give 200, and an offset of 0 keeps the far plane.
        for (int layer = 0; layer < kLayerCount; ++layer)
            layerFarDistances[layer] = planes[5].d + layerFarPlaneOffsets[layer];
        scene->Cull(cameraPosition, &Culler::SceneCallback, this, planes, cullingMask, layerFarDistances,
                    cameraIntermediates, useVisibilityCells, frameCount);
    }
    // Must come before m_CullingInProgress is cleared: ForgetSlot strikes released slots from the
    // message list only while that flag is set.
    SendWillRenderObject();

    m_CullingInProgress = false;
    SetCullerRenderingActive(false);
}

void Culler::SendWillRenderObject()
{
    const MessageIdentifier& message = GetEngineMessages().cullerWillRenderObject;
    // Handlers may release slots of this list (ForgetSlot nulls them) or cull other cameras.
    for (size_t i = 0; i < m_WillRenderCount; ++i)
    {
        SceneSlot* slot = m_WillRender[i];
        if (slot == nullptr || slot->node == nullptr)
            continue;
        Renderer* renderer = Renderer::FromBaseRenderer(slot->node->renderer);
        if (renderer == nullptr)
            continue;
        MessageData data;
        renderer->SendNativeMessage(message, &data);
    }
}

void Culler::PushWillRender(SceneSlot* slot)
{
    if (m_WillRenderCount == m_WillRenderCapacity)
    {
        // Capacity runs 1, 2, 4, 8. The outgrown array is not freed here, as it belongs to the
        // block allocator.
        const size_t capacity = m_WillRenderCapacity == 0 ? 1 : m_WillRenderCapacity * 2;
        auto* storage = static_cast<SceneSlot**>(
            GetTempBlockAllocator().Allocate(capacity * sizeof(SceneSlot*), alignof(SceneSlot*)));
        if (m_WillRenderCount != 0)
            std::memcpy(storage, m_WillRender, m_WillRenderCount * sizeof(SceneSlot*));
        m_WillRender = storage;
        m_WillRenderCapacity = capacity;
    }
    m_WillRender[m_WillRenderCount++] = slot;
}

[[gnu::always_inline]] inline void Culler::RefreshOrCreateSlot(SceneNode& node, int frameCount)
{
    SceneSlot* slot = node.slot;
    if (slot == nullptr)
    {
        CreateSlot(node, frameCount);
        return;
    }
    slot->frameStamp = SceneSlot::StampOf(frameCount);
    if (node.transformInfoStale)
    {
        // Cleared before the update, so a change flagged during the call survives until the next
        // refresh.
        node.transformInfoStale = false;
        node.renderer->UpdateTransformInfo(*slot, SceneSlot::kTransformInfoStale);
    }
}

void Culler::MakeSlotVisible(SceneNode& node, int frameCount)
{
    RefreshOrCreateSlot(node, frameCount);
}

void Culler::SceneCallback(void* userData, SceneNode& node, const Plane* /*planes*/, int frameCount, int kind)
{
    Culler& culler = *static_cast<Culler*>(userData);
    // Intermediate renderers get no refresh and no message; they only join the visible list if
    // they already have a slot.
    if (kind == kSceneRenderer)
    {
        RefreshOrCreateSlot(node, frameCount);
        // BecameVisible may have taken the renderer out of the scene again.
        if (node.slot != nullptr && node.slot->willRender != 0)
            culler.PushWillRender(node.slot);
    }
    if (node.slot != nullptr && culler.m_VisibleList != nullptr)
        culler.m_VisibleList->push_back(node.slot);
}

void Culler::CreateSlot(SceneNode& node, int frameCount)
{
    CullerModuleState& state = GetCullerModuleState();
    void* block = state.slotPool.Allocate(sizeof(SceneSlot));
    // When the pool gives nothing, node.slot stays null, and SceneCallback leaves the node out of
    // the visible list.
    if (block == nullptr)
        return;
    SceneSlot* slot = new (block) SceneSlot();
    slot->invScale = 1.0f;
    slot->frameStamp = SceneSlot::StampOf(frameCount);
    slot->node = &node;
    slot->liveIndex = static_cast<uint32_t>(state.liveSlots.size());
    state.liveSlots.push_back(slot);
    // The node is linked and the slot listed before the renderer is called, since BecameVisible
    // may release the slot again through ReleaseSlot. For the same reason BecameVisible comes last
    // and the slot is not touched after it.
    node.slot = slot;
    node.transformInfoStale = false;
    node.renderer->UpdateTransformInfo(*slot, SceneSlot::kTransformInfoStale);
    node.renderer->BecameVisible();
}

void Culler::ReleaseSlot(SceneNode& node)
{
    SceneSlot* slot = node.slot;
    if (slot == nullptr)
        return;
    // Unlinked first, so a second release of the same node, even from BecameInvisible below, finds
    // no slot and returns.
    node.slot = nullptr;
    CullerModuleState& state = GetCullerModuleState();
    // A camera between its cull and the end of its render still holds the slot in its lists.
    if (state.rendersInProgress > 0)
    {
        for (Culler* culler : state.cullers)
            culler->ForgetSlot(slot);
    }
    // Read now because the slot is destroyed before the callback runs.
    const bool withCallback = (slot->flags & SceneSlot::kReleasedWithoutCallback) == 0;
    // Constant-time removal: the last entry moves into the gap and learns its new place. Releasing
    // index 1 of 4 moves the slot at 3 to 1; if the slot is itself the last, the assignments
    // change nothing.
    SceneSlot* last = state.liveSlots.back();
    last->liveIndex = slot->liveIndex;
    state.liveSlots[slot->liveIndex] = last;
    state.liveSlots.pop_back();
    slot->~SceneSlot();
    state.slotPool.Deallocate(slot);
    if (withCallback)
        node.renderer->BecameInvisible();
}

void Culler::ForgetSlot(const SceneSlot* slot)
{
    if (m_VisibleList != nullptr)
    {
        // Entries are nulled, not erased, so loops that walk the list by position keep their
        // place. Readers of the lists have to skip nulls.
        for (SceneSlot*& entry : *m_VisibleList)
        {
            if (entry == slot)
                entry = nullptr;
        }
    }
    // Outside a cull the message list may point into block storage that has since been reset, so
    // it must not be touched.
    if (!m_CullingInProgress)
        return;
    for (size_t i = 0; i < m_WillRenderCount; ++i)
    {
        if (m_WillRender[i] == slot)
            m_WillRender[i] = nullptr;
    }
}

void Culler::FlushCamera()
{
    if (m_VisibleList == nullptr)
        return;
    if (GetCullerModuleState().rendersInProgress > 0 && !m_VisibleList->empty())
        ErrorString(kFlushWhileRendering);
    m_VisibleList->clear();
}

void Culler::Flush()
{
    CullerModuleState& state = GetCullerModuleState();
    if (state.rendersInProgress > 0)
        ErrorString(kFlushWhileRendering);
    // Lists go first: with no render in progress ReleaseSlot does not strike slots from them, and
    // they would keep pointers to released slots.
    for (Culler* culler : state.cullers)
        culler->FlushCamera();
    if (Vorix::Scene* scene = GetScenePtr())
        scene->ReleaseAllSlots();
}
