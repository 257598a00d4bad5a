// The base of the managers that exist once for the whole run, loaded from the main data file.
#pragma once

#include "Runtime/BaseClasses/GameManager.h"

class GlobalGameManager : public GameManager
{
    VORIX_ABSTRACT_OBJECT_CLASS(GlobalGameManager, GameManager)

public:
    GlobalGameManager(BaseAllocator* allocator, ObjectCreationMode mode) : GameManager(allocator, mode) {}

    // A manager is named after its class.
    const char* GetName() const override { return GetObjectClassName(this); }
};
