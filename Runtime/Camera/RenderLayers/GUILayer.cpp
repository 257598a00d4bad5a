// Drawing the GUI elements a camera sees in depth order, and hit-testing them.
#include "Runtime/Camera/RenderLayers/GUILayer.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/RenderLayers/GUIElementRegistry.h"
#include "Runtime/Camera/RenderLayers/RenderLayerCameraHooks.h"
#include "Runtime/GUI/GUIElement.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Utilities/TempBlockAllocator.h"

#include <algorithm>
#include <limits>

namespace
{
// Draws GUI elements in order of increasing z and finds the one with the largest z under a screen
// point. Both paths walk the same process-wide set of instance IDs, resolve each ID to an element
// and filter by the camera's culling mask. Only drawing applies the queued changes, so a hit test
// works on the set the last draw left behind.
constexpr uint32_t kIgnoreRaycastLayerBit = 1u << 2;

GUIElement* ResolveElement(int32_t instanceID)
{
    return dynamic_pptr_cast<GUIElement*>(InstanceIDToObject(instanceID));
}

float ElementDepth(const GUIElement& element)
{
    const GameObject* gameObject = element.GetGameObjectPtr();
    const Transform* transform = gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
    return transform != nullptr ? transform->GetLocalPosition().z : 0.0f;
}

bool IsSeenBy(const GUIElement& element, uint32_t mask)
{
    const GameObject* gameObject = element.GetGameObjectPtr();
    return gameObject != nullptr && (gameObject->GetLayerMask() & mask) != 0;
}
} // namespace

void GUILayer::Render()
{
    Component* camera = FindCameraOf(*this);
    // Without a camera the full mask lets every layer draw, whereas HitTest gives up and returns
    // null.
    const uint32_t mask = camera != nullptr ? GetCameraCullingMask(*camera) : 0xFFFFFFFFu;

    GUIElementRegistry& registry = GetGUIElementRegistry();
    // Must run before the IDs are counted, since the array below is sized from the set.
    registry.ApplyPendingChanges();
    const GUIElementRegistry::ElementSet& ids = registry.GetElements();
    if (ids.empty())
        return;

    // The frame allocator's reset drops the array; it is never freed on its own.
    auto** elements = static_cast<GUIElement**>(
        GetTempBlockAllocator().Allocate(ids.size() * sizeof(GUIElement*), alignof(GUIElement*)));
    size_t count = 0;
    for (int32_t id : ids)
    {
        // IDs that resolve to no GUI element are skipped, so count can end below the allocated
        // size; the sort and the draw loop rely on count alone.
        if (GUIElement* element = ResolveElement(id))
            elements[count++] = element;
    }
    std::sort(elements, elements + count,
              [](const GUIElement* a, const GUIElement* b) { return ElementDepth(*a) < ElementDepth(*b); });
    for (size_t i = 0; i < count; ++i)
    {
        if (IsSeenBy(*elements[i], mask))
            elements[i]->Render();
    }
}

GUIElement* GUILayer::HitTest(const Vector2f& screenPosition)
{
    Component* camera = FindCameraOf(*this);
    if (camera == nullptr)
        return nullptr;
    // Only x and y of the viewport point are read, and they do not depend on the point's depth.
    const Vector3f viewport = CameraScreenToViewportPoint(*camera, Vector3f(screenPosition.x, screenPosition.y, 0.0f));
    // The range is half-open: 0.0 is inside, exactly 1.0 is a miss.
    if (viewport.x < 0.0f || viewport.x >= 1.0f || viewport.y < 0.0f || viewport.y >= 1.0f)
        return nullptr;
    const Rectf window = GetWindowRect();
    // Scaled by the window's size, not the camera's rectangle: viewport (0.5, 0.25) in an 800 by
    // 600 window gives (400, 150).
    const Vector2f point(viewport.x * window.width, viewport.y * window.height);
    // Clearing bit 2 makes elements on that layer unhittable, though Render still draws them.
    const uint32_t mask = GetCameraCullingMask(*camera) & ~kIgnoreRaycastLayerBit;

    GUIElement* best = nullptr;
    float bestDepth = -std::numeric_limits<float>::infinity();
    for (int32_t id : GetGUIElementRegistry().GetElements())
    {
        GUIElement* element = ResolveElement(id);
        if (element == nullptr || !IsSeenBy(*element, mask) || !element->HitTest(point, camera))
            continue;
        const float depth = ElementDepth(*element);
        // The strict comparison keeps the first of equal depths, which is the lower instance ID
        // because the set iterates in ascending order.
        if (best == nullptr || depth > bestDepth)
        {
            best = element;
            bestDepth = depth;
        }
    }
    return best;
}
