// The manager whose pass calls Update once per frame after the queued native messages to scripts.
#pragma once

#include "Runtime/BaseClasses/BaseBehaviourManager.h"

class UpdateManager : public BaseBehaviourManager
{
    VORIX_OBJECT_CLASS(UpdateManager, BaseBehaviourManager)

public:
    UpdateManager(BaseAllocator* allocator, ObjectCreationMode mode) : BaseBehaviourManager(allocator, mode) {}

    void Update() override;
};

// The manager of the loaded level; the slot is not checked.
UpdateManager& GetUpdateManager();
