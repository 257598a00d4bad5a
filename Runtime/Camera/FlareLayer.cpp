// The flare layer: the camera's fades in the flare manager while enabled, and the flares drawn
// after the scene.
#include "Runtime/Camera/FlareLayer.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/FlareManager.h"

FlareLayer::~FlareLayer()
{
    if (m_Camera != nullptr)
        FlareManager::Instance().RemoveCamera(*m_Camera);
}

void FlareLayer::AddToManager()
{
    RenderLayer::AddToManager();
    const GameObject* gameObject = GetGameObjectPtr();
    const Camera* camera = gameObject != nullptr ? gameObject->QueryComponent<Camera>() : nullptr;
    if (camera == nullptr)
        return;
    FlareManager::Get().AddCamera(*camera);
    m_Camera = camera;
}

void FlareLayer::RemoveFromManager()
{
    RenderLayer::RemoveFromManager();
    if (m_Camera == nullptr)
        return;
    FlareManager::Instance().RemoveCamera(*m_Camera);
    m_Camera = nullptr;
}

void FlareLayer::RenderAfterScene()
{
    FlareManager::Get().RenderFlares();
}

VORIX_IMPLEMENT_OBJECT_SERIALIZE(FlareLayer)
