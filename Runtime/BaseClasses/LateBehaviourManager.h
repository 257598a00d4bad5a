// The manager whose pass calls every active behaviour's LateUpdate once per frame, after all updates.
#pragma once

#include "Runtime/BaseClasses/BaseBehaviourManager.h"

class LateBehaviourManager : public BaseBehaviourManager
{
    VORIX_OBJECT_CLASS(LateBehaviourManager, BaseBehaviourManager)

public:
    LateBehaviourManager(BaseAllocator* allocator, ObjectCreationMode mode) : BaseBehaviourManager(allocator, mode) {}

    void Update() override;
};

// The manager of the loaded level; the slot is not checked.
LateBehaviourManager& GetLateBehaviourManager();
