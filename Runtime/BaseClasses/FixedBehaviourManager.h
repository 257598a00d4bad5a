// The manager whose pass calls every active behaviour's FixedUpdate once per fixed step.
#pragma once

#include "Runtime/BaseClasses/BaseBehaviourManager.h"

class FixedBehaviourManager : public BaseBehaviourManager
{
    VORIX_OBJECT_CLASS(FixedBehaviourManager, BaseBehaviourManager)

public:
    FixedBehaviourManager(BaseAllocator* allocator, ObjectCreationMode mode) : BaseBehaviourManager(allocator, mode) {}

    void Update() override;
};

// The manager of the loaded level; the slot is not checked.
FixedBehaviourManager& GetFixedBehaviourManager();
