// The camera layer component for lens flares: while enabled it is in its camera's layer list
// and gives the camera fades in the flare manager; after the scene it draws the flares.
#pragma once

#include "Runtime/Camera/RenderLayers/RenderLayer.h"
#include "Runtime/Serialize/SerializeUtility.h"

class Camera;

class FlareLayer : public RenderLayer
{
    VORIX_OBJECT_CLASS(FlareLayer, RenderLayer)

public:
    FlareLayer(BaseAllocator* allocator, ObjectCreationMode mode) : RenderLayer(allocator, mode) {}
    ~FlareLayer() override;

    void AddToManager() override;
    void RemoveFromManager() override;

    void RenderBeforeScene() override {}
    void RenderAfterScene() override;

    VORIX_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer) { Super::Transfer(transfer); }

private:
    // The camera whose fades this layer made; kept so that they go even when the camera
    // leaves the game object first.
    const Camera* m_Camera = nullptr;
};
