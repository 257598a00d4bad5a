// The renderer's part in the level's scene: its world bounds, read from the renderer.
#include "Runtime/Camera/SceneNode.h"

#include "Runtime/Camera/BaseRenderer.h"

void SceneNode::ReadWorldAABB() const
{
    renderer->GetWorldAABB(worldAABB);
    worldAABBStale = false;
}
