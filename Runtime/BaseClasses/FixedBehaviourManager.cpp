// The FixedUpdate pass and the accessor of the level's FixedBehaviourManager.
#include "Runtime/BaseClasses/FixedBehaviourManager.h"

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/ManagerContext.h"

void FixedBehaviourManager::Update()
{
    CommonUpdate<&Behaviour::FixedUpdate>();
}

FixedBehaviourManager& GetFixedBehaviourManager()
{
    return *static_cast<FixedBehaviourManager*>(GetManagerFromContext(ManagerContext::kFixedBehaviourManager));
}
