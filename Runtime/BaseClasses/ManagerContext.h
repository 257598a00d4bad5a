// The manager context: every manager kind has a fixed index, so engine code reaches,
// for example, the time manager with one array read instead of a search.
#pragma once

#include <cstdint>

class GameManager;
class NotificationManager;

class ManagerContext
{
public:
    enum ManagerIndex : int
    {
        // Global managers, loaded from the main data file.
        kPlayerSettings = 0,
        kInputManager,
        kTagManager,
        kAudioManager,
        kScriptMapper,
        kMonoManager,
        kRenderManager,
        kTimeManager,
        kAnimationManager,
        kDelayedCallManager,
        kPhysicsManager,
        kBuildSettings,
        kNotificationManager,
        kQualitySettings,
        kResourceManager,
        kNetworkManager,
        kMasterServerInterface,
        // Level managers, replaced with each level.
        kScene,
        kBehaviourManager,
        kFixedBehaviourManager,
        kLateBehaviourManager,
        kUpdateManager,
        kPipelineManager,
        kRenderSettings,
        kHaloManager,
        kLightmapSettings,
        kManagerCount
    };
    static constexpr int kFirstLevelManager = kScene;

    // Looks up the class ID of every slot by its class name (-1 for a name not registered).
    void InitializeClassIDs();
    // Empties every slot that holds the manager.
    void RemoveManager(const GameManager* manager);

    static const char* GetManagerClassName(int index);

    GameManager* m_Managers[kManagerCount] = {};
    int32_t m_ManagerClassIDs[kManagerCount] = {};
};

ManagerContext& GetManagerContext();

// The manager at the index, null for an empty slot. The index is not checked: callers
// pass the constants above.
inline GameManager* GetManagerFromContext(int index)
{
    return GetManagerContext().m_Managers[index];
}

inline GameManager* LookupManagerFromContext(int index)
{
    return GetManagerContext().m_Managers[index];
}

inline GameManager* LookupGameManager(int index)
{
    return LookupManagerFromContext(index);
}

NotificationManager& GetNotificationManager();
