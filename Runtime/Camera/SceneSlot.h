// The per-visible-renderer record a culler fills for each renderer a camera sees, and the
// camera's visible list of such records. Slots come from one fixed-size pool.
#pragma once

#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4.h"

#include <cstdint>
#include <vector>

struct SceneNode;

struct SceneSlot
{
    // Bits of flags, and the UpdateTransformInfo request bits (the node says when the slot is
    // stale: SceneNode::transformInfoStale).
    enum : uint16_t
    {
        // The renderer left the scene: the slot is released without BecameInvisible.
        kReleasedWithoutCallback = 2,
        // Matrix, inverse scale and transform type need a refresh.
        kMatrixStale = 4,
        // Bounds need a refresh.
        kBoundsStale = 8,
        kTransformInfoStale = kMatrixStale | kBoundsStale,
    };

    // The stamp a slot seen in the cull of that frame count carries.
    static uint16_t StampOf(int frameCount) { return static_cast<uint16_t>(frameCount); }
    bool IsStampedFor(int frameCount) const { return frameStamp == StampOf(frameCount); }

    // Filled by the renderer: column-major world matrix (without scale when the transform
    // has non-uniform scale, which is then baked into the bounds).
    Matrix4x4f worldMatrix;
    float invScale = 1.0f;
    // Local bounds in the frame of worldMatrix.
    AABB bounds;
    // Non-zero when the game object handles "OnWillRenderObject".
    uint16_t willRender = 0;
    // Transform type bits: 1 no scale, 2 uniform, 4 non-uniform, 8 mirrored.
    uint16_t transformType = 0;
    // The culler's own fields.
    uint16_t flags = 0;
    // Low 16 bits of the culling frame count of the last cull that saw the renderer.
    uint16_t frameStamp = 0;
    SceneNode* node = nullptr;
    // Place of a pool slot in the culler's list of live slots.
    uint32_t liveIndex = 0;
};

// A camera's visible list: the render loop draws it in order.
using VisibleSceneSlots = std::vector<SceneSlot*>;
