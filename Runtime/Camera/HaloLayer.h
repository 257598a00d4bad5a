// The camera layer component for halos. Halos draw at their render queue through the halo
// manager, so the layer itself draws nothing before or after the scene.
#pragma once

#include "Runtime/Camera/RenderLayers/RenderLayer.h"
#include "Runtime/Serialize/SerializeUtility.h"

class HaloLayer : public RenderLayer
{
    VORIX_OBJECT_CLASS(HaloLayer, RenderLayer)

public:
    HaloLayer(BaseAllocator* allocator, ObjectCreationMode mode) : RenderLayer(allocator, mode) {}

    void RenderBeforeScene() override {}
    void RenderAfterScene() override {}

    VORIX_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer) { Super::Transfer(transfer); }
};
