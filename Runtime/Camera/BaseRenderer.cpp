// The renderer interface's own data: lightmap index rules and leaving the scene.
#include "Runtime/Camera/BaseRenderer.h"

#include "Runtime/Camera/Scene.h"
#include "Runtime/Utilities/LogAssert.h"

BaseRenderer::BaseRenderer(RendererType type)
    : m_SceneNode(this), m_LightmapTilingOffset(1.0f, 1.0f, 0.0f, 0.0f), m_RendererType(type)
{
}

// The scene node leaves its list in its own destructor.
BaseRenderer::~BaseRenderer() = default;

void BaseRenderer::SetLightmapIndex(int index)
{
    if (index >= -1 && index <= 255)
    {
        m_LightmapIndex = static_cast<uint8_t>(index);
        return;
    }
    m_LightmapIndex = kNoLightmap;
    ErrorString("Lightmap index must be less than 256");
}

void BaseRenderer::RemoveFromScene()
{
    if (!m_SceneNode.IsInScene())
        return;
    const bool hadSlot = m_SceneNode.slot != nullptr;
    // Nodes are only linked into the scene's lists, so the level's scene holds this one; a
    // renderer whose list outlived the manager slot is still detached cleanly.
    if (Vorix::Scene* scene = GetScenePtr())
        scene->RemoveRenderer(*this);
    else
        Vorix::Scene::DetachNode(m_SceneNode);
    if (hadSlot)
        BecameInvisible();
}
