// Stand-ins for the GUI element tests: a camera component under the camera's class ID (the
// camera library is not linked here) with the pixel rectangle and culling mask the tests set,
// answered through the render-layer camera hooks, and a recording image filter.
#pragma once

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Math/Rect.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class GUIElementTestCamera : public Behaviour
{
    VORIX_OBJECT_CLASS_WITH_ID(GUIElementTestCamera, Behaviour, ClassID::Camera, false)

public:
    GUIElementTestCamera(BaseAllocator* allocator, ObjectCreationMode mode) : Behaviour(allocator, mode) {}
    void AddToManager() override {}
    void RemoveFromManager() override {}

    Rectf pixelRect{0.0f, 0.0f, 64.0f, 64.0f};
    uint32_t cullingMask = 0xFFFFFFFFu;
    std::vector<void*> renderLayers;
};

// Points the render-layer camera hooks at the test camera; the window is the 64 x 64 screen
// and the current camera is the one given (null: none).
void InstallTestCameraHooks(GUIElementTestCamera* currentCamera);

// A filter that copies its source into its destination and records both.
class CopyingImageFilter : public ImageFilter
{
public:
    explicit CopyingImageFilter(int order = 0) : m_Order(order) {}
    void RenderImageFilter(RenderTexture* source, RenderTexture* destination) override;
    int GetFilterOrder() override { return m_Order; }

    std::vector<std::pair<RenderTexture*, RenderTexture*>> calls;

private:
    int m_Order;
};
