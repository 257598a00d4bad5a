// The renderer's part in the level's scene: its world bounds, read from the renderer, and
// leaving the scene's list.
#include "Runtime/Camera/SceneNode.h"

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/SceneNodeList.h"

void SceneNode::Unlink()
{
    if (list != nullptr)
        list->Remove(*this);
    else
        listLink.RemoveFromList();
}

void SceneNode::ReadWorldAABB() const
{
    renderer->GetWorldAABB(worldAABB);
    worldAABBStale = false;
}
