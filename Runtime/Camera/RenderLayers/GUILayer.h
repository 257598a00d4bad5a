// The camera's GUI layer: draws the registered GUI elements its camera sees, ordered by the z
// of their transforms, after the camera's scene, and finds the element under a screen point.
#pragma once

#include "Runtime/Camera/RenderLayers/RenderLayer.h"
#include "Runtime/Math/Vector2.h"

class GUIElement;

class GUILayer : public RenderLayer
{
    VORIX_OBJECT_CLASS(GUILayer, RenderLayer)

public:
    GUILayer(BaseAllocator* allocator, ObjectCreationMode mode) : RenderLayer(allocator, mode) {}

    // The camera finds its GUI layer by component lookup: the layer never joins its list.
    void AddToManager() override {}
    void RemoveFromManager() override {}
    void RenderBeforeScene() override {}
    void RenderAfterScene() override { Render(); }

    // Called by the owning camera after its scene when the layer is enabled.
    void Render();
    // The element under the point (screen pixels) with the largest z, or null. Changes
    // queued since the last Render are not seen.
    GUIElement* HitTest(const Vector2f& screenPosition);
};
