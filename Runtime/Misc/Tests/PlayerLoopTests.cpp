// The player loop's fixed step order, its recursion guard, the first frame that presents
// nothing and the per-frame state that every frame starts afresh.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GlobalGameManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Tests/TestLogRecorder.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/Tests/TestDevice.h"
#include "Runtime/Input/FixedStepClock.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Input/WorldPlaying.h"
#include "Runtime/Misc/PlayerClassRegistration.h"
#include "Runtime/Misc/PlayerHooks.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Misc/SaveAndLoadHelper.h"
#include "Runtime/Misc/Tests/EngineTestStartup.h"
#include "Runtime/Utilities/TempBlockAllocator.h"

namespace
{
// Drives PlayerLoop with a clock that the tests advance by hand, and checks what a frame calls,
// counts and presents. Recording hooks and recording managers append names to one shared list,
// which a test clears, fills by running a frame and compares with the expected calls. The fixture
// fills six manager slots with their default classes and five with recorders, then runs two
// warm-up frames so that the clocks stand at known values. Tests that need other behaviour replace
// single hooks after SetUp.
std::vector<std::string>& Calls()
{
    // The list outlives each test, which is why SetUp and the tests clear it before they count
    // anything.
    static std::vector<std::string> calls;
    return calls;
}

void Record(const std::string& call)
{
    Calls().push_back(call);
}

// A manager that records every per-frame hook called on it, with the slot it stands in.
class LoopRecordingManager : public GlobalGameManager
{
    // The ID 198 must match the one SetUp passes to CreateDefaultManager, which is how the
    // recorders are made.
    VORIX_OBJECT_CLASS_WITH_ID(LoopRecordingManager, GlobalGameManager, 198, false)

public:
    LoopRecordingManager(BaseAllocator* allocator, ObjectCreationMode mode) : GlobalGameManager(allocator, mode) {}

    void PostUpdateStep() override { Record(m_Slot + ":PostUpdate"); }
    void PreFixedUpdateStep() override { Record(m_Slot + ":PreFixedUpdate"); }
    void RenderStep() override { Record(m_Slot + ":Render"); }
    void FixedUpdateStep() override { Record(m_Slot + ":FixedUpdate"); }
    void PostFixedUpdateStep() override { Record(m_Slot + ":PostFixedUpdate"); }
    void ZeroTimeStep() override { Record(m_Slot + ":ZeroTime"); }
    void NetworkStep() override { Record(m_Slot + ":Network"); }

    // Set by the fixture after creation, so a hook called before that would record an empty slot
    // name.
    std::string m_Slot;
};

void RegisterLoopTestClasses()
{
    RegisterAllClasses();
    RegisterPlayerClasses();
    // Without this registration SetUp could not create the recorder from its class ID alone.
    RegisterClassCallbacksOf<LoopRecordingManager>();
}

// The engine's and the player's classes and one headless screen with its device for the whole run.
void OpenPlayerLoopTestDevice()
{
    ASSERT_NE(OpenTestDevice(64, 48), nullptr);
}

::testing::Environment* const kEnvironment =
    AddEngineTestEnvironment(&RegisterLoopTestClasses, &OpenPlayerLoopTestDevice, &CloseTestDevice);

// Every subsystem entry records its name.
void InstallRecordingHooks()
{
    PlayerHooks& hooks = GetPlayerHooks();
    // Clearing first leaves the hooks not listed here, such as getTextFieldInput and
    // resetInputState, empty unless a test sets them.
    hooks.Clear();
    hooks.processInput = [] { Record("ProcessInput"); };
    hooks.clearInputFrameState = [] { Record("ClearInputFrameState"); };
    hooks.sendQueuedGUIEvents = [] { Record("GUIEvents"); };
    hooks.repaintGUI = [] { Record("GUIRepaint"); };
    hooks.audioFixedUpdate = [] { Record("AudioFixedUpdate"); };
    hooks.audioUpdate = [] { Record("AudioUpdate"); };
    hooks.animationUpdate = [] { Record("Animation"); };
    hooks.updateSceneNodes = [](int16_t) { Record("SceneNodes"); };
    hooks.garbageCollectRenderBuffers = [] { Record("RenderBuffers"); };
    hooks.purgeOldTextMeshCaches = [] { Record("TextMeshCaches"); };
    hooks.updateAllParticleSystems = [] { Record("Particles"); };
    hooks.updateDirtyRenderers = [] { Record("DirtyRenderers"); };
    hooks.skinAllVisibleMeshes = [] { Record("Skinning"); };
    hooks.renderOffscreenCameras = [] { Record("OffscreenCameras"); };
    hooks.renderCameras = [] { Record("Cameras"); };
    hooks.clearIntermediateRenderers = [] { Record("IntermediateRenderers"); };
    hooks.captureScreenshotIfRequested = [] { Record("Screenshot"); };
    hooks.deliverScriptMessages = [] { Record("ScriptMessages"); };
}

// 1/32 is 0.03125 and exact in binary, so multiples such as 3 * kFixedStep carry no rounding error
// that could shift a step count.
constexpr float kFixedStep = 1.0F / 32.0F;

class PlayerLoopTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetRealTimeClock(&m_Clock);
        SetWorldPlaying(true);
        ManagerContext& context = GetManagerContext();
        // TearDown destroys the managers but leaves the table as it is, so the slots are emptied
        // before new ones go in.
        for (GameManager*& manager : context.m_Managers)
            manager = nullptr;
        for (int slot : {ManagerContext::kTimeManager, ManagerContext::kDelayedCallManager,
                         ManagerContext::kBehaviourManager, ManagerContext::kFixedBehaviourManager,
                         ManagerContext::kLateBehaviourManager, ManagerContext::kUpdateManager})
            context.m_Managers[slot] = CreateDefaultManager(context.m_ManagerClassIDs[slot]);
        // The audio and animation slots get no manager hooks from the loop: nothing may be called there.
        for (int slot :
             {ManagerContext::kAudioManager, ManagerContext::kAnimationManager, ManagerContext::kPhysicsManager,
              ManagerContext::kNetworkManager, ManagerContext::kMasterServerInterface})
        {
            // The cast is unchecked and holds only because 198 is the recorder's class ID.
            auto* manager = static_cast<LoopRecordingManager*>(CreateDefaultManager(198));
            // The slot number becomes the prefix of the recorded calls: the 10, 15 and 16 in the
            // expected lists are such slot numbers.
            manager->m_Slot = std::to_string(slot);
            context.m_Managers[slot] = manager;
        }
        GetTimeManager().SetFixedDeltaTime(kFixedStep);
        GetTimeManager().RestartClocks();
        InstallRecordingHooks();
        // The first frame after the reset and the one of the default step; afterwards the
        // fixed clock stands at 0 and the frame clock at 0.02.
        PlayerLoop(false, true);
        PlayerLoop(false, true);
        // The warm-up frames were recorded too, so their calls are dropped here.
        Calls().clear();
    }

    void TearDown() override
    {
        GetPlayerHooks().Clear();
        ManagerContext& context = GetManagerContext();
        for (GameManager*& manager : context.m_Managers)
        {
            if (manager != nullptr)
                DestroyObjectNow(manager);
        }
        // The clock is a member of the fixture, so the global pointer to it must be gone before
        // the fixture is destroyed.
        SetRealTimeClock(nullptr);
    }

    void RunFrameAfter(double seconds)
    {
        // The clock moves before the loop runs, so this frame is the one that sees the added time.
        m_Clock.AdvanceBy(seconds);
        PlayerLoop(false, true);
    }

    FixedStepClock m_Clock;
};

struct StepOrderCase
{
    const char* name;
    double advance;
    float timeScale;
    bool playing;
    // The calls expected from the fixed steps, including the single PreFixedUpdate ahead of them.
    std::vector<std::string> fixedPart;
};

// Builds the expected call list from the case's settings. With the world not playing it is
// SceneNodes, RenderBuffers, TextMeshCaches, GUIEvents, AudioUpdate and Particles, followed by the
// nine closing entries from DirtyRenderers to ClearInputFrameState.
std::vector<std::string> ExpectedFrame(const StepOrderCase& c)
{
    std::vector<std::string> calls = {"SceneNodes", "RenderBuffers", "TextMeshCaches"};
    if (c.playing)
        calls.push_back("ProcessInput");
    if (c.timeScale == 0.0F)
        calls.push_back("10:ZeroTime");
    calls.insert(calls.end(), c.fixedPart.begin(), c.fixedPart.end());
    // Depends only on the world playing, so it is expected even in a frame without a fixed step.
    if (c.playing)
        calls.push_back("10:PostFixedUpdate");
    calls.push_back("GUIEvents");
    // This Animation entry is the per-frame one. A frame with one fixed step therefore lists
    // Animation twice, once in fixedPart and once here.
    if (c.playing)
        calls.insert(calls.end(), {"Animation", "10:PostUpdate", "15:Network", "16:Network"});
    calls.insert(calls.end(), {"AudioUpdate", "Particles"});
    if (c.playing)
        calls.push_back("10:Render");
    calls.insert(calls.end(), {"DirtyRenderers", "Skinning", "ScriptMessages", "OffscreenCameras", "Cameras",
                               "GUIRepaint", "IntermediateRenderers", "Screenshot", "ClearInputFrameState"});
    return calls;
}

const std::vector<std::string> kOneFixedStep = {"10:PreFixedUpdate", "AudioFixedUpdate", "Animation", "10:FixedUpdate"};
// PreFixedUpdate comes once per frame, while the other three calls repeat for each step: 1 + 3 * 3
// = 10 entries.
const std::vector<std::string> kThreeFixedSteps = {
    "10:PreFixedUpdate", "AudioFixedUpdate", "Animation",        "10:FixedUpdate", "AudioFixedUpdate",
    "Animation",         "10:FixedUpdate",   "AudioFixedUpdate", "Animation",      "10:FixedUpdate"};

TEST_F(PlayerLoopTest, RunsEveryStepInItsFixedOrder)
{
    // The cases share one running clock, so their order matters. The frame clock starts at 0.02
    // and goes to 0.03, short of the step at 0.03125. Next it reaches 0.06125, which passes one
    // step, and then 0.155, which passes those at 0.0625, 0.09375 and 0.125. Time scale 0 holds it
    // there, and the last case reaches 0.24875 for three more.
    const StepOrderCase cases[] = {
        {"no fixed step", 0.01, 1.0F, true, {}},
        {"one fixed step", kFixedStep, 1.0F, true, kOneFixedStep},
        {"three fixed steps", 3 * kFixedStep, 1.0F, true, kThreeFixedSteps},
        {"time scale 0", 3 * kFixedStep, 0.0F, true, {}},
        {"world not playing", 3 * kFixedStep, 1.0F, false, {}},
    };
    // The last case still counts 3 steps although its fixedPart is empty: with the world not
    // playing, the fixed clock advances but none of the step's hooks are called.
    int32_t expectedSteps[] = {0, 1, 3, 0, 3};
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        SCOPED_TRACE(cases[i].name);
        GetTimeManager().SetTimeScale(cases[i].timeScale);
        SetWorldPlaying(cases[i].playing);
        Calls().clear();
        RunFrameAfter(cases[i].advance);
        EXPECT_EQ(Calls(), ExpectedFrame(cases[i]));
        EXPECT_EQ(GetPlayerFrameStats().fixedStepCount, expectedSteps[i]);
    }
}

TEST_F(PlayerLoopTest, RefusesARecursiveCallWithAnError)
{
    TestLogRecorder log(TestLogRecorder::kMainThreadOnly);
    GetPlayerHooks().processInput = [] {
        // This hook replaces the recording one, so it has to record its own name for the count
        // below.
        Record("ProcessInput");
        EXPECT_TRUE(PlayerLoop(false, true));
    };
    RunFrameAfter(0.01);
    EXPECT_EQ(log.Errors(), std::vector<std::string>{"PlayerLoop called recursively!"});
    // The nested call ran nothing: the frame's steps appear once.
    EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "ProcessInput"), 1);
    // SceneNodes comes before ProcessInput in a frame, so a nested frame that really ran would
    // have recorded it a second time.
    EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "SceneNodes"), 1);
    // The guard is released again: the next frame runs.
    Calls().clear();
    RunFrameAfter(0.01);
    EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "Cameras"), 1);
}

TEST_F(PlayerLoopTest, TheFirstFramePresentsNothingAndEachLaterFrameShowsThePreviousOne)
{
    HostSurface& surface = GetGfxDevice().GetSurface();
    // The warm-up frames in SetUp have already used up the first frame, so that state is brought
    // back.
    ResetPlayerLoopFirstFrame();
    // The device lives for the whole test run, so only the difference from this count means
    // anything.
    const int before = surface.GetPresentedFrameCount();
    RunFrameAfter(0.01);
    EXPECT_EQ(surface.GetPresentedFrameCount(), before);
    RunFrameAfter(0.01);
    EXPECT_EQ(surface.GetPresentedFrameCount(), before + 1);
    RunFrameAfter(0.01);
    EXPECT_EQ(surface.GetPresentedFrameCount(), before + 2);
}

// Spins on a steady clock until the time is up. It can take longer but not less, so tests may rely
// on it as a lower bound only.
void BusyFor(std::chrono::microseconds duration)
{
    const auto end = std::chrono::steady_clock::now() + duration;
    while (std::chrono::steady_clock::now() < end)
    {
    }
}

TEST_F(PlayerLoopTest, StartsEveryFrameWithFreshFrameState)
{
    GetPlayerHooks().animationUpdate = [] { BusyFor(std::chrono::microseconds(2000)); };
    GetPlayerHooks().audioUpdate = [] {
        // A busy frame: its scratch memory spills into extra blocks.
        TempBlockAllocator& scratch = GetTempBlockAllocator();
        // Two requests of a full default block each cannot share one block. The count of 1 checked
        // after the frame shows that the frame itself gave the extra memory back.
        scratch.Allocate(scratch.GetDefaultBlockSize(), 16);
        scratch.Allocate(scratch.GetDefaultBlockSize(), 16);
    };
    const int32_t fontFrame = GetFontGlyphCacheFrame();
    RunFrameAfter(3 * kFixedStep);
    EXPECT_EQ(GetPlayerFrameStats().fixedStepCount, 3);
    // Animation runs once in each of the three fixed steps and once for the frame. Four calls of
    // 2000 microseconds make at least 8,000,000 nanoseconds.
    EXPECT_GE(GetPlayerFrameStats().animationTime, 2000000u * 4);
    EXPECT_EQ(GetTempBlockAllocator().GetBlockCount(), 1u);
    EXPECT_EQ(GetFontGlyphCacheFrame(), fontFrame + 1);

    GetPlayerHooks().animationUpdate = nullptr;
    RunFrameAfter(0.01);
    EXPECT_EQ(GetPlayerFrameStats().fixedStepCount, 0);
    // Less than a single busy call, which shows that the previous frame's total was not carried
    // over.
    EXPECT_LT(GetPlayerFrameStats().animationTime, 2000000u);
    // Unlike the statistics, this counter is not reset but grows by one per frame.
    EXPECT_EQ(GetFontGlyphCacheFrame(), fontFrame + 2);
}

bool& TextFieldHasKeyboard()
{
    // Static storage lets the hook lambdas share the flag without captures. It keeps its value
    // between tests, so the test sets it first.
    static bool has = false;
    return has;
}

TEST_F(PlayerLoopTest, ResetsInputOnlyInTheFrameATextFieldTookTheKeyboard)
{
    TextFieldHasKeyboard() = false;
    GetPlayerHooks().getTextFieldInput = [] { return TextFieldHasKeyboard(); };
    GetPlayerHooks().resetInputState = [] { Record("ResetInputState"); };
    // A script's OnGUI gives the field the keyboard during the frame.
    GetPlayerHooks().sendQueuedGUIEvents = [] { TextFieldHasKeyboard() = true; };
    // The flag is false when the frame begins and true after the GUI events, and that change
    // triggers the one reset. In the second frame it is true from the start, so nothing changes
    // and no reset follows.
    RunFrameAfter(0.01);
    EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "ResetInputState"), 1);
    Calls().clear();
    RunFrameAfter(0.01);
    EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "ResetInputState"), 0);
}
} // namespace
