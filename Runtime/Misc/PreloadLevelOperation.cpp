// The loading-thread read of a level (preload list, shared assets, level managers ahead of the
// scene) and the main-thread step of each load mode.
#include "Runtime/Misc/PreloadLevelOperation.h"

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Misc/PreloadData.h"
#include "Runtime/Misc/SaveAndLoadHelper.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/LogAssert.h"

#include <atomic>

namespace
{
// The shared-assets file's object with this local ID is the level's preload data.
constexpr int32_t kPreloadDataLocalID = 1;
} // namespace

// An empty level path makes this a plain object-list load: HasIntegrateMainThread then answers
// false, and the loading thread does not wait for a main-thread step.
PreloadLevelOperation::PreloadLevelOperation(const std::string& levelPath, const std::string& sharedAssetsPath,
                                             int levelIndex, int loadMode, bool mustComplete)
    : m_LevelIndex(levelIndex), m_LevelPath(levelPath), m_SharedAssetsPath(sharedAssetsPath), m_LoadMode(loadMode),
      m_MustComplete(mustComplete)
{
}

void PreloadLevelOperation::MarkDone()
{
    SetProgress(1.0F);
    SetDone(true);
}

void PreloadLevelOperation::ReadPreloadData()
{
    const int32_t instanceID =
        GetPersistentManager().GetInstanceIDFromPathAndFileID(m_SharedAssetsPath, kPreloadDataLocalID);
    // A missing object or one of another class leaves the list as it is.
    Object* object = InstanceIDToObjectThreadSafe(instanceID);
    const PreloadData* preloadData = dynamic_pptr_cast<PreloadData*>(object);
    if (preloadData == nullptr)
        return;
    // Appends, so IDs already put in the list through GetPreloadList stay ahead of these.
    for (const PPtr<Object>& asset : preloadData->GetAssets())
        m_PreloadList.push_back(asset.GetInstanceID());
}

// Scans only the leading run of managers. With IDs 1 to 5 being a global manager,
// LightmapSettings, another level manager and two ordinary objects, a normal load lists 2, 3, 4, 5
// and answers 2; an additive one lists 2, 4, 5 and answers 1. A manager placed after the first
// ordinary object is listed but not counted.
int PreloadLevelOperation::CollectLevelLoadList(std::vector<int32_t>& loadList)
{
    PersistentManager& persistent = GetPersistentManager();
    const bool additive = m_LoadMode == kLoadLevelAdditive;
    int managerCount = 0;
    // Held while the file's object table is read; an early return added below would have to unlock
    // first.
    persistent.Lock();
    if (SerializedFile* file = persistent.GetStreamOfPath(m_LevelPath))
    {
        // In the order of the file's object table.
        std::vector<int32_t> localIDs;
        file->ListReadableObjects(localIDs);
        size_t first = 0;
        for (; first < localIDs.size(); ++first)
        {
            const int32_t classID = file->GetClassID(localIDs[first]);
            if (Object::IsDerivedFromClassID(classID, ClassID::LevelGameManager))
            {
                if (!additive || classID == ClassID::LightmapSettings)
                    loadList.push_back(localIDs[first]);
            }
            else if (!Object::IsDerivedFromClassID(classID, ClassID::GlobalGameManager))
            {
                break;
            }
        }
        // Taken before the ordinary objects are appended, so it marks where the managers end in
        // the list.
        managerCount = static_cast<int>(loadList.size());
        loadList.insert(loadList.end(), localIDs.begin() + static_cast<std::ptrdiff_t>(first), localIDs.end());
    }
    persistent.Unlock();
    return managerCount;
}

void PreloadLevelOperation::Perform()
{
    PersistentManager& persistent = GetPersistentManager();
    if (!m_SharedAssetsPath.empty())
        ReadPreloadData();
    persistent.LoadListedObjectsThreaded(m_PreloadList.data(), static_cast<int>(m_PreloadList.size()));

    if (m_LevelPath.empty())
    {
        // There is no main-thread step in this case, so the operation waits here for integration
        // before it reports itself done.
        persistent.WaitForIntegrationOnMainThread();
        SetProgress(1.0F);
        SetDone(true);
        std::atomic_thread_fence(std::memory_order_seq_cst);
        return;
    }

    if (!m_SharedAssetsPath.empty())
    {
        std::vector<int32_t> sharedObjects;
        persistent.LoadFileObjectsThreaded(m_SharedAssetsPath, nullptr, sharedObjects, false);
        // The shared objects are integrated before the read of the level's own objects begins.
        persistent.WaitForIntegrationOnMainThread();
    }

    std::vector<int32_t> loadList;
    const int managerCount = CollectLevelLoadList(loadList);
    // One zero per listed ID, so the list and the results start out with the same length.
    m_LoadedObjects.assign(loadList.size(), 0);
    if (!loadList.empty())
        persistent.LoadFileObjectsThreaded(m_LevelPath, &loadList, m_LoadedObjects, true);
    // Relies on the results standing in the order of the load list, where the managers come first.
    m_LevelManagers.assign(m_LoadedObjects.begin(), m_LoadedObjects.begin() + managerCount);

    // The last tenth is left for IntegrateMainThread, which also sets the done flag.
    SetProgress(0.9F);
    std::atomic_thread_fence(std::memory_order_seq_cst);
}

void PreloadLevelOperation::RunLoadModeStep()
{
    switch (m_LoadMode)
    {
    case kLoadLevel:
        // An installed hook replaces the player's own level switch; the two never both run.
        if (const LevelLoadHooks& hooks = GetLevelLoadHooks(); hooks.switchLevel != nullptr)
            hooks.switchLevel(m_LevelIndex, m_LevelPath, m_LevelManagers);
        else
            PlayerLoadLevel(m_LevelIndex, m_LevelPath, m_LevelManagers);
        break;
    case kLoadLevelAdditive:
        // Integrates what the loading thread has read before the finishing call receives the list
        // of loaded objects.
        GetPersistentManager().IntegrateAllThreadLoadedObjects();
        FinishLoadLevelAdditive(m_LevelPath, &m_LoadedObjects);
        break;
    case kLoadMainData:
        FinishLoadMainData(m_LevelManagers);
        break;
    default:
        break;
    }
}

// Runs while the loading thread is blocked in PerformOperation, so the lists Perform filled are
// read without a lock.
void PreloadLevelOperation::IntegrateMainThread()
{
    // The textures the loading thread queued are already uploaded: the preload manager's
    // main-thread step runs the texture library's upload before it integrates.
    if (!m_LevelPath.empty())
        RunLoadModeStep();
    else
        GetPersistentManager().IntegrateAllThreadLoadedObjects();
    // Set only after the mode's step, so the operation does not count as done before its level is
    // in place.
    SetProgress(1.0F);
    SetDone(true);
}
