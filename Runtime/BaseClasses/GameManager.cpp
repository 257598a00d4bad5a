// Game manager destruction: a destroyed manager never stays in the manager context.
#include "Runtime/BaseClasses/GameManager.h"

#include "Runtime/BaseClasses/ManagerContext.h"

GameManager::~GameManager()
{
    GetManagerContext().RemoveManager(this);
}
