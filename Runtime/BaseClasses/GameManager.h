// The base of every engine-wide manager, with the per-frame hooks that the player loop
// and the level loader call on particular managers of the manager context.
#pragma once

#include "Runtime/BaseClasses/Object.h"

struct Ray;

class GameManager : public Object
{
    VORIX_ABSTRACT_OBJECT_CLASS(GameManager, Object)

public:
    GameManager(BaseAllocator* allocator, ObjectCreationMode mode) : Object(allocator, mode) {}
    // Empties every manager-context slot that holds this manager.
    ~GameManager() override;

    virtual void PostUpdateStep() {}
    virtual void PreFixedUpdateStep() {}
    virtual void RenderStep() {}
    virtual void FixedUpdateStep() {}
    virtual void PostFixedUpdateStep() {}
    virtual void SceneClosed() {}
    // Whether anything is hit along the ray within the distance on the layers of the mask.
    virtual bool RaycastAny(const Ray& /*ray*/, float /*distance*/, int /*layerMask*/) { return false; }
    virtual void ZeroTimeStep() {}
    virtual void ClearRuntimeState() {}
    virtual void NetworkStep() {}
};
