// The player's levels, facts, level loading and log callback as scripts see them through
// Application.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Host/HostDevice.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/GfxDevice/CaptureScreenshot.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/WorldPlaying.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Misc/SaveAndLoadHelper.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/ManagedWrappers.h"
#include "Runtime/Mono/Tests/MonoTestEnvironment.h"
#include "Runtime/Mono/Tests/ScriptDataFolderFixture.h"
#include "Runtime/Mono/Tests/ScriptSceneFixture.h"
#include "Runtime/Serialize/DataFolderWriter/DataFolderWriter.h"
#include "Runtime/Serialize/FileUtilities.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Threads/Thread.h"

namespace
{
// The level file that WriteFiles fills: its managers and the "Reef" object go into this one file,
// so loading level 0 brings in both.
constexpr const char* kMainData = DataFolderWriter::kMainData;

// Runs a static probe with at most one argument. A null argument selects the overload without
// parameters, so this helper cannot pass a managed null. Objects go in as they are and value types
// by address, as mono_runtime_invoke takes them: a MonoString* directly, an int32_t as &priority.
std::string Call(const char* method, void* argument = nullptr)
{
    void* arguments[] = {argument};
    return CallProbeClassString("ApplicationProbes", method, argument != nullptr ? arguments : nullptr,
                                argument != nullptr ? 1 : 0);
}

// The engine-only members of Application, called as the engine's own code would.
MonoObject* CallApplication(const char* method, void* argument)
{
    // Looked up in the engine image, not the probe image, by method name and a parameter count of
    // one.
    MonoClass* application = mono_class_from_name(GetMonoTestRuntime().engineImage, "VorixEngine", "Application");
    void* arguments[] = {argument};
    MonoObject* exception = nullptr;
    // With the exception slot given, a managed exception comes back as an object instead of
    // passing through native code. The check below only records the failure, so callers still get
    // the result and test it themselves when they need it.
    MonoObject* result =
        mono_runtime_invoke(mono_class_get_method_from_name(application, method, 1), nullptr, arguments, &exception);
    EXPECT_EQ(exception, nullptr) << method;
    return result;
}

// Produces the build settings of a build with one level and no scene path: level 0 is
// "mainData" and its name is empty.
void InstallOneLevelBuildSettings()
{
    auto* settings =
        static_cast<BuildSettings*>(Object::Produce(ClassID::BuildSettings, 0, nullptr, kCreateObjectDefault));
    settings->PostLoadAwake(kAwakeDefault);
    // The slot's former value is not kept, so the slot has to be empty before and the caller has
    // to get rid of the settings: the level check destroys them at its end, the level load fixture
    // through its list of slots that were empty at the start.
    GetManagerContext().m_Managers[ManagerContext::kBuildSettings] = settings;
}

// Level lookups by name ask the persistent manager for streamed levels, as the player's has.
class ApplicationScriptTest : public ScriptSceneFixture
{
protected:
    void SetUp() override
    {
        ScriptSceneFixture::SetUp();
        m_Persistent = std::make_unique<PathNamePersistentManager>(2);
    }

    void TearDown() override
    {
        // A fresh preload manager for the next test; its loading thread must not outlive it.
        DestroyPreloadManager();
        // Only after the preload manager and its loading thread are gone, so that no load can
        // still be reading through this manager.
        m_Persistent.reset();
        ScriptSceneFixture::TearDown();
    }

    std::unique_ptr<PathNamePersistentManager> m_Persistent;
};
} // namespace

TEST_F(ApplicationScriptTest, FactsAreThePlayersConstants)
{
    // The first fact depends on how the tests are run, so it is taken from the native state
    // instead of being fixed in the expected text.
    const std::string playing = IsWorldPlaying() ? "True" : "False";
    EXPECT_EQ(Call("Facts"), playing + " False True False 8 3.1.0f2 False [] 0");
    MonoString* version = CreateManagedString("3.1.0f2");
    MonoObject* numeric = CallApplication("GetNumericVorixVersion", version);
    // Stops the test here, because unboxing a null result would crash. The boxed number is then
    // compared with what the native parser makes of the same text, so both sides have to agree.
    ASSERT_NE(numeric, nullptr);
    EXPECT_EQ(*static_cast<int32_t*>(mono_object_unbox(numeric)), ParseVersionNumber("3.1.0f2"));
}

TEST_F(ApplicationScriptTest, LevelChecksRefuseIndicesOutsideTheBuild)
{
    // No build settings: no levels, and the loaded level has no name.
    EXPECT_EQ(Call("Levels"), "0 False False 0 0 1 0 [] False");
    // With one level in place only the first figure moves, from 0 to 1; the other eight values
    // stay as they were without build settings.
    InstallOneLevelBuildSettings();
    EXPECT_EQ(Call("Levels"), "1 False False 0 0 1 0 [] False");
    EXPECT_EQ(Call("FirstLevel"), "True 1 True False");
    DestroyObjectNow(GetManagerFromContext(ManagerContext::kBuildSettings));
}

TEST_F(ApplicationScriptTest, LoadingAnUnknownLevelLogsBothLinesAndReturnsNull)
{
    TestLogRecorder log(TestLogRecorder::kMainThreadOnly);
    MonoString* name = CreateManagedString("No such level");
    EXPECT_EQ(Call("StartLoad", name), "null");
    EXPECT_TRUE(log.HasMessage("Level 'No such level' (-1) couldn't be loaded because it has not been added to the "
                               "build settings.\nTo add a level to the build settings use the menu File->Build "
                               "Settings..."));
    EXPECT_TRUE(log.HasMessage("Level No such level couldn't be loaded because it has not been added to the build "
                               "settings.\nTo add a level to the build settings use the menu File->Build Settings..."));
    // The refused load leaves nothing queued, so there is no operation to wait for or to clean up.
    EXPECT_FALSE(GetPreloadManager().IsLoading());
}

TEST_F(ApplicationScriptTest, PriorityAndFrameRateReadBackWhatWasSet)
{
    // Both values outlive the test, so they are saved here and put back at the end. The checks
    // between are EXPECTs, which do not return early, so the restoring lines are reached after a
    // failed check too.
    const int savedPriority = GetPreloadManager().GetPriority();
    const int32_t savedFrameRate = GetTargetFrameRate();
    int32_t priority = 4;
    EXPECT_EQ(Call("Priority", &priority), "4");
    // Read back natively as well, so that a script property which merely remembered its own value
    // would not pass.
    EXPECT_EQ(GetPreloadManager().GetPriority(), 4);
    int32_t frameRate = 30;
    EXPECT_EQ(Call("TargetFrameRate", &frameRate), "30");
    GetPreloadManager().SetThreadPriority(savedPriority);
    SetTargetFrameRate(savedFrameRate);
}

TEST_F(ApplicationScriptTest, ExternalCallsAreLoggedWithTheirScriptText)
{
    struct Case
    {
        const char* script;
        const char* logged;
    };
    // A semicolon is added only where a text lacks one: "swim()" gains it, "swim();" does not get
    // a second, and the empty text stays empty.
    const Case cases[] = {
        {"swim()", "External Call: swim();"},
        {"swim();", "External Call: swim();"},
        {"", "External Call: "},
    };
    for (const Case& c : cases)
    {
        // A new recorder for each case, so the comparison with a one-element list also shows that
        // the call logs exactly one line.
        TestLogRecorder log(TestLogRecorder::kMainThreadOnly);
        Call("ExternalEval", CreateManagedString(c.script));
        EXPECT_EQ(log.GetMessages(), std::vector<std::string>{c.logged}) << c.script;
    }
    TestLogRecorder log(TestLogRecorder::kMainThreadOnly);
    Call("ExternalCall");
    // Strings are put in quotes with inner quotes escaped by a backslash, numbers are written
    // plain and a null as null. The finished call ends in a semicolon like the evaluated texts
    // above.
    EXPECT_TRUE(log.HasMessage("External Call: swim(\"say \\\"hi\\\"\",\"q\",\"\\\"\",1.5,0.25,7,null);"))
        << (log.GetMessages().empty() ? "" : log.GetMessages().back());
}

TEST_F(ApplicationScriptTest, TheLogCallbackGetsEachLineWithItsTypeUntilItIsRemoved)
{
    // Lines logged by the callback itself are dropped; after removal nothing arrives.
    EXPECT_EQ(Call("LogCallback"), "Log:first|Warning:second|");
    TestLogRecorder log(TestLogRecorder::kMainThreadOnly);
    LogString("plain line");
    EXPECT_TRUE(log.HasMessage("plain line"));
}

TEST_F(ApplicationScriptTest, CommitSuicideLogsAFatalErrorOnlyForModeOne)
{
    // Mode 1 comes first: the error is only logged and the process goes on, or the loop would not
    // reach 3 and -1, which must log no such line.
    for (int32_t mode : {1, 3, -1})
    {
        TestLogRecorder log(TestLogRecorder::kMainThreadOnly);
        CallApplication("CommitSuicide", &mode);
        EXPECT_EQ(log.HasMessage("Intentionally caused fatal error"), mode == 1) << mode;
    }
}

TEST_F(ApplicationScriptTest, QuitScreenshotURLAndTheSystemFactsReachTheirServices)
{
    // The Documents folder of this test, not the user's.
    const std::string dataHome = ::testing::TempDir() + "vorix-application-data";
    setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
    ManagerContext& context = GetManagerContext();
    // A fresh input manager stands in the slot while the quit flag is tried out, so the flag never
    // reaches the manager the other tests use.
    GameManager* savedInput = context.m_Managers[ManagerContext::kInputManager];
    auto* input = static_cast<InputManager*>(Object::Produce(ClassID::InputManager, 0, nullptr, kCreateObjectDefault));
    context.m_Managers[ManagerContext::kInputManager] = input;
    MonoBoolean quit = 1;
    Call("Quit", &quit);
    // Quitting only raises a flag on the input manager, and passing 0 lowers it again; the test
    // process itself keeps running.
    EXPECT_TRUE(input->GetShouldQuit());
    quit = 0;
    Call("Quit", &quit);
    EXPECT_FALSE(input->GetShouldQuit());
    // The slot gets its old manager back before the temporary one is destroyed, so it never points
    // at a dead object.
    context.m_Managers[ManagerContext::kInputManager] = savedInput;
    DestroyObjectNow(input);

    // Without player settings nothing runs in the background and the web texts are empty.
    EXPECT_EQ(Call("Services", CreateManagedStringFromCString("tank.png")), "False True [] [] [] 40");
    EXPECT_EQ(GetHostDevice().lastOpenedURL, "http://example.invalid/tank");
    // The request is stored as a full path: "tank.png" becomes the Documents folder followed by
    // "/tank.png". Nothing is captured until CaptureScreenshotIfRequested runs below.
    EXPECT_EQ(GetPendingScreenshotPath(), GetDocumentsDirectory() + "/tank.png");

    // A name that leaves the Documents folder is refused and the earlier request stays.
    for (const char* name : {"../escape.png", "/tmp/escape.png", "shots/../../escape.png"})
    {
        // The names cover a step up at the front, an absolute path, and a path that climbs out
        // later: "shots/../../escape.png" goes down one folder and up two.
        TestLogRecorder log(TestLogRecorder::kMainThreadOnly);
        Call("Services", CreateManagedStringFromCString(name));
        EXPECT_TRUE(log.HasMessage(std::string("Screenshot file name '") + name +
                                   "' must be a relative path inside the Documents folder"))
            << name;
        EXPECT_EQ(GetPendingScreenshotPath(), GetDocumentsDirectory() + "/tank.png") << name;
    }
    // Without a device the request is dropped with the capture error.
    TestLogRecorder log(TestLogRecorder::kMainThreadOnly);
    CaptureScreenshotIfRequested();
    EXPECT_TRUE(log.HasMessage("Failed to capture screen shot"));
    EXPECT_TRUE(GetPendingScreenshotPath().empty());
    unsetenv("XDG_DATA_HOME");
}

TEST_F(ApplicationScriptTest, DontDestroyOnLoadMarksTheObjectToSurvive)
{
    // The set of kept objects is shared by the whole process, so it is emptied before the check
    // and again after it.
    ResetPlayerLevelState();
    GameObject* keeper = MakeGameObject("Keeper");
    Call("Keep", GetOrCreateManagedWrapper(keeper));
    EXPECT_EQ(GetPlayerLevelState().keptObjects.count(keeper->GetInstanceID()), 1u);
    ResetPlayerLevelState();
}

namespace
{
// Writes a data folder with one level and loads it for real. The build settings are installed
// after the base set-up, so their slot still counts as empty when WriteFiles notes the slots, and
// the tear-down destroys them with the managers the load made.
class ApplicationLevelLoadTest : public ScriptDataFolderFixture
{
protected:
    void SetUp() override
    {
        ScriptDataFolderFixture::SetUp();
        ResetPlayerLevelState();
        InstallOneLevelBuildSettings();
    }

    void TearDown() override
    {
        // First, while the preload manager that served the load still exists.
        Call("ForgetLoad");
        DestroyPreloadManager();
        CloseScene();
        // The managers the level load made for slots the fixture leaves empty, and the
        // build settings.
        for (int slot : m_SlotsEmptyAtStart)
            DestroyObjectNow(GetManagerFromContext(slot));
        ResetPlayerLevelState();
        ScriptDataFolderFixture::TearDown();
    }

    void WriteFiles() override
    {
        // Noted before anything is written: writing makes managers of its own.
        for (int slot = 0; slot < ManagerContext::kManagerCount; ++slot)
        {
            if (GetManagerFromContext(slot) == nullptr)
                m_SlotsEmptyAtStart.push_back(slot);
        }
        DataFolderWriter writer;
        writer.AddLevelManagers(kMainData);
        writer.AddGameObject(kMainData, "Reef");
        // A failed ASSERT returns from WriteFiles only; the set-up that called it carries on.
        ASSERT_TRUE(writer.Write());
    }

    // Slots without a manager before this test. Only what has appeared in these is destroyed in
    // TearDown; managers in the other slots belong to the fixture.
    std::vector<int> m_SlotsEmptyAtStart;
};
} // namespace

TEST_F(ApplicationLevelLoadTest, ALevelOfTheBuildLoadsThroughThePreloadManager)
{
    GameObject* old = MakeGameObject("Old");
    // The ID is kept because the load destroys the object: the pointer would dangle, while the ID
    // can still be looked up.
    const int32_t oldID = old->GetInstanceID();
    // The build's only level has no scene path, so its name is empty.
    EXPECT_EQ(Call("StartLoad", CreateManagedString("")), "queued");
    EXPECT_TRUE(GetPreloadManager().IsLoading());
    // Update moves the load forward on this thread and the sleep gives the loading thread time.
    // The limit of 2000 steps of 2 ms, at least 4 seconds of waiting, ends a load that hangs.
    for (int step = 0; step < 2000 && Call("LoadState") != "True 1 False"; ++step)
    {
        GetPreloadManager().Update();
        Thread::Sleep(0.002);
    }
    // The loop also ends when the steps run out, so the state is checked once more before the
    // scene is looked at.
    ASSERT_EQ(Call("LoadState"), "True 1 False");
    EXPECT_EQ(GetLoadedLevelIndex(), 0);
    // Both halves of a level change: the object from the file is there and the one made before the
    // load is gone.
    EXPECT_NE(FindGameObjectByPath("Reef"), nullptr);
    EXPECT_EQ(InstanceIDToObject(oldID), nullptr);
}
