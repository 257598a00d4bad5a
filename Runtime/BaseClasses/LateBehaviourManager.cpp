// The LateUpdate pass and the accessor of the level's LateBehaviourManager.
#include "Runtime/BaseClasses/LateBehaviourManager.h"

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/ManagerContext.h"

void LateBehaviourManager::Update()
{
    CommonUpdate<&Behaviour::LateUpdate>();
}

LateBehaviourManager& GetLateBehaviourManager()
{
    return *static_cast<LateBehaviourManager*>(GetManagerFromContext(ManagerContext::kLateBehaviourManager));
}
