// The preload manager's queue and loading thread, level loads from a written data folder,
// preload lists, asset-bundle asset loads and the unloading of asset bundles.
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Misc/AssetBundle.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Misc/PreloadData.h"
#include "Runtime/Misc/PreloadLevelOperation.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Misc/SaveAndLoadHelper.h"
#include "Runtime/Misc/Tests/LevelDataFolderTest.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <iterator>
#include <string>
#include <vector>

namespace
{
// An operation that records its name when the loading thread performs it; a gated one waits
// in Perform until the test opens the gate.
class RecordingOperation : public PreloadManagerOperation
{
public:
    // The name list is held by reference, so the test's vector has to outlive the operation.
    // Perform appends to it on the loading thread, and the tests read it back only after
    // WaitForAllOperations or Stop has returned.
    RecordingOperation(std::string name, std::vector<std::string>& performed, bool mustComplete = false)
        : m_Name(std::move(name)), m_Performed(performed), m_MustComplete(mustComplete)
    {
    }

    void Perform() override
    {
        // Set before the gate loop, because StartGatedOperation spins on this flag and hands the
        // operation to the test only once it is true. Set after the loop, neither side could go
        // on: the test opens the gate only after that function returns.
        m_Started = true;
        // Polls about once a millisecond and so keeps the loading thread busy with this one
        // operation. Whatever the test queues in the meantime stays queued behind it.
        while (m_Gated.load())
            Thread::Sleep(0.001);
        if (m_SleepSeconds > 0.0)
            Thread::Sleep(m_SleepSeconds);
        // The name goes in before progress and the done flag are set, so an operation that reports
        // done has already left its entry in the list.
        m_Performed.push_back(m_Name);
        SetProgress(1.0F);
        SetDone(true);
    }
    // A fixed answer chosen at construction. When it is true, Update waits for the queued work
    // instead of returning at once.
    bool MustCompleteNextFrame() override { return m_MustComplete; }

    // Written by the test's thread and read by the loading thread while Perform runs, hence
    // atomic. It must be closed before the operation is queued, or Perform could run straight
    // through.
    std::atomic<bool> m_Gated{false};
    // The opposite direction: the loading thread writes it and the test's thread polls it.
    std::atomic<bool> m_Started{false};
    // A plain double, so it has to be set before AddToQueue makes the operation visible to the
    // loading thread.
    double m_SleepSeconds = 0.0;

private:
    std::string m_Name;
    std::vector<std::string>& m_Performed;
    bool m_MustComplete;
};

// What the coroutine callback and its clean-up saw.
struct WaitRecord
{
    int callbacks = 0;
    int cleanups = 0;
    Object* behaviour = nullptr;
    // Stays -1 if the callback does not run or no step counter was given.
    int callbackStep = -1;
    // Optional pointer to the test's own frame counter, which must live as long as a callback can
    // still come.
    int* step = nullptr;
};

// The user data is the WaitRecord whose address the test gave to SetCoroutineCallback. The step is
// copied at the moment of the call, which lets a test compare it with the step of the level
// switch.
void RecordCallback(Object* behaviour, void* userData)
{
    WaitRecord& record = *static_cast<WaitRecord*>(userData);
    ++record.callbacks;
    record.behaviour = behaviour;
    if (record.step != nullptr)
        record.callbackStep = *record.step;
}

// Counted apart from the callback, so a test can tell a waiter that was resumed (one callback, one
// clean-up) from one that was dropped (no callback, one clean-up).
void RecordCleanup(void* userData)
{
    ++static_cast<WaitRecord*>(userData)->cleanups;
}

// The level switch the tests install in place of the player's.
struct LevelSwitchRecord
{
    int calls = 0;
    // Starts at -2 rather than -1, since -1 is itself passed as a level index by the load without
    // a level further down.
    int levelIndex = -2;
    std::string levelPath;
    std::vector<int32_t> managers;
    // Both starting values are the opposite of what the progress test expects (0.9 and false), so
    // its checks pass only if the switch really wrote them.
    float progressDuringSwitch = -1.0F;
    bool doneDuringSwitch = true;
    int step = -1;
    // The test fills in this pointer and the step counter after queueing the load. While they are
    // null, the switch leaves the matching results at their starting values.
    AsyncOperation* operation = nullptr;
    int* currentStep = nullptr;
};

// The hook is installed as a plain function pointer and receives no user data, so the record has
// to be reachable from a free function. Being static, it outlives each test and is reset in SetUp.
LevelSwitchRecord& SwitchRecord()
{
    static LevelSwitchRecord record;
    return record;
}

// Takes the place of the player's switch but still does its work: after recording, it closes the
// old scene and finishes loading the new one. Without those two calls the tests would not find the
// level's objects and managers in place.
void RecordLevelSwitch(int levelIndex, const std::string& levelPath, const std::vector<int32_t>& managers)
{
    LevelSwitchRecord& record = SwitchRecord();
    ++record.calls;
    record.levelIndex = levelIndex;
    record.levelPath = levelPath;
    record.managers = managers;
    // Progress and the done flag are sampled from inside the switch, before the scene is closed,
    // because they change again once the operation completes.
    if (record.operation != nullptr)
    {
        record.progressDuringSwitch = record.operation->GetProgress();
        record.doneDuringSwitch = record.operation->IsDone();
    }
    if (record.currentStep != nullptr)
        record.step = *record.currentStep;
    CloseScene();
    FinishLoadLevel(levelPath, managers);
}

constexpr const char* kBundleFile = "bundle.assets";

class PreloadManagerTest : public LevelDataFolderTest
{
protected:
    void SetUp() override
    {
        LevelDataFolderTest::SetUp();
        // Clears what an earlier test left in the static record, including its pointers to that
        // test's local variables.
        SwitchRecord() = LevelSwitchRecord();
        GetLevelLoadHooks().switchLevel = &RecordLevelSwitch;
    }

    // Undoes SetUp in reverse. The preload manager goes first, while the switch hook and the data
    // folder that its operations rely on are still there.
    void TearDown() override
    {
        DestroyPreloadManager();
        GetLevelLoadHooks().switchLevel = nullptr;
        LevelDataFolderTest::TearDown();
    }

    // Starts the loading thread on the gated operation and waits until it performs it.
    static RecordingOperation* StartGatedOperation(std::vector<std::string>& performed)
    {
        // The caller receives the operation with a reference to give back through Release, and
        // must open the gate before it waits for the queue or stops the manager; otherwise that
        // wait would not end.
        auto* gate = new RecordingOperation("gate", performed);
        gate->m_Gated = true;
        GetPreloadManager().AddToQueue(gate);
        // Returning only after Perform has begun matters to the callers: operations added from now
        // on are all in the queue before the next one is picked, so the order in which they run
        // does not depend on timing.
        while (!gate->m_Started)
        {
            GetPreloadManager().UpdatePreloading();
            Thread::Sleep(0.001);
        }
        return gate;
    }

    // "bundle.assets": the bundle at local ID 1 and three assets; "assets/fish.png" preloads
    // the fish and its material, "assets/empty" has an empty slice, the main asset is the rock.
    static void AddBundle(DataFolderWriter& writer)
    {
        // The last argument of Create is the local ID in the file. The tests use these numbers to
        // find the objects again: 2 is the fish, 3 the material and 4 the rock.
        AssetBundle* bundle = writer.Create<AssetBundle>(kBundleFile, 1);
        FileTestAsset* fish = writer.Create<FileTestAsset>(kBundleFile, 2);
        FileTestAsset* material = writer.Create<FileTestAsset>(kBundleFile, 3);
        FileTestAsset* rock = writer.Create<FileTestAsset>(kBundleFile, 4);
        fish->m_Name = "fish";
        fish->m_Link = material;
        material->m_Name = "material";
        rock->m_Name = "rock";
        // The asset infos below address this table by position, not by local ID: 0 is the fish, 1
        // the material, 2 the rock.
        bundle->GetPreloadTable() = {PPtr<Object>(fish), PPtr<Object>(material), PPtr<Object>(rock)};
        // An info starts with the first table index and the number of entries. {0, 2} covers
        // entries 0 and 1, the fish and its material, and leaves out the rock.
        bundle->GetContainer().emplace("assets/fish.png", AssetBundle::AssetInfo{0, 2, PPtr<Object>(fish)});
        bundle->GetContainer().emplace("assets/empty", AssetBundle::AssetInfo{0, 0, PPtr<Object>(material)});
        // A slice that runs past the end of the table.
        bundle->GetContainer().emplace("assets/cut", AssetBundle::AssetInfo{2, 5, PPtr<Object>(rock)});
        // One entry from index 2, so loading the main asset means reading the rock alone.
        bundle->GetMainAsset() = AssetBundle::AssetInfo{2, 1, PPtr<Object>(rock)};
    }

    // Loads only the bundle object; its assets stay unread until a test asks for them. A failed
    // load is reported here and returned as null, so the callers assert on the result.
    AssetBundle* LoadBundle()
    {
        auto* bundle = dynamic_pptr_cast<AssetBundle*>(LoadFileObject(kBundleFile, 1));
        EXPECT_NE(bundle, nullptr);
        // The bundle has to know its files before it can be unloaded. The last test of this file
        // leaves this step out and has its Unload refused.
        if (bundle != nullptr)
            bundle->SetCachedFileNames({kBundleFile});
        return bundle;
    }

    // The instance IDs of the level managers in the manager table.
    static std::vector<int32_t> LevelManagersOfTable()
    {
        // Collects the IDs in slot order, skipping slots without a class (-1) and slots that are
        // still empty. The tests compare this list element by element with the managers a load
        // reports, so the order counts.
        const ManagerContext& context = GetManagerContext();
        std::vector<int32_t> managers;
        for (int slot = ManagerContext::kFirstLevelManager; slot < ManagerContext::kManagerCount; ++slot)
        {
            if (context.m_ManagerClassIDs[slot] != -1 && context.m_Managers[slot] != nullptr)
                managers.push_back(context.m_Managers[slot]->GetInstanceID());
        }
        return managers;
    }

    // With a null output list, the call is used only for its count of live objects, derived
    // classes included.
    static size_t CountLiveLevelManagers() { return Object::FindObjectsOfClassID(ClassID::LevelGameManager, nullptr); }
};

TEST(PreloadDataAndAssetBundleTypeTrees, HoldTheirFieldsUnderTheirNames)
{
    // A null type means that only the presence of the node is checked, as for the two parts of the
    // object reference.
    struct Case
    {
        int32_t classID;
        const char* path;
        const char* type;
    };
    const Case cases[] = {
        {ClassID::PreloadData, "m_Name", "string"},
        {ClassID::PreloadData, "m_Assets", "vector"},
        {ClassID::PreloadData, "m_Assets.Array", "Array"},
        {ClassID::PreloadData, "m_Assets.Array.data", "PPtr<Object>"},
        {ClassID::PreloadData, "m_Assets.Array.data.m_FileID", nullptr},
        {ClassID::PreloadData, "m_Assets.Array.data.m_PathID", nullptr},
        {ClassID::AssetBundle, "m_PreloadTable.Array.data", "PPtr<Object>"},
        {ClassID::AssetBundle, "m_Container", "map"},
        {ClassID::AssetBundle, "m_Container.Array.data", "pair"},
        {ClassID::AssetBundle, "m_Container.Array.data.first", "string"},
        {ClassID::AssetBundle, "m_Container.Array.data.second", "AssetInfo"},
        {ClassID::AssetBundle, "m_Container.Array.data.second.asset", "PPtr<Object>"},
        {ClassID::AssetBundle, "m_MainAsset", "AssetInfo"},
        {ClassID::AssetBundle, "m_MainAsset.preloadIndex", "int"},
        {ClassID::AssetBundle, "m_MainAsset.preloadSize", "int"},
    };
    for (const Case& test : cases)
    {
        // A fresh object is made for each row and destroyed at its end, so no row depends on the
        // one before.
        Object* object = Object::Produce(test.classID, 0, nullptr, kCreateObjectDefault);
        ASSERT_NE(object, nullptr);
        TypeTree tree;
        GenerateTypeTreeOfObject(*object, tree);
        // The asset bundle's layout carries version 2 and the preload data's version 1. The check
        // reads the root of the tree, before the path is looked up.
        EXPECT_EQ(tree.m_Version, test.classID == ClassID::AssetBundle ? 2 : 1);
        const TypeTree* node = TypeTree::FindByPath(tree, test.path);
        ASSERT_NE(node, nullptr) << test.path;
        if (test.type != nullptr)
        {
            EXPECT_EQ(node->m_Type, test.type) << test.path;
        }
        DestroyObjectNow(object);
    }
    // Field order after the name: the preload table, the container, the main asset.
    Object* bundle = Object::Produce(ClassID::AssetBundle, 0, nullptr, kCreateObjectDefault);
    TypeTree tree;
    GenerateTypeTreeOfObject(*bundle, tree);
    // The whole list of child names is compared, so an added, missing or moved field fails the
    // test even if every path above still resolves.
    std::vector<std::string> names;
    for (const TypeTree& child : tree.m_Children)
        names.push_back(child.m_Name);
    EXPECT_EQ(names, (std::vector<std::string>{"m_Name", "m_PreloadTable", "m_Container", "m_MainAsset"}));
    EXPECT_EQ(bundle->GetHideFlags(), 4);
    EXPECT_TRUE(bundle->SkipsReferenceScan());
    DestroyObjectNow(bundle);
}

TEST_F(PreloadManagerTest, QueuedOperationsRunByPriorityAndInQueueOrderAmongEquals)
{
    std::vector<std::string> performed;
    PreloadManager& manager = GetPreloadManager();
    // A priority set before the thread's first start is replaced by the start's.
    manager.SetThreadPriority(4);
    // The thread starts in here, and with it the priority becomes 1 in place of the 4 set above.
    RecordingOperation* gate = StartGatedOperation(performed);
    EXPECT_EQ(manager.GetPriority(), 1);
    std::vector<RecordingOperation*> queued;
    for (const char* name : {"first", "second", "third", "raised"})
    {
        queued.push_back(new RecordingOperation(name, performed));
        manager.AddToQueue(queued.back());
    }
    // Raised after the operation was queued, and it still overtakes the other three. The manager
    // therefore has to look at priorities when it picks the next operation, not when one is added.
    queued[3]->SetPriority(3);
    EXPECT_TRUE(manager.IsLoading());
    // Opened only after all four are queued and the priority is raised. Any earlier, the thread
    // could take "first" before "raised" was there to overtake it.
    gate->m_Gated = false;
    manager.WaitForAllOperations();
    EXPECT_FALSE(manager.IsLoading());
    // The gate was already running, so it comes first whatever the priorities. Then comes the
    // operation with priority 3, and the three equal ones follow in the order they were added.
    EXPECT_EQ(performed, (std::vector<std::string>{"gate", "raised", "first", "second", "third"}));

    gate->Release();
    for (RecordingOperation* operation : queued)
        operation->Release();
}

TEST_F(PreloadManagerTest, AMustCompleteOperationMakesTheFrameStepWaitForAllQueuedWork)
{
    std::vector<std::string> performed;
    PreloadManager& manager = GetPreloadManager();
    RecordingOperation* gate = StartGatedOperation(performed);
    // Without must-complete the frame step does not wait.
    manager.Update();
    EXPECT_FALSE(gate->IsDone());
    // Must come before the second Update, which waits for all the work and would hang on a closed
    // gate.
    gate->m_Gated = false;

    auto* slow = new RecordingOperation("slow", performed);
    slow->m_SleepSeconds = 0.03;
    // The urgent operation sits between two slow ones. The 30 ms sleeps make it likely that an
    // Update which returned too early would be caught with "slow" or "last" unfinished.
    auto* urgent = new RecordingOperation("urgent", performed, true);
    auto* last = new RecordingOperation("last", performed);
    last->m_SleepSeconds = 0.03;
    for (RecordingOperation* operation : {slow, urgent, last})
        manager.AddToQueue(operation);
    // A single call has to finish the operation queued after the urgent one as well: the wait
    // covers the whole queue, not just the part up to the urgent entry.
    manager.Update();
    EXPECT_TRUE(slow->IsDone());
    EXPECT_TRUE(urgent->IsDone());
    EXPECT_TRUE(last->IsDone());
    EXPECT_FALSE(manager.IsLoading());

    for (RecordingOperation* operation : {gate, slow, urgent, last})
        operation->Release();
}

TEST_F(PreloadManagerTest, ALevelLoadReportsProgressAndResumesItsWaiterAfterTheStepOfTheSwitch)
{
    WriteDataFolder();
    StartEngine();
    PreloadManager& manager = GetPreloadManager();
    int step = 0;
    // The final false lets the load spread over many steps; the first-level test passes true and
    // gets everything done in one Update.
    AsyncOperation* operation = manager.QueueLevelLoad(kLevel, kShared, 1, PreloadLevelOperation::kLoadLevel, false);
    EXPECT_EQ(operation->GetProgress(), 0.0F);
    EXPECT_FALSE(operation->IsDone());
    // Set before the first UpdatePreloading, since the switch runs from inside that call and reads
    // both pointers.
    SwitchRecord().operation = operation;
    SwitchRecord().currentStep = &step;
    // Hide flag 4 keeps the waiting behaviour's stand-in through the closing of the scene.
    Object* waiter = NewFileTestObject<FileTestAsset>();
    waiter->SetHideFlags(4);
    WaitRecord wait;
    wait.step = &step;
    operation->SetCoroutineCallback(&RecordCallback, waiter, &wait, &RecordCleanup);

    // Plays the part of the frame loop. The bound of 10000 steps with a sleep of 1 ms each ends
    // the test after roughly ten seconds or more if the waiter is not resumed, instead of hanging.
    while (wait.callbacks == 0 && step < 10000)
    {
        // Counted up before the update, so a switch and a callback within the same update would
        // record the same number and fail the comparison below.
        ++step;
        manager.UpdatePreloading();
        Thread::Sleep(0.001);
    }
    const LevelSwitchRecord& level = SwitchRecord();
    ASSERT_EQ(level.calls, 1);
    EXPECT_EQ(level.levelIndex, 1);
    EXPECT_EQ(level.levelPath, kLevel);
    // Progress stands at 0.9 while the scene is being switched and reaches 1 only when the
    // operation is complete. A progress display can thus tell "all read" from "level in place".
    EXPECT_FLOAT_EQ(level.progressDuringSwitch, 0.9F);
    EXPECT_FALSE(level.doneDuringSwitch);
    EXPECT_EQ(operation->GetProgress(), 1.0F);
    EXPECT_TRUE(operation->IsDone());
    // Never in the step of the switch: the loading thread hands the finished operation back
    // after that step, so a later step (the next one unless the thread is slow to wake up)
    // resumes the waiter.
    EXPECT_GT(wait.callbackStep, level.step);
    EXPECT_EQ(wait.behaviour, waiter);
    EXPECT_EQ(wait.cleanups, 1);

    // The level's managers were read ahead of its scene and fill the table; the scene is in place.
    auto* levelOperation = static_cast<PreloadLevelOperation*>(operation);
    const std::vector<int32_t> managers = LevelManagersOfTable();
    ASSERT_FALSE(managers.empty());
    EXPECT_EQ(level.managers, managers);
    const std::vector<int32_t>& loaded = levelOperation->GetLoadedObjects();
    // The managers must come first in the loaded list, with the scene's objects after them. The
    // strict comparison proves that something follows, and also keeps the std::equal below within
    // the list.
    ASSERT_GT(loaded.size(), managers.size());
    EXPECT_TRUE(std::equal(managers.begin(), managers.end(), loaded.begin()));
    EXPECT_NE(FindGameObject("Root"), nullptr);
    EXPECT_NE(FindGameObject("Child"), nullptr);
    EXPECT_NE(InstanceIDToObject(InstanceIDOf(kShared, 1)), nullptr);
    operation->Release();
}

TEST_F(PreloadManagerTest, TheFirstLevelLoadsWithinOneFrameStepAndFillsTheLevelManagers)
{
    WriteDataFolder();
    StartEngine();
    PreloadManager& manager = GetPreloadManager();
    AsyncOperation* operation =
        manager.QueueLevelLoad(kMainData, kShared, 0, PreloadLevelOperation::kLoadMainData, true);
    // One frame step has to be enough here, because the load was queued with true as its last
    // argument.
    manager.Update();
    EXPECT_TRUE(operation->IsDone());
    EXPECT_EQ(operation->GetProgress(), 1.0F);
    // Loading the main data fills the manager table without going through the level switch, so the
    // recording hook stays untouched.
    EXPECT_EQ(SwitchRecord().calls, 0);
    const std::vector<int32_t> managers = LevelManagersOfTable();
    ASSERT_FALSE(managers.empty());
    EXPECT_EQ(static_cast<PreloadLevelOperation*>(operation)->GetLevelManagers(), managers);
    EXPECT_NE(InstanceIDToObject(InstanceIDOf(kShared, 1)), nullptr);
    operation->Release();
}

TEST_F(PreloadManagerTest, AReplacingLoadSwitchesLevelsThroughThePlayersLevelSwitch)
{
    WriteDataFolder();
    StartEngine();
    // The engine's own switch, not the recording one.
    GetLevelLoadHooks().switchLevel = nullptr;
    // The player's level state is global. It is reset before the load so that the checks see only
    // this load's effect, and again at the end so that nothing carries over into later tests.
    ResetPlayerLevelState();
    PreloadManager& manager = GetPreloadManager();
    AsyncOperation* operation = manager.QueueLevelLoad(kLevel, kShared, 1, PreloadLevelOperation::kLoadLevel, true);
    manager.Update();
    EXPECT_TRUE(operation->IsDone());
    EXPECT_FALSE(IsLoadingLevel());
    EXPECT_EQ(GetLoadedLevelIndex(), 1);
    EXPECT_NE(FindGameObject("Root"), nullptr);
    // Confirms that the recording switch was out of the way and that the level index above was set
    // by the engine's own code.
    EXPECT_EQ(SwitchRecord().calls, 0);
    operation->Release();
    ResetPlayerLevelState();
}

TEST_F(PreloadManagerTest, AnAdditiveLoadReadsOnlyTheLightmapSettingsOfTheLevelManagers)
{
    WriteDataFolder();
    StartEngine();
    // The file's objects: its level managers (LightmapSettings last of them), then the scene.
    size_t fileManagers = 0;
    // Local IDs start at 1 and the managers come first in the file, so the count so far plus one
    // is the next ID to look at. The loop ends at the first object that is not a level manager.
    while (Object::IsDerivedFromClassID(Manager().GetClassIDAtPath(kLevel, int32_t(fileManagers) + 1),
                                        ClassID::LevelGameManager))
        ++fileManagers;
    // With a single manager in the file, reading only the LightmapSettings would look the same as
    // reading all of them, and the test would prove nothing.
    ASSERT_GT(fileManagers, 1U);
    ASSERT_EQ(Manager().GetClassIDAtPath(kLevel, int32_t(fileManagers)), ClassID::LightmapSettings);
    const size_t fileObjects = size_t(Manager().CountObjectsAtPath(kLevel));
    // Taken before the load, to show afterwards that no manager was left behind.
    const size_t liveManagersBefore = CountLiveLevelManagers();

    PreloadManager& manager = GetPreloadManager();
    AsyncOperation* operation =
        manager.QueueLevelLoad(kLevel, kShared, 1, PreloadLevelOperation::kLoadLevelAdditive, false);
    manager.WaitForAllOperations();
    EXPECT_TRUE(operation->IsDone());
    EXPECT_EQ(SwitchRecord().calls, 0);

    auto* levelOperation = static_cast<PreloadLevelOperation*>(operation);
    EXPECT_EQ(levelOperation->GetLevelManagers().size(), 1U);
    // All the scene's objects plus the one LightmapSettings. In a file of 10 objects with 3
    // managers, for example, that would be 10 - 3 + 1 = 8.
    EXPECT_EQ(levelOperation->GetLoadedObjects().size(), fileObjects - fileManagers + 1);
    // The loaded LightmapSettings was merged into the current one and destroyed.
    EXPECT_EQ(CountLiveLevelManagers(), liveManagersBefore);
    EXPECT_NE(FindGameObject("Root"), nullptr);
    operation->Release();
}

TEST_F(PreloadManagerTest, ThePreloadDataOfTheSharedAssetsIsReadFirst)
{
    constexpr const char* kPreloadShared = "sharedassets1.assets";
    constexpr const char* kPreloaded = "preloaded.assets";
    WriteDataFolder([](DataFolderWriter& writer) {
        PreloadData* preload = writer.Create<PreloadData>(kPreloadShared, 1);
        FileTestAsset* listed = writer.Create<FileTestAsset>(kPreloaded, 1);
        FileTestAsset* alsoListed = writer.Create<FileTestAsset>(kPreloaded, 2);
        // Written to the same file but left out of the list, to show that the preload reads the
        // listed objects and not the whole file.
        writer.Create<FileTestAsset>(kPreloaded, 3);
        preload->GetAssets() = {PPtr<Object>(listed), PPtr<Object>(alsoListed)};
    });
    struct Case
    {
        const char* sharedPath;
        bool preloads;
    };
    // The shared-assets file of the first level holds an ordinary asset at local ID 1.
    for (const Case& test : {Case{kShared, false}, Case{kPreloadShared, true}})
    {
        PreloadManager& manager = GetPreloadManager();
        AsyncOperation* operation =
            manager.QueueLevelLoad("", test.sharedPath, -1, PreloadLevelOperation::kLoadAssetBundle, false);
        manager.WaitForAllOperations();
        EXPECT_TRUE(operation->IsDone()) << test.sharedPath;
        EXPECT_EQ(operation->GetProgress(), 1.0F) << test.sharedPath;
        auto* levelOperation = static_cast<PreloadLevelOperation*>(operation);
        EXPECT_EQ(levelOperation->GetPreloadList().size(), test.preloads ? 2U : 0U) << test.sharedPath;
        for (int32_t localID : {1, 2})
            EXPECT_EQ(InstanceIDToObject(InstanceIDOf(kPreloaded, localID)) != nullptr, test.preloads);
        EXPECT_EQ(InstanceIDToObject(InstanceIDOf(kPreloaded, 3)), nullptr);
        operation->Release();
        // The next round gets a new manager from GetPreloadManager, with nothing left over from
        // this load.
        DestroyPreloadManager();
    }
}

TEST_F(PreloadManagerTest, AssetBundleLoadsWithNothingToReadAreDoneAtOnceAndNeverQueued)
{
    WriteDataFolder(&PreloadManagerTest::AddBundle);
    AssetBundle* bundle = LoadBundle();
    ASSERT_NE(bundle, nullptr);
    // Brings the rock into memory beforehand, so the load of the main asset finds its only preload
    // entry already there.
    LoadFileObject(kBundleFile, 4)->SetName("loaded");
    struct Case
    {
        const char* path;
        const char* why;
    };
    const Case cases[] = {
        {"assets/unknown.png", "a path the bundle lacks"},
        {"assets/empty", "an empty preload slice"},
        {"", "the main asset, already loaded"},
    };
    for (const Case& test : cases)
    {
        AsyncOperation* operation = QueueAssetBundleAssetLoad(*bundle, test.path);
        EXPECT_TRUE(operation->IsDone()) << test.why;
        EXPECT_EQ(operation->GetProgress(), 1.0F) << test.why;
        // One reference, the caller's own. A queued operation would be held by the queue too, so
        // the count also shows that it was not added.
        EXPECT_EQ(operation->GetRetainCount(), 1) << test.why;
        EXPECT_FALSE(GetPreloadManager().IsLoading()) << test.why;
        operation->Release();
    }
}

TEST_F(PreloadManagerTest, AnAssetBundleLoadReadsThePreloadSliceOfAPathInAnyLetterCase)
{
    WriteDataFolder(&PreloadManagerTest::AddBundle);
    AssetBundle* bundle = LoadBundle();
    ASSERT_NE(bundle, nullptr);
    // The lookup returns a pair of iterators, as several assets may share a path. The distance of
    // 1 shows that the differently cased path finds exactly the fish entry.
    EXPECT_EQ(std::distance(bundle->FindAssetsByPath("Assets/Fish.PNG").first,
                            bundle->FindAssetsByPath("Assets/Fish.PNG").second),
              1);
    AsyncOperation* operation = QueueAssetBundleAssetLoad(*bundle, "Assets/Fish.PNG");
    EXPECT_FALSE(operation->IsDone());
    GetPreloadManager().WaitForAllOperations();
    EXPECT_TRUE(operation->IsDone());
    EXPECT_NE(InstanceIDToObject(InstanceIDOf(kBundleFile, 2)), nullptr);
    EXPECT_NE(InstanceIDToObject(InstanceIDOf(kBundleFile, 3)), nullptr);
    // The rock is in the bundle's table but outside the slice {0, 2}, so it must stay unread. This
    // also leaves it to be loaded by the second half of the test.
    EXPECT_EQ(InstanceIDToObject(InstanceIDOf(kBundleFile, 4)), nullptr);
    operation->Release();

    // A slice past the end of the table is read as far as the table goes.
    operation = QueueAssetBundleAssetLoad(*bundle, "assets/cut");
    // The info {2, 5} asks for entries 2 to 6 of a table with three entries, so only entry 2, the
    // rock, is left.
    EXPECT_EQ(static_cast<PreloadLevelOperation*>(operation)->GetPreloadList().size(), 1U);
    GetPreloadManager().WaitForAllOperations();
    EXPECT_NE(InstanceIDToObject(InstanceIDOf(kBundleFile, 4)), nullptr);
    operation->Release();
}

TEST_F(PreloadManagerTest, StopDropsQueuedWorkWithTheCleanUpOfItsWaiterOnly)
{
    std::vector<std::string> performed;
    RecordingOperation* gate = StartGatedOperation(performed);
    auto* dropped = new RecordingOperation("dropped", performed);
    GetPreloadManager().AddToQueue(dropped);
    Object* waiter = NewFileTestObject<FileTestAsset>();
    WaitRecord gateWait;
    WaitRecord droppedWait;
    // Both waiters are attached while the gate is still closed, so neither operation can finish
    // before its callback is in place.
    gate->SetCoroutineCallback(&RecordCallback, waiter, &gateWait, &RecordCleanup);
    dropped->SetCoroutineCallback(&RecordCallback, waiter, &droppedWait, &RecordCleanup);
    gate->m_Gated = false;

    // Stop lets the running operation finish and resumes its waiter, but discards what is still
    // queued. The dropped operation's waiter gets just its clean-up, which frees its data without
    // resuming it.
    GetPreloadManager().Stop();
    EXPECT_EQ(performed, std::vector<std::string>{"gate"});
    EXPECT_EQ(gateWait.callbacks, 1);
    EXPECT_EQ(gateWait.cleanups, 1);
    EXPECT_EQ(droppedWait.callbacks, 0);
    EXPECT_EQ(droppedWait.cleanups, 1);
    EXPECT_FALSE(dropped->IsDone());
    // The queue has given up its reference, which leaves the test's own one for the Release below.
    EXPECT_EQ(dropped->GetRetainCount(), 1);
    EXPECT_FALSE(GetPreloadManager().IsLoading());
    gate->Release();
    dropped->Release();
}

TEST_F(PreloadManagerTest, AWaiterWhoseBehaviourIsGoneGetsOnlyTheCleanUp)
{
    struct Case
    {
        bool destroyBehaviour;
        bool cancel;
        int callbacks;
    };
    // The rows are a plain invoke, an invoke after the behaviour was destroyed, and a cancel. Only
    // the first may call back, yet all three must run the clean-up exactly once.
    for (const Case& test : {Case{false, false, 1}, Case{true, false, 0}, Case{false, true, 0}})
    {
        std::vector<std::string> performed;
        // Lives on the stack and is not queued, so it must not be released; the callback functions
        // are called directly, without the loading thread.
        RecordingOperation operation("unused", performed);
        Object* behaviour = NewFileTestObject<FileTestAsset>();
        WaitRecord wait;
        operation.SetCoroutineCallback(&RecordCallback, behaviour, &wait, &RecordCleanup);
        if (test.destroyBehaviour)
            DestroyObjectNow(behaviour);
        if (test.cancel)
            operation.CancelCoroutineCallback();
        else
            operation.InvokeCoroutineCallback();
        EXPECT_EQ(wait.callbacks, test.callbacks);
        EXPECT_EQ(wait.cleanups, 1);
        EXPECT_FALSE(operation.HasCoroutineCallback());
        // Once cleared, nothing more is called.
        operation.InvokeCoroutineCallback();
        EXPECT_EQ(wait.cleanups, 1);
    }
}

TEST_F(PreloadManagerTest, UnloadingABundleKeepsOrDestroysItsLoadedObjectsAndAlwaysClosesItsFile)
{
    for (bool unloadAll : {false, true})
    {
        WriteDataFolder(&PreloadManagerTest::AddBundle);
        AssetBundle* bundle = LoadBundle();
        ASSERT_NE(bundle, nullptr);
        // The IDs are saved before the unload, since the bundle, and in one of the two rounds the
        // fish, is destroyed by it and its pointer can no longer be used.
        const int32_t bundleID = bundle->GetInstanceID();
        Object* fish = LoadFileObject(kBundleFile, 2);
        ASSERT_NE(fish, nullptr);
        const int32_t fishID = fish->GetInstanceID();
        ASSERT_TRUE(Manager().IsStreamLoaded(kBundleFile));

        AssetBundle::Unload(*bundle, unloadAll);
        EXPECT_EQ(InstanceIDToObject(bundleID), nullptr) << unloadAll;
        EXPECT_FALSE(Manager().IsStreamLoaded(kBundleFile)) << unloadAll;
        // Keeping or destroying the loaded objects is the only result that depends on the flag;
        // the bundle and its open file go in both rounds.
        EXPECT_EQ(InstanceIDToObject(fishID) != nullptr, !unloadAll) << unloadAll;
        // The file's objects are forgotten: a later reference gets a new ID.
        EXPECT_NE(InstanceIDOf(kBundleFile, 2), fishID) << unloadAll;
        // Removes the surviving fish and starts the file manager afresh, so the second round can
        // write and load the same files under the same names.
        DestroyEverything();
        RestartManager();
    }
}

TEST_F(PreloadManagerTest, UnloadingABundleWithoutFilesIsRefused)
{
    WriteDataFolder(&PreloadManagerTest::AddBundle);
    // Loaded directly rather than through LoadBundle, which would give the bundle its file names
    // and make the unload succeed.
    auto* bundle = dynamic_pptr_cast<AssetBundle*>(LoadFileObject(kBundleFile, 1));
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(bundle->GetHideFlags(), 4);
    TestLogRecorder log;
    AssetBundle::Unload(*bundle, true);
    EXPECT_EQ(log.CountContaining("Resource file has already been unloaded."), 1U);
    // The refusal comes before anything is destroyed: the bundle is still registered under its ID
    // even though the call asked for all objects to go.
    EXPECT_EQ(InstanceIDToObject(bundle->GetInstanceID()), bundle);
    EXPECT_FALSE(GetPreloadManager().IsLoading());
}
} // namespace
