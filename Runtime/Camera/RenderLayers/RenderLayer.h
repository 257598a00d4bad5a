// The base of the behaviours a camera calls around drawing its scene (GUI, halo and flare
// layers): by default a layer joins its camera's list of render layers while it is enabled
// and its game object active.
#pragma once

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Camera/CameraRenderable.h"

class RenderLayer : public Behaviour, public CameraRenderable
{
    VORIX_ABSTRACT_OBJECT_CLASS(RenderLayer, Behaviour)

public:
    RenderLayer(BaseAllocator* allocator, ObjectCreationMode mode) : Behaviour(allocator, mode) {}

    // The camera of the game object gains or loses this layer; nothing without a camera.
    void AddToManager() override;
    void RemoveFromManager() override;
};
