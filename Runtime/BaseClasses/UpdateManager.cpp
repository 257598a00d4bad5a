// The Update pass and the accessor of the level's UpdateManager.
#include "Runtime/BaseClasses/UpdateManager.h"

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/ManagerContext.h"

void UpdateManager::Update()
{
    CommonUpdate<&Behaviour::Update>();
}

UpdateManager& GetUpdateManager()
{
    return *static_cast<UpdateManager*>(GetManagerFromContext(ManagerContext::kUpdateManager));
}
