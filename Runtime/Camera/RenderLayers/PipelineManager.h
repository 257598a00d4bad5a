// A level manager with no data and no behaviour, kept so that level files containing it load.
#pragma once

#include "Runtime/BaseClasses/LevelGameManager.h"
#include "Runtime/Serialize/SerializeUtility.h"

class PipelineManager : public LevelGameManager
{
    VORIX_OBJECT_CLASS(PipelineManager, LevelGameManager)

public:
    PipelineManager(BaseAllocator* allocator, ObjectCreationMode mode) : LevelGameManager(allocator, mode) {}

    VORIX_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer) { Super::Transfer(transfer); }
};
