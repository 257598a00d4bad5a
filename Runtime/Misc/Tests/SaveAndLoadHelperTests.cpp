// Start-up from a written data folder, level switches with their managers, closing the scene
// and unloading unused assets, on files made by the data-folder writer.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/BaseClasses/Tests/RegisterTestClassesOnce.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/SaveAndLoadHelper.h"
#include "Runtime/Misc/Tests/LevelDataFolderTest.h"
#include "Runtime/Serialize/DataFolderWriter/DataFolderWriter.h"
#include "Runtime/Serialize/Tests/FileTestClasses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Records, while it is destroyed once armed, whether another thread could take the
// persistent manager's lock at that moment.
class LockProbeComponent : public Component
{
    // The class has to be registered before a data folder containing it is written or read, which
    // the fixture's SetUp takes care of.
    VORIX_OBJECT_CLASS_WITH_ID(LockProbeComponent, Component, 199, false)

public:
    LockProbeComponent(BaseAllocator* allocator, ObjectCreationMode mode) : Component(allocator, mode) {}
    ~LockProbeComponent() override
    {
        if (!Armed())
            return;
        // Disarming first limits the probe to one destruction. A second one would assign to a
        // thread that is still joinable, and that ends the program.
        Armed() = false;
        ProbeTookTheLock() = false;
        // The lock is tried from another thread because the question is whether others are shut
        // out while this thread destroys the object.
        Prober() = std::thread([] {
            GetPersistentManager().Lock();
            ProbeTookTheLock() = true;
            GetPersistentManager().Unlock();
        });
        // This waits for a fixed time and does not join. If the destroying thread holds the lock,
        // the prober cannot finish until it is released, so a join here would never return. A free
        // lock is normally taken well within the 100 milliseconds.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ManagerLockWasFree() = ProbeTookTheLock().load();
    }
    // Only the destruction after arming probes (the writer frees its copy first).
    static bool& Armed()
    {
        static bool armed = false;
        return armed;
    }
    static bool& ManagerLockWasFree()
    {
        // Starts as true, so a probe that never ran cannot pass for a lock that was held.
        static bool free = true;
        return free;
    }
    // Joined by the test once the destruction is over: the prober may wait for the lock.
    static std::thread& Prober()
    {
        // It lives until the process exits, and destroying a joinable thread ends the program, so
        // a test that arms the probe must join it.
        static std::thread thread;
        return thread;
    }

private:
    static std::atomic<bool>& ProbeTookTheLock()
    {
        // Atomic because the prober sets it while the destroying thread may be reading it.
        static std::atomic<bool> took{false};
        return took;
    }
};

class SaveAndLoadHelperTest : public LevelDataFolderTest
{
protected:
    void SetUp() override
    {
        LevelDataFolderTest::SetUp();
        // SetUp runs before each test of the fixture, but the class may enter the type tables only
        // once per process.
        RegisterTestClassesOnce<LockProbeComponent>();
    }
};

TEST_F(SaveAndLoadHelperTest, StartUpFillsTheGlobalSlotsFromMainDataAndDefaultsForWhatItLacks)
{
    // Local ID 10 (the delayed-call manager's) holds an asset; local ID 13 (the notification
    // manager's) holds nothing.
    WriteDataFolder(
        [](DataFolderWriter& writer) {
            // A manager's local ID is its slot plus one, so slot 9 is read from local ID 10. The
            // asset put there has the wrong class for the slot, while the slot listed below is
            // left out of the file altogether.
            writer.Create<FileTestAsset>(kMainData, ManagerContext::kDelayedCallManager + 1);
        },
        {ManagerContext::kNotificationManager});
    ASSERT_EQ(PreloadGlobalManagers(kMainData), "");
    ManagerContext& context = GetManagerContext();
    ASSERT_NE(context.m_Managers[ManagerContext::kBuildSettings], nullptr);
    // The build settings are in place after the preload alone, before the other global managers
    // are read.
    EXPECT_EQ(context.m_Managers[ManagerContext::kBuildSettings]->GetInstanceID(),
              InstanceIDOf(kMainData, ManagerContext::kBuildSettings + 1));

    ASSERT_EQ(PlayerLoadGlobalManagers(kMainData), "");
    EXPECT_EQ(&GetTimeManager(), context.m_Managers[ManagerContext::kTimeManager]);
    EXPECT_EQ(GetTimeManager().GetInstanceID(), InstanceIDOf(kMainData, ManagerContext::kTimeManager + 1));
    EXPECT_TRUE(GetTimeManager().IsPersistent());
    // A wrong class and a missing object end the same way, with a default manager. Its negative
    // instance ID marks it as made at run time, since objects read from a file have positive ones.
    for (int slot : {int(ManagerContext::kDelayedCallManager), int(ManagerContext::kNotificationManager)})
    {
        GameManager* made = context.m_Managers[slot];
        ASSERT_NE(made, nullptr) << slot;
        EXPECT_LT(made->GetInstanceID(), 0) << slot;
        EXPECT_STREQ(made->GetName(), ManagerContext::GetManagerClassName(slot));
    }
    // Classes that are not part of the engine leave their slots empty.
    EXPECT_EQ(context.m_Managers[ManagerContext::kPlayerSettings], nullptr);
    EXPECT_EQ(context.m_Managers[ManagerContext::kScene], nullptr);
    // Run-time IDs made from now on stay clear of the file IDs of early objects.
    Object* later = Object::Produce(ClassID::GameObject, 0, nullptr, kCreateObjectDefault);
    EXPECT_LE(later->GetInstanceID(), -10000);
}

TEST_F(SaveAndLoadHelperTest, StartUpReportsAManagerThatIsMissingOrOfTheWrongClass)
{
    struct Case
    {
        int32_t localID;
        int32_t storedClassID;
        bool preload;
        const char* expected;
    };
    // The first two cases put an asset and then another manager class where the build settings
    // belong, so being a manager is not enough. The third puts a tag manager in the time manager's
    // place and goes through the full load instead of the preload.
    const Case cases[] = {
        {ManagerContext::kBuildSettings + 1, FileTestClassID::Asset, true, "Could not preload global game manager #11"},
        {ManagerContext::kBuildSettings + 1, ClassID::TimeManager, true, "Could not preload global game manager #11"},
        {ManagerContext::kTimeManager + 1, ClassID::TagManager, false, "Could not load global game manager #7\n"},
    };
    for (const Case& test : cases)
    {
        WriteDataFolder([&](DataFolderWriter& writer) { writer.Create(test.storedClassID, kMainData, test.localID); });
        const std::string result =
            test.preload ? PreloadGlobalManagers(kMainData) : PlayerLoadGlobalManagers(kMainData);
        EXPECT_EQ(result, test.expected);
        // Objects go first and the manager restarts after them, so the next case meets neither the
        // objects nor the file state of this one.
        DestroyEverything();
        RestartManager();
    }
}

TEST_F(SaveAndLoadHelperTest, TwoTagManagersMakeTheGlobalLoadFail)
{
    WriteDataFolder();
    // This one is made at run time, and the data folder holds another, so the load finds two of
    // the class.
    Object* second = Object::Produce(ClassID::TagManager, 0, nullptr, kCreateObjectDefault);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(PlayerLoadGlobalManagers(kMainData), "PlayerLoadGlobalManagers:  Too many instances of TagManager\n");
    // The slot stays empty after the failure: neither of the two is picked.
    EXPECT_EQ(GetManagerContext().m_Managers[ManagerContext::kTagManager], nullptr);
}

TEST_F(SaveAndLoadHelperTest, FirstLevelThenLevelSwitchesReplaceTheLevelManagersAndTheScene)
{
    WriteDataFolder();
    StartEngine();
    ManagerContext& context = GetManagerContext();
    // The first level is stored in mainData beside the global managers, so the same file is read a
    // second time here for its level part.
    const ReadLevel first = ReadLevelAsTheLoadingThreadDoes(kMainData, kShared, false);
    // Slots from kScene to the end of the table belong to the level, and a class ID of -1 marks a
    // slot without a registered class. The read must give one manager for each slot that remains.
    const auto registeredLevelSlots =
        std::count_if(std::begin(context.m_ManagerClassIDs) + ManagerContext::kScene,
                      std::end(context.m_ManagerClassIDs), [](int32_t classID) { return classID != -1; });
    ASSERT_EQ(first.managers.size(), static_cast<size_t>(registeredLevelSlots));
    FinishLoadMainData(first.managers);
    ASSERT_NE(context.m_Managers[ManagerContext::kBehaviourManager], nullptr);
    // The ID is kept and not the pointer, because the switch below destroys the object and only
    // the ID can still be looked up.
    const int32_t firstBehaviourManager = context.m_Managers[ManagerContext::kBehaviourManager]->GetInstanceID();
    EXPECT_NE(std::find(first.managers.begin(), first.managers.end(), firstBehaviourManager), first.managers.end());
    EXPECT_FALSE(Manager().IsStreamLoaded(kMainData));

    // Recording starts before the first switch, so the two counts at the end cover both switches.
    TestLogRecorder log;
    SwitchToLevel(kLevel);
    EXPECT_EQ(InstanceIDToObject(firstBehaviourManager), nullptr);
    for (int slot = ManagerContext::kBehaviourManager; slot < ManagerContext::kManagerCount; ++slot)
    {
        if (context.m_ManagerClassIDs[slot] == -1)
            continue;
        ASSERT_NE(context.m_Managers[slot], nullptr) << slot;
        // A positive ID shows that the manager came from the level file. A default made for an
        // empty slot would have a negative one.
        EXPECT_GT(context.m_Managers[slot]->GetInstanceID(), 0) << slot;
        // Level managers are read from a file yet do not count as persistent afterwards, unlike
        // the global time manager.
        EXPECT_FALSE(context.m_Managers[slot]->IsPersistent()) << slot;
    }
    GameObject* root = FindGameObject("Root");
    GameObject* child = FindGameObject("Child");
    ASSERT_NE(root, nullptr);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->QueryComponent<Transform>()->GetParent(), root->QueryComponent<Transform>());
    FileTestComponent* component = child->QueryComponent<FileTestComponent>();
    ASSERT_NE(component, nullptr);
    // The link leads from the level file into the shared file, so it must resolve to local ID 1
    // there, and the next check sees that the target is loaded.
    EXPECT_EQ(component->m_Target.GetInstanceID(), InstanceIDOf(kShared, 1));
    EXPECT_NE(InstanceIDToObject(InstanceIDOf(kShared, 1)), nullptr);
    EXPECT_FALSE(Manager().IsStreamLoaded(kLevel));

    // The same level again: a new scene and new managers, the old ones gone.
    const int32_t oldRoot = root->GetInstanceID();
    const int32_t oldRenderSettings = context.m_Managers[ManagerContext::kRenderSettings]->GetInstanceID();
    SwitchToLevel(kLevel);
    EXPECT_EQ(InstanceIDToObject(oldRoot), nullptr);
    EXPECT_EQ(InstanceIDToObject(oldRenderSettings), nullptr);
    ASSERT_NE(FindGameObject("Root"), nullptr);
    // The file is the same, but each load gives its objects new instance IDs, so a reference to
    // the old scene cannot land on the new one.
    EXPECT_NE(FindGameObject("Root")->GetInstanceID(), oldRoot);
    EXPECT_EQ(log.CountContaining("manager == NULL"), 0u);
    EXPECT_EQ(log.CountContaining("not cleaned up"), 0u);
}

TEST_F(SaveAndLoadHelperTest, ALevelWithTwoRenderSettingsIsReportedAndStillLoads)
{
    WriteDataFolder();
    {
        // A second writer adds level1 to the folder that is already written, and its block ends
        // before the engine starts.
        DataFolderWriter writer;
        writer.AddLevelManagers("level1");
        // AddLevelManagers has already put a RenderSettings in the file, so this one is the
        // duplicate.
        writer.Create<RenderSettings>("level1");
        writer.AddGameObject("level1", "Other");
        ASSERT_TRUE(writer.Write());
    }
    StartEngine();
    TestLogRecorder log;
    SwitchToLevel("level1");
    // The duplicate is reported exactly once, and the slot still ends up with a manager.
    EXPECT_EQ(log.CountContaining("Multiple managers are loaded of type: RenderSettings"), 1u);
    EXPECT_NE(GetManagerContext().m_Managers[ManagerContext::kRenderSettings], nullptr);
    EXPECT_NE(FindGameObject("Other"), nullptr);
}

TEST_F(SaveAndLoadHelperTest, AMissingLevelFileOrALevelOutsideTheBuildLoadsAnEmptySceneWithDefaultManagers)
{
    WriteDataFolder();
    StartEngine();
    // The first path names a file that was never written. The second is what the build settings
    // answer for index 5, which the build does not have.
    for (const std::string& levelPath : {std::string("level7"), GetBuildSettings().GetLevelFileName(5)})
    {
        // Each path gets a new recorder, so messages from one cannot count against the other.
        TestLogRecorder log;
        SwitchToLevel(levelPath);
        EXPECT_EQ(log.CountContaining("manager == NULL"), 0u) << levelPath;
        for (int slot = ManagerContext::kBehaviourManager; slot < ManagerContext::kManagerCount; ++slot)
        {
            if (GetManagerContext().m_ManagerClassIDs[slot] == -1)
                continue;
            ASSERT_NE(GetManagerContext().m_Managers[slot], nullptr) << slot;
            // With no file to read from, the managers have to be defaults, which the negative IDs
            // show.
            EXPECT_LT(GetManagerContext().m_Managers[slot]->GetInstanceID(), 0) << slot;
        }
        EXPECT_EQ(FindGameObject("Root"), nullptr);
    }
}

TEST_F(SaveAndLoadHelperTest, ClosingTheSceneKeepsHideFlagFourAndPersistentAssets)
{
    WriteDataFolder();
    StartEngine();
    SwitchToLevel(kLevel);
    GameObject* kept = static_cast<GameObject*>(Object::Produce(ClassID::GameObject, 0, nullptr, kCreateObjectDefault));
    // The flag is added to the ones already set, so only bit 4 sets this object apart from an
    // ordinary one.
    kept->SetHideFlags(kept->GetHideFlags() | 4);
    // This asset has neither a file nor the flag, so closing the scene destroys it. The shared
    // asset stays because it is persistent, even though the scene that used it is gone.
    FileTestAsset* madeAtRunTime = NewFileTestObject<FileTestAsset>();
    const int32_t madeID = madeAtRunTime->GetInstanceID();
    // The IDs are taken before the scene closes, since the pointers must not be used afterwards.
    const int32_t rootID = FindGameObject("Root")->GetInstanceID();
    const int32_t usedID = InstanceIDOf(kShared, 1);

    TestLogRecorder log;
    CloseScene();
    EXPECT_EQ(InstanceIDToObject(kept->GetInstanceID()), kept);
    EXPECT_EQ(InstanceIDToObject(rootID), nullptr);
    EXPECT_EQ(FindGameObject("Child"), nullptr);
    EXPECT_EQ(InstanceIDToObject(madeID), nullptr);
    EXPECT_NE(InstanceIDToObject(usedID), nullptr);
    // Closing the scene empties the level's slots but leaves the global managers, such as the time
    // manager, in place.
    EXPECT_EQ(GetManagerContext().m_Managers[ManagerContext::kBehaviourManager], nullptr);
    EXPECT_NE(GetManagerContext().m_Managers[ManagerContext::kTimeManager], nullptr);
    EXPECT_EQ(log.CountContaining("not cleaned up"), 0u);

    // Flag 4 has to protect the object here as well: nothing refers to it, and it has no file to
    // be read from again.
    UnloadUnusedAssetsNow();
    EXPECT_EQ(InstanceIDToObject(kept->GetInstanceID()), kept);
}

TEST_F(SaveAndLoadHelperTest, UnloadKeepsWhatTheSceneAndRootsReachAndFreesTheRest)
{
    WriteDataFolder();
    StartEngine();
    SwitchToLevel(kLevel);
    // The level switch unloaded the shared assets the scene does not use.
    const int32_t usedID = InstanceIDOf(kShared, 1);
    // Local ID 2 is the texture and 3 the material that refers to it, so keeping the material must
    // keep both.
    const int32_t textureID = InstanceIDOf(kShared, 2);
    const int32_t materialID = InstanceIDOf(kShared, 3);
    EXPECT_NE(InstanceIDToObject(usedID), nullptr);
    EXPECT_EQ(InstanceIDToObject(textureID), nullptr);
    EXPECT_EQ(InstanceIDToObject(materialID), nullptr);

    // A freed persistent asset reads again from disk on the next dereference, with its ID.
    FileTestAsset* material = dynamic_cast<FileTestAsset*>(PPtrDereference(materialID));
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->m_Name, "material");
    ASSERT_NE(PPtrDereference(textureID), nullptr);
    // Held by a run-time object with hide flag 4, the material and its texture stay.
    FileTestAsset* holder = NewFileTestObject<FileTestAsset>();
    holder->SetHideFlags(4);
    // The chain to follow is holder, material, texture. Only the holder is a root, so the texture
    // survives through two references, while the unflagged asset below is reached by nothing.
    holder->m_Link = material;
    FileTestAsset* unused = NewFileTestObject<FileTestAsset>();
    const int32_t unusedID = unused->GetInstanceID();
    UnloadUnusedAssetsNow();
    EXPECT_EQ(InstanceIDToObject(materialID), material);
    EXPECT_NE(InstanceIDToObject(textureID), nullptr);
    EXPECT_EQ(InstanceIDToObject(unusedID), nullptr);

    // A texture referenced only by a destroyed material is unloaded; the scene's asset stays.
    holder->m_Link = PPtr<Object>();
    // The holder's link is cleared first, so it does not refer to a destroyed object. With the
    // material gone, nothing leads to the texture any more.
    DestroyObjectNow(material);
    UnloadUnusedAssetsNow();
    EXPECT_EQ(InstanceIDToObject(textureID), nullptr);
    EXPECT_NE(InstanceIDToObject(usedID), nullptr);
    EXPECT_NE(FindGameObject("Child"), nullptr);
    // The texture was unloaded and not destroyed, so it can still be read from its file.
    EXPECT_NE(PPtrDereference(textureID), nullptr);
}

TEST_F(SaveAndLoadHelperTest, AnAdditiveLevelAppendsItsLightmapsAndReadsNoOtherManagers)
{
    const std::vector<LightmapData> three(3);
    WriteDataFolder([&](DataFolderWriter& writer) {
        writer.AddLevelManagers("level1");
        writer.AddGameObject("level1", "Added");
        // The level managers take the file's first local IDs.
        LightmapSettings* settings = nullptr;
        // Which local ID the lightmap settings have is not fixed, so each possible manager ID is
        // tried. The cast gives null for any other class and the search goes on, ending at the
        // first match.
        for (int32_t localID = 1; settings == nullptr && localID <= ManagerContext::kManagerCount; ++localID)
            settings = dynamic_cast<LightmapSettings*>(InstanceIDToObject(writer.InstanceIDAt("level1", localID)));
        ASSERT_NE(settings, nullptr);
        settings->SetLightmaps(three);
    });
    StartEngine();
    SwitchToLevel(kLevel);
    // The current level gets two lightmaps. The added level brings three, so its indices must move
    // up by 2 and the joined list must hold 5.
    GetLightmapSettings().SetLightmaps(std::vector<LightmapData>(2));
    const int32_t renderSettings = GetManagerContext().m_Managers[ManagerContext::kRenderSettings]->GetInstanceID();

    const ReadLevel read = ReadLevelAsTheLoadingThreadDoes("level1", "", true);
    // An additive read answers only the lightmap settings as a manager. The other managers stay
    // those of the current level.
    ASSERT_EQ(read.managers.size(), 1u);
    const int32_t loadedSettings = read.managers[0];
    // The objects read in the loading thread's way are integrated before the additive finish,
    // which works on their IDs.
    Manager().IntegrateAllThreadLoadedObjects();
    // Every loaded object is offered the shift by the current level's two lightmaps.
    static std::vector<std::pair<int32_t, int32_t>> shifted;
    // The list is static so that the hook can reach it without a capture. It would keep its
    // entries if the test ran again in the same process, hence the clear.
    shifted.clear();
    GetLevelLoadHooks().shiftLightmapIndex = [](Object& object, int32_t shift) {
        shifted.emplace_back(object.GetInstanceID(), shift);
    };
    FinishLoadLevelAdditive("level1", &read.objects);
    // The hook is global, so it is taken out again before a later test can call it.
    GetLevelLoadHooks().shiftLightmapIndex = nullptr;
    ASSERT_NE(FindGameObject("Added"), nullptr);
    // The added game object has no lightmap data of its own here, yet it must be offered the shift
    // of 2 like the rest.
    EXPECT_NE(std::find(shifted.begin(), shifted.end(), std::make_pair(FindGameObject("Added")->GetInstanceID(), 2)),
              shifted.end());
    EXPECT_EQ(GetLightmapSettings().GetLightmaps().size(), 5u);
    // Once its lightmaps are appended, the loaded settings object is destroyed, so the current
    // level's settings remain the only ones.
    EXPECT_EQ(InstanceIDToObject(loadedSettings), nullptr);
    EXPECT_EQ(GetManagerContext().m_Managers[ManagerContext::kRenderSettings]->GetInstanceID(), renderSettings);
    EXPECT_NE(FindGameObject("Added"), nullptr);
    EXPECT_NE(FindGameObject("Root"), nullptr);
    EXPECT_FALSE(Manager().IsStreamLoaded("level1"));
}

TEST_F(SaveAndLoadHelperTest, QuittingDestroysEveryObjectAndEmptiesTheManagerTable)
{
    WriteDataFolder();
    StartEngine();
    SwitchToLevel(kLevel);
    // Flag 4 saves an object from closing the scene and from the unload, but it must not save it
    // from quitting.
    NewFileTestObject<FileTestAsset>()->SetHideFlags(4);
    DestroyAllObjectsOnQuit();
    EXPECT_EQ(Object::GetInstanceIDMap().GetSize(), 0u);
    // The table holds plain pointers, so each slot has to be cleared along with its manager.
    for (GameManager* manager : GetManagerContext().m_Managers)
        EXPECT_EQ(manager, nullptr);
}

TEST_F(SaveAndLoadHelperTest, UnloadDestroysUnusedFileGameObjectsUnderTheManagerLock)
{
    WriteDataFolder([](DataFolderWriter& writer) {
        // The prefab is in the shared file and no scene object refers to it, so the unload during
        // the level switch has to destroy it.
        GameObject* prefab = writer.AddGameObject(kShared, "Prefab");
        writer.AddComponent<LockProbeComponent>(*prefab);
    });
    StartEngine();
    // Arming comes after the data folder is written, when the writer's copy is gone, and before
    // the switch that reads and destroys the copy from the file.
    LockProbeComponent::Armed() = true;
    SwitchToLevel(kLevel);
    // The level switch read the whole shared file; nothing uses the prefab.
    ASSERT_TRUE(LockProbeComponent::Prober().joinable());
    // The switch is over, so the lock is free again and the prober can finish. The result was
    // stored during the destruction and does not change with this join.
    LockProbeComponent::Prober().join();
    EXPECT_EQ(FindGameObject("Prefab"), nullptr);
    EXPECT_FALSE(LockProbeComponent::ManagerLockWasFree());
}
} // namespace
