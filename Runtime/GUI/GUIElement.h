// The base of the screen-space GUI elements (GUI text and GUI texture): placed by their
// transform in normalized viewport coordinates, drawn and hit-tested by the GUI layer of each
// camera that sees their game object's layer.
#pragma once

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"

class Transform;

class GUIElement : public Behaviour
{
    VORIX_ABSTRACT_OBJECT_CLASS(GUIElement, Behaviour)

public:
    GUIElement(BaseAllocator* allocator, ObjectCreationMode mode) : Behaviour(allocator, mode) {}

    // Draws the element for the camera being rendered.
    virtual void Render() = 0;
    // The element's rectangle in screen pixels (y up) for the camera component (class 20),
    // or for the window when camera is null.
    virtual Rectf GetScreenRect(Component* camera) = 0;

    // Whether the point lies in the screen rectangle: left and bottom edges in, right and
    // top edges out.
    bool HitTest(const Vector2f& screenPoint, Component* camera);

    // Enabled on an active game object: queued into the GUI element registry.
    void AddToManager() override;
    void RemoveFromManager() override;

protected:
    // The element's transform (every GUI element's game object has one), or null.
    Transform* GetTransformPtr() const;
};
