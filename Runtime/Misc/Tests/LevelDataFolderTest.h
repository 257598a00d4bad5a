// A data folder for level loading tests, written by the data-folder writer: "mainData" with
// the global managers, "sharedassets0.assets" with assets and "level0" with a small scene, and
// the loading thread's read of a level done on the test's thread.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Serialize/DataFolderWriter/DataFolderWriter.h"
#include "Runtime/Serialize/Tests/FileTestClasses.h"

inline constexpr const char* kMainData = DataFolderWriter::kMainData;
inline constexpr const char* kLevel = DataFolderWriter::kFirstLevel;
inline constexpr const char* kShared = DataFolderWriter::kFirstSharedAssets;

// What the loading thread reads for a level: the shared assets whole, then the level file's
// managers ahead of its other objects, with instance IDs allocated as one block.
struct ReadLevel
{
    std::vector<int32_t> managers;
    std::vector<int32_t> objects;
};

ReadLevel ReadLevelAsTheLoadingThreadDoes(const std::string& levelPath, const std::string& sharedPath, bool additive);
// The first live game object of that name, or null.
GameObject* FindGameObject(const std::string& name);

class LevelDataFolderTest : public PersistentManagerTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    static void ClearManagerTable();
    static void DestroyEverything();
    // The data folder of every test: "mainData" with the global managers and the first
    // level's managers, "sharedassets0.assets" with assets, and "level0" with its managers and
    // a small scene that uses one asset. fill adds more before writing; the listed global
    // slots get no manager.
    void WriteDataFolder(const std::function<void(DataFolderWriter&)>& fill = {},
                         const std::vector<int>& globalSlotsLeftEmpty = {});
    static void StartEngine();
    // The player's level switch, with the loading thread's part done on this thread.
    static void SwitchToLevel(const std::string& levelPath);
    int32_t InstanceIDOf(const std::string& pathName, int32_t localID);
};
