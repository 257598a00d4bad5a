// The base of the managers that belong to the loaded level and are replaced with it.
#pragma once

#include "Runtime/BaseClasses/GameManager.h"

class LevelGameManager : public GameManager
{
    VORIX_ABSTRACT_OBJECT_CLASS(LevelGameManager, GameManager)

public:
    LevelGameManager(BaseAllocator* allocator, ObjectCreationMode mode) : GameManager(allocator, mode) {}

    // A manager is named after its class.
    const char* GetName() const override { return GetObjectClassName(this); }
};
