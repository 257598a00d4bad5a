// A level load or a list of objects read on the loading thread, finished on the main
// thread by the step its load mode names.
#pragma once

#include "Runtime/Misc/PreloadManagerOperation.h"

#include <cstdint>
#include <string>
#include <vector>

class PreloadLevelOperation : public PreloadManagerOperation
{
public:
    enum LoadMode
    {
        // The player's level switch.
        kLoadLevel = 0,
        kLoadLevelAdditive = 1,
        // The first level: "mainData" and its shared assets.
        kLoadMainData = 2,
        // Objects of an asset bundle: no paths, no main-thread step.
        kLoadAssetBundle = 3,
    };

    PreloadLevelOperation(const std::string& levelPath, const std::string& sharedAssetsPath, int levelIndex,
                          int loadMode, bool mustComplete);

    void Perform() override;
    void IntegrateMainThread() override;
    bool HasIntegrateMainThread() override { return !m_LevelPath.empty(); }
    bool MustCompleteNextFrame() override { return m_MustComplete; }

    // An operation that is finished at once and is never queued.
    void MarkDone();

    std::vector<int32_t>& GetPreloadList() { return m_PreloadList; }
    const std::vector<int32_t>& GetLevelManagers() const { return m_LevelManagers; }
    const std::vector<int32_t>& GetLoadedObjects() const { return m_LoadedObjects; }
    const std::string& GetLevelPath() const { return m_LevelPath; }
    int GetLevelIndex() const { return m_LevelIndex; }
    int GetLoadMode() const { return m_LoadMode; }

private:
    void ReadPreloadData();
    // The level file's managers (only LightmapSettings when additive) and then every object
    // from the first ordinary one; answers how many of the listed IDs are managers.
    int CollectLevelLoadList(std::vector<int32_t>& loadList);
    void RunLoadModeStep();

    std::vector<int32_t> m_PreloadList;
    int m_LevelIndex = -1;
    std::string m_LevelPath;
    std::string m_SharedAssetsPath;
    int m_LoadMode = kLoadLevel;
    bool m_MustComplete = false;
    std::vector<int32_t> m_LevelManagers;
    std::vector<int32_t> m_LoadedObjects;
};
