// The part of every renderer that the level's scene links into its node lists: world bounds,
// layer, the culler's slot while visible, and the static (visibility-cell) index.
#pragma once

#include "Runtime/Math/AABB.h"
#include "Runtime/Utilities/LinkedList.h"

#include <cstdint>

class BaseRenderer;
class SceneNodeList;
struct SceneSlot;

struct SceneNode
{
    explicit SceneNode(BaseRenderer* owner) : renderer(owner), listLink(this) {}
    ~SceneNode() { Unlink(); }
    SceneNode(const SceneNode&) = delete;
    SceneNode& operator=(const SceneNode&) = delete;

    // Linked into one of the scene's node lists.
    bool IsInScene() const { return listLink.IsInList(); }
    // Leaves the scene's list, if in one, through the list so that its records stay exact.
    void Unlink();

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
    // A change since the slot's matrix and bounds were filled: the culler refreshes them when
    // it next finds the slot visible. Kept here, beside the flag above, so that a change does
    // not load the slot.
    bool transformInfoStale = false;
    // Null while the renderer is not visible to any camera this frame.
    SceneSlot* slot = nullptr;
    BaseRenderer* renderer;
    // The game-object layer, cached from the renderer's GetLayer. A node in a list changes it
    // through the scene (RefreshRendererNode), which tells the list.
    int layer = 0;
    // Linked and unlinked only through the SceneNodeList it is in.
    ListNode<SceneNode> listLink;
    // Index in the scene's static node table; -1 for a dynamic node.
    int staticIndex = -1;
    // The list's record of the node while the list's records are valid.
    uint32_t recordIndex = 0;
    // The list listLink is linked into, or null.
    SceneNodeList* list = nullptr;
};
