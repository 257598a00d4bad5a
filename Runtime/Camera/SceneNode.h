// The part of every renderer that the level's scene links into its node lists: world bounds,
// layer, the culler's slot while visible, and the static (visibility-cell) index.
#pragma once

#include "Runtime/Math/AABB.h"
#include "Runtime/Utilities/LinkedList.h"

class BaseRenderer;
struct SceneSlot;

struct SceneNode
{
    explicit SceneNode(BaseRenderer* owner) : renderer(owner), listLink(this) {}
    SceneNode(const SceneNode&) = delete;
    SceneNode& operator=(const SceneNode&) = delete;

    // Linked into one of the scene's node lists.
    bool IsInScene() const { return listLink.IsInList(); }

    // The world-space box, read from the renderer's GetWorldAABB again first when a change
    // marked it stale: a renderer moved several times in a frame reads its bounds once.
    const AABB& GetWorldAABB() const
    {
        if (worldAABBStale)
            ReadWorldAABB();
        return worldAABB;
    }
    // Reads the renderer's world bounds now.
    void ReadWorldAABB() const;

    // World-space box last read from the renderer's GetWorldAABB (a cache of it: stale after
    // a change until GetWorldAABB reads it again).
    mutable AABB worldAABB;
    mutable bool worldAABBStale = false;
    // Null while the renderer is not visible to any camera this frame.
    SceneSlot* slot = nullptr;
    BaseRenderer* renderer;
    // The game-object layer, cached from the renderer's GetLayer.
    int layer = 0;
    ListNode<SceneNode> listLink;
    // Index in the scene's static node table; -1 for a dynamic node.
    int staticIndex = -1;
};
