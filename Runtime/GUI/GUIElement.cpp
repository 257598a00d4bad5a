// GUI elements' hit test and their membership of the GUI element registry.
#include "Runtime/GUI/GUIElement.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/RenderLayers/GUIElementRegistry.h"
#include "Runtime/Graphics/Transform.h"

// Tests points against an element's screen rectangle and queues the element in or out of the
// registry by instance ID. With x 10 and width 5, a point at 10 hits and one at 15 misses, so
// adjoining elements never both claim a shared edge.
bool GUIElement::HitTest(const Vector2f& screenPoint, Component* camera)
{
    const Rectf rect = GetScreenRect(camera);
    return screenPoint.x >= rect.x && screenPoint.x < rect.x + rect.width && screenPoint.y >= rect.y &&
           screenPoint.y < rect.y + rect.height;
}

void GUIElement::AddToManager()
{
    GetGUIElementRegistry().QueueAdd(GetInstanceID());
}

void GUIElement::RemoveFromManager()
{
    GetGUIElementRegistry().QueueRemove(GetInstanceID());
}

Transform* GUIElement::GetTransformPtr() const
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
}
