// The manager whose pass calls every active behaviour's Update once per frame.
#pragma once

#include "Runtime/BaseClasses/BaseBehaviourManager.h"

class BehaviourManager : public BaseBehaviourManager
{
    VORIX_OBJECT_CLASS(BehaviourManager, BaseBehaviourManager)

public:
    BehaviourManager(BaseAllocator* allocator, ObjectCreationMode mode) : BaseBehaviourManager(allocator, mode) {}

    void Update() override;
};

// The manager of the loaded level; the slot is not checked.
BehaviourManager& GetBehaviourManager();
