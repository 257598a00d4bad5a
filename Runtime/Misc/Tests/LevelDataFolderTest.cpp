// The level data folder fixture and the loading thread's read of a level.
#include "Runtime/Misc/Tests/LevelDataFolderTest.h"

#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/SaveAndLoadHelper.h"

// Prepares a small game data folder for level tests, brings the global managers up from it and
// switches levels on the calling thread. A test calls WriteDataFolder first, then StartEngine,
// then SwitchToLevel. The read function puts the level's managers ahead of its other objects, and
// SwitchToLevel hands those manager IDs to FinishLoadLevel once the old scene is closed. The
// manager table and the object map are shared by the whole process, so SetUp and TearDown empty
// them around each test.
ReadLevel ReadLevelAsTheLoadingThreadDoes(const std::string& levelPath, const std::string& sharedPath, bool additive)
{
    PersistentManager& manager = GetPersistentManager();
    std::vector<int32_t> sharedIDs;
    if (!sharedPath.empty())
        manager.LoadFileObjectsThreaded(sharedPath, nullptr, sharedIDs, false);
    std::vector<int32_t> localIDs;
    size_t managerCount = 0;
    // The lock spans the lookup and each use of the file pointer, and is given back before the
    // load below.
    manager.Lock();
    if (SerializedFile* file = manager.GetStreamOfPath(levelPath))
    {
        std::vector<int32_t> all;
        file->ListReadableObjects(all);
        // The scan counts on managers standing at the front and stops at the first object that is
        // neither a level nor a global manager. With level manager A, global manager B, level
        // manager C and then objects D and E, localIDs becomes A, C, D, E and managerCount is 2.
        size_t first = 0;
        for (; first < all.size(); ++first)
        {
            const int32_t classID = file->GetClassID(all[first]);
            if (Object::IsDerivedFromClassID(classID, ClassID::LevelGameManager))
            {
                // An additive read takes only the lightmap settings, so the running level keeps
                // its other managers.
                if (!additive || classID == ClassID::LightmapSettings)
                    localIDs.push_back(all[first]);
            }
            else if (!Object::IsDerivedFromClassID(classID, ClassID::GlobalGameManager))
            {
                break;
            }
        }
        managerCount = localIDs.size();
        localIDs.insert(localIDs.end(), all.begin() + static_cast<std::ptrdiff_t>(first), all.end());
    }
    manager.Unlock();
    ReadLevel read;
    manager.LoadFileObjectsThreaded(levelPath, &localIDs, read.objects, true);
    // This relies on read.objects following the order of localIDs, with at least managerCount
    // entries.
    read.managers.assign(read.objects.begin(), read.objects.begin() + static_cast<std::ptrdiff_t>(managerCount));
    return read;
}

GameObject* FindGameObject(const std::string& name)
{
    std::vector<Object*> gameObjects;
    Object::FindObjectsOfClassID(ClassID::GameObject, &gameObjects);
    for (Object* object : gameObjects)
    {
        if (name == object->GetName())
            return static_cast<GameObject*>(object);
    }
    return nullptr;
}

void LevelDataFolderTest::SetUp()
{
    PersistentManagerTest::SetUp();
    ClearManagerTable();
}

void LevelDataFolderTest::TearDown()
{
    DestroyEverything();
    PersistentManagerTest::TearDown();
}

void LevelDataFolderTest::ClearManagerTable()
{
    for (GameManager*& manager : GetManagerContext().m_Managers)
        manager = nullptr;
}

void LevelDataFolderTest::DestroyEverything()
{
    std::vector<int32_t> instanceIDs;
    // The IDs are copied out first, because destroying objects changes the map being walked.
    Object::GetInstanceIDMap().ForEach([&](int32_t instanceID, Object*) { instanceIDs.push_back(instanceID); });
    for (int32_t instanceID : instanceIDs)
    {
        // An earlier round may have destroyed this object, so its ID is looked up afresh.
        if (Object* object = InstanceIDToObject(instanceID);
            object != nullptr && object->IsDerivedFrom(ClassID::GameObject))
            DestroyObjectNow(object);
    }
    for (int32_t instanceID : instanceIDs)
        DestroyObjectNow(InstanceIDToObject(instanceID));
    ClearManagerTable();
}

void LevelDataFolderTest::WriteDataFolder(const std::function<void(DataFolderWriter&)>& fill,
                                          const std::vector<int>& globalSlotsLeftEmpty)
{
    DataFolderWriter writer;
    writer.AddLevelManagers(kMainData);
    FileTestAsset* used = writer.Create<FileTestAsset>(kShared, 1);
    used->m_Name = "used";
    FileTestAsset* texture = writer.Create<FileTestAsset>(kShared, 2);
    texture->m_Name = "texture";
    FileTestAsset* material = writer.Create<FileTestAsset>(kShared, 3);
    material->m_Name = "material";
    material->m_Link = texture;

    writer.AddLevelManagers(kLevel);
    GameObject* root = writer.AddGameObject(kLevel, "Root");
    GameObject* child = writer.AddGameObject(kLevel, "Child", root->QueryComponent<Transform>());
    writer.AddComponent<FileTestComponent>(*child)->m_Target = used;
    // fill runs after the standard content is in place and before the global managers are added
    // and the files written.
    if (fill)
        fill(writer);
    writer.AddGlobalManagers(globalSlotsLeftEmpty);
    ASSERT_TRUE(writer.Write());
    RestartManager();
}

void LevelDataFolderTest::StartEngine()
{
    ASSERT_EQ(PreloadGlobalManagers(kMainData), "");
    ASSERT_EQ(PlayerLoadGlobalManagers(kMainData), "");
}

void LevelDataFolderTest::SwitchToLevel(const std::string& levelPath)
{
    // The read comes before CloseScene, and FinishLoadLevel last, as it needs the managers' IDs.
    const ReadLevel read = ReadLevelAsTheLoadingThreadDoes(levelPath, kShared, false);
    CloseScene();
    FinishLoadLevel(levelPath, read.managers);
}

int32_t LevelDataFolderTest::InstanceIDOf(const std::string& pathName, int32_t localID)
{
    return Manager().GetInstanceIDFromPathAndFileID(pathName, localID);
}
