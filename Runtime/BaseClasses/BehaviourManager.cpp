// The Update pass and the accessor of the level's BehaviourManager.
#include "Runtime/BaseClasses/BehaviourManager.h"

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/ManagerContext.h"

void BehaviourManager::Update()
{
    CommonUpdate<&Behaviour::Update>();
}

BehaviourManager& GetBehaviourManager()
{
    return *static_cast<BehaviourManager*>(GetManagerFromContext(ManagerContext::kBehaviourManager));
}
