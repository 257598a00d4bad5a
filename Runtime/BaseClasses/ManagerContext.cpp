// The process-wide manager context and the class names of its slots.
#include "Runtime/BaseClasses/ManagerContext.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/NotificationManager.h"

namespace
{
// Keeps one slot for each manager kind and resolves each slot's class ID from its class name. The
// names stand in the order of ManagerIndex, so index 7 is both kTimeManager and "TimeManager";
// moving an entry in one list alone would give slots the wrong class ID. InitializeClassIDs needs
// the classes registered beforehand.
constexpr const char* kManagerClassNames[ManagerContext::kManagerCount] = {
    "PlayerSettings",      "InputManager",          "TagManager",
    "AudioManager",        "ScriptMapper",          "MonoManager",
    "RenderManager",       "TimeManager",           "AnimationManager",
    "DelayedCallManager",  "PhysicsManager",        "BuildSettings",
    "NotificationManager", "QualitySettings",       "ResourceManager",
    "NetworkManager",      "MasterServerInterface", "Scene",
    "BehaviourManager",    "FixedBehaviourManager", "LateBehaviourManager",
    "UpdateManager",       "PipelineManager",       "RenderSettings",
    "HaloManager",         "LightmapSettings",
};
} // namespace

void ManagerContext::InitializeClassIDs()
{
    for (int index = 0; index < kManagerCount; ++index)
        m_ManagerClassIDs[index] = ClassNameToClassID(kManagerClassNames[index]);
}

void ManagerContext::RemoveManager(const GameManager* manager)
{
    // The loop goes through references, so the assignment empties the slot itself, and it does not
    // stop at the first match. The manager is not destroyed.
    for (GameManager*& slot : m_Managers)
    {
        if (slot == manager)
            slot = nullptr;
    }
}

const char* ManagerContext::GetManagerClassName(int index)
{
    if (index < 0 || index >= kManagerCount)
        return "";
    return kManagerClassNames[index];
}

ManagerContext& GetManagerContext()
{
    static ManagerContext context;
    return context;
}

NotificationManager& GetNotificationManager()
{
    // The slot must be filled before this call, because the pointer is dereferenced without a null
    // test.
    return *static_cast<NotificationManager*>(GetManagerFromContext(ManagerContext::kNotificationManager));
}
