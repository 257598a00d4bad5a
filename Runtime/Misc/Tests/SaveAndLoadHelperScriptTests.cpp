// Level loading and the unused-asset unload with scripts: a level whose scene has a script
// component, an asset a script holds, and a script object asset nothing uses.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Misc/SaveAndLoadHelper.h"
#include "Runtime/Mono/ManagedWrappers.h"
#include "Runtime/Mono/Tests/MonoTestEnvironment.h"
#include "Runtime/Mono/Tests/ScriptDataFolderFixture.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Serialize/DataFolderWriter/DataFolderScriptWriter.h"
#include "Runtime/Serialize/DataFolderWriter/DataFolderWriter.h"
#include "Runtime/Serialize/FileUtilities.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr const char* kLevel = DataFolderWriter::kFirstLevel;
constexpr const char* kShared = DataFolderWriter::kFirstSharedAssets;
constexpr const char* kProbeAssembly = "VorixBridgeProbes.dll";

// Local IDs in the shared-assets file.
enum SharedAsset : int32_t
{
    // The scripts get their IDs from the order of the AddScript calls in WriteFiles, while the two
    // texts are created at IDs 3 and 4 explicitly. The script object then lands on 5, so changing
    // the order there breaks these values.
    kLifecycleScript = 1,
    kAssetScript = 2,
    kHeldText = 3,
    kFreeText = 4,
    kScriptObject = 5,
};

// Invokes a static method of UnloadProbes by name. The parameter count is part of the lookup: a
// null argument finds the method that takes none, which then ignores the one-element array. A
// managed exception fails the test under the method's name but lets it go on, so the tear-down can
// still finish.
void CallUnloadProbe(const char* method, MonoObject* argument)
{
    MonoClass* probes = mono_class_from_name(GetMonoTestRuntime().probeImage, "VorixTests", "UnloadProbes");
    void* arguments[] = {argument};
    MonoObject* exception = nullptr;
    mono_runtime_invoke(mono_class_get_method_from_name(probes, method, argument != nullptr ? 1 : 0), nullptr,
                        arguments, &exception);
    EXPECT_EQ(exception, nullptr) << method;
}

// Supplies the written data folder through WriteFiles and takes apart what level loading and the
// tests left in memory before the base fixture tears down.
class SaveAndLoadHelperScriptTest : public ScriptDataFolderFixture
{
protected:
    void TearDown() override
    {
        // The script's hold on the text asset ends first, before that asset is destroyed below.
        CallUnloadProbe("Release", nullptr);
        // The IDs are worked out while the persistent manager is still there to map paths. The
        // script object comes before the two scripts, so it is destroyed ahead of the script it
        // refers to.
        std::vector<int32_t> loaded;
        for (int32_t localID : {kHeldText, kFreeText, kScriptObject, kLifecycleScript, kAssetScript})
            loaded.push_back(InstanceIDOf(kShared, localID));
        CloseScene();
        // Some of these have no object by now, such as the free text after the unload test, so
        // DestroyObjectNow is handed null for them.
        for (int32_t instanceID : loaded)
            DestroyObjectNow(InstanceIDToObject(instanceID));
        // The managers the level loading made for slots the fixture leaves empty.
        for (int slot : m_SlotsEmptyAtStart)
            DestroyObjectNow(GetManagerFromContext(slot));
        ScriptDataFolderFixture::TearDown();
    }

    void WriteFiles() override
    {
        // Noted before anything is written: writing makes managers of its own.
        for (int slot = 0; slot < ManagerContext::kManagerCount; ++slot)
        {
            // Only slots that are empty now are noted, so the tear-down leaves the managers that
            // the fixture made itself to the base class.
            if (GetManagerFromContext(slot) == nullptr)
                m_SlotsEmptyAtStart.push_back(slot);
        }
        DataFolderWriter writer;
        DataFolderScriptWriter scripts(writer);
        MonoScript* lifecycle = scripts.AddScript(kShared, "LifecycleProbe", "VorixTests", kProbeAssembly);
        MonoScript* asset = scripts.AddScript(kShared, "MissingAsset", "VorixTests", kProbeAssembly);
        writer.Create<TextAsset>(kShared, kHeldText)->SetScript("held", false);
        writer.Create<TextAsset>(kShared, kFreeText)->SetScript("free", false);
        // The next free local ID of the file: kScriptObject.
        ASSERT_NE(scripts.AddScriptObject(kShared, *asset), nullptr);
        // ReadLevel counts on the level managers having the local IDs from 1 upward without a gap.
        writer.AddLevelManagers(kLevel);
        GameObject* root = writer.AddGameObject(kLevel, "Scripted");
        ASSERT_NE(scripts.AddScriptComponent(*root, *lifecycle), nullptr);
        ASSERT_TRUE(writer.Write());
    }

    // The level's objects read as the loading thread reads them; answers its managers, which
    // the writer put at the file's first local IDs.
    std::vector<int32_t> ReadLevel()
    {
        // objects[i] belongs to local ID i + 1. The loop below stops at the first class that is
        // not a level manager: with managers at local IDs 1 to 3 and a game object at 4, it
        // answers objects[0] to objects[2].
        std::vector<int32_t> objects;
        m_Manager->LoadFileObjectsThreaded(kLevel, nullptr, objects, true);
        std::vector<int32_t> managers;
        for (size_t i = 0;
             i < objects.size() && Object::IsDerivedFromClassID(m_Manager->GetClassIDAtPath(kLevel, int32_t(i) + 1),
                                                                ClassID::LevelGameManager);
             ++i)
            managers.push_back(objects[i]);
        return managers;
    }

    int32_t InstanceIDOf(const std::string& pathName, int32_t localID)
    {
        return m_Manager->GetInstanceIDFromPathAndFileID(pathName, localID);
    }

    std::vector<int> m_SlotsEmptyAtStart;
};

TEST_F(SaveAndLoadHelperScriptTest, ALevelWithAScriptComponentLoadsAndRunsIt)
{
    const std::vector<int32_t> managers = ReadLevel();
    ASSERT_FALSE(managers.empty());
    // The fixture's scene closes between the read and the finish. The log check below watches that
    // no second BehaviourManager meets the loaded one.
    CloseScene();
    TestLogRecorder log(TestLogRecorder::kMainThreadOnly);
    FinishLoadLevel(kLevel, managers);
    EXPECT_FALSE(log.HasMessage("Multiple managers are loaded of type: BehaviourManager"));
    Transform* found = FindGameObjectByPath("Scripted");
    ASSERT_NE(found, nullptr);
    MonoBehaviour* behaviour = found->GetGameObject().QueryComponent<MonoBehaviour>();
    ASSERT_NE(behaviour, nullptr);
    EXPECT_EQ(behaviour->GetScriptInstanceID(), InstanceIDOf(kShared, kLifecycleScript));
    EXPECT_NE(behaviour->GetInstance(), nullptr);
    // The journal is looked at after a whole frame, so the test accepts an Awake from the load as
    // well as one from the frame.
    Frame();
    EXPECT_NE(TakeJournal().find("Awake"), std::string::npos);
}

TEST_F(SaveAndLoadHelperScriptTest, AnAssetAScriptHoldsStaysAndAnUnusedScriptObjectCanLoadAgain)
{
    // PPtrDereference reads an object from its file when it is not in memory, while
    // InstanceIDToObject only looks at what is loaded. The test uses the first to bring assets in
    // and the second to see whether they are still there.
    Object* held = PPtrDereference(InstanceIDOf(kShared, kHeldText));
    ASSERT_NE(held, nullptr);
    // The script holds the managed wrapper and not the native object, so the unload has to find
    // the asset through that wrapper.
    CallUnloadProbe("Hold", GetOrCreateManagedWrapper(held));
    ASSERT_NE(PPtrDereference(InstanceIDOf(kShared, kFreeText)), nullptr);
    const int32_t scriptObjectID = InstanceIDOf(kShared, kScriptObject);
    // Its class is missing, so it has no managed instance that could hold it.
    ASSERT_NE(dynamic_cast<MonoBehaviour*>(PPtrDereference(scriptObjectID)), nullptr);

    UnloadUnusedAssetsNow();
    EXPECT_EQ(InstanceIDToObject(InstanceIDOf(kShared, kHeldText)), held);
    // The wrapper the script holds still points straight at its object.
    ASSERT_NE(held->GetManagedObject(), nullptr);
    // The same native address as before shows that the asset was kept, not freed and read again.
    EXPECT_EQ(GetManagedCachedPtr(held->GetManagedObject()), held);
    EXPECT_EQ(InstanceIDToObject(InstanceIDOf(kShared, kFreeText)), nullptr);
    EXPECT_EQ(InstanceIDToObject(scriptObjectID), nullptr);
    // Unloaded, not destroyed: the script object reads again from its file.
    MonoBehaviour* again = dynamic_cast<MonoBehaviour*>(PPtrDereference(scriptObjectID));
    ASSERT_NE(again, nullptr);
    // The reference to its script comes back with the second read as well.
    EXPECT_EQ(again->GetScriptInstanceID(), InstanceIDOf(kShared, kAssetScript));
}
} // namespace

TEST_F(SaveAndLoadHelperScriptTest, ALevelSwitchKeepsWhatAScriptMarkedAndTellsTheScriptsTheLevel)
{
    // Keeper is marked by its script and Gone is not, so the pair shows that the mark decides what
    // survives the switch.
    GameObject* keeper = MakeGameObject("Keeper");
    MonoBehaviour* script = AddScript(*keeper, "LevelKeeperProbe");
    CallOnScript(*script, "Keep");
    const int32_t keeperID = keeper->GetInstanceID();
    const int32_t goneID = MakeGameObject("Gone")->GetInstanceID();
    // The answer is dropped on purpose: what the scripts journaled during set-up must not mix with
    // the lines of the level switch.
    TakeJournal();

    const std::vector<int32_t> managers = ReadLevel();
    // The index 1 passed here is the number that both GetLoadedLevelIndex and the script's journal
    // line must show.
    PlayerLoadLevel(1, kLevel, managers);

    EXPECT_EQ(InstanceIDToObject(keeperID), keeper);
    EXPECT_TRUE(keeper->IsActive());
    EXPECT_EQ(InstanceIDToObject(goneID), nullptr);
    EXPECT_NE(FindGameObjectByPath("Scripted"), nullptr);
    EXPECT_EQ(GetLoadedLevelIndex(), 1);
    EXPECT_NE(TakeJournal().find("OnLevelWasLoaded 1 Keeper"), std::string::npos);
    // Clears the level state that the switch set, after the last check that reads it.
    ResetPlayerLevelState();
}
