// A camera's culler: walks the level's scene with the camera's frustum, culling mask,
// per-layer far planes and visibility cells, gives every renderer that passes a scene slot
// (BecameVisible when the slot is new), fills the camera's visible list and sends
// "OnWillRenderObject" after the walk. Also owns the slot pool and the flushes.
#pragma once

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/SceneSlot.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"

#include <cstddef>
#include <cstdint>

struct Plane;
struct SceneNode;

class Culler
{
public:
    static constexpr int kLayerCount = 32;
    // Kinds of the scene's callback.
    enum NodeKind : int
    {
        kSceneRenderer = 0,
        kIntermediateRenderer = 1,
    };

    Culler();
    // Flushes the camera's list and leaves the set of cullers.
    ~Culler();
    Culler(const Culler&) = delete;
    Culler& operator=(const Culler&) = delete;

    // The camera's cull. layerFarPlaneOffsets[i] moves layer i's far plane (cull distance minus
    // the camera's far distance, 0 for the far plane itself). cameraIntermediates may be null.
    void Cull(const Vector3f& cameraPosition, const Matrix4x4f& worldToClip, uint32_t cullingMask,
              const float layerFarPlaneOffsets[kLayerCount], const IntermediateRendererList* cameraIntermediates,
              VisibleSceneSlots& visibleList, bool useVisibilityCells, int frameCount);
    // Empties the camera's visible list (its storage is kept).
    void FlushCamera();
    bool IsCulling() const { return m_CullingInProgress; }

    // Every culler flushed and every slot of the scene released (level change).
    static void Flush();
    // Creates or refreshes the node's slot.
    static void MakeSlotVisible(SceneNode& node, int frameCount);
    // Releases the node's slot; BecameInvisible runs unless the slot is marked as released
    // without callback.
    static void ReleaseSlot(SceneNode& node);
    // The scene's callback for each node that passes (userData is the culler).
    static void SceneCallback(void* userData, SceneNode& node, const Plane* planes, int frameCount, int kind);

    // Renders and culls in progress, over all cameras.
    static int GetRendersInProgress();
    // SceneSlot records currently allocated.
    static int GetLiveSlotCount();
    // Whether every allocated slot carries the stamp of frameCount (true when there is none).
    static bool AreAllSlotsStamped(int frameCount);

private:
    // MakeSlotVisible's work, inline in the scene's callback, where most nodes have a slot.
    static void RefreshOrCreateSlot(SceneNode& node, int frameCount);
    // MakeSlotVisible for a node without a slot: takes one from the pool and fills it.
    static void CreateSlot(SceneNode& node, int frameCount);
    // Drops a released slot from the lists of cullers whose cull or render is under way.
    void ForgetSlot(const SceneSlot* slot);
    void PushWillRender(SceneSlot* slot);
    void SendWillRenderObject();

    VisibleSceneSlots* m_VisibleList = nullptr;
    // Storage from the per-frame block allocator, taken afresh at every cull.
    SceneSlot** m_WillRender = nullptr;
    size_t m_WillRenderCount = 0;
    size_t m_WillRenderCapacity = 0;
    bool m_CullingInProgress = false;
};

// Raised by the camera around its cull and its render, so a flush during rendering is caught.
void SetCullerRenderingActive(bool active);
