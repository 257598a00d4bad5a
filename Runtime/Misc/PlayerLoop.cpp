// The player loop: every subsystem's per-frame step in its fixed order. Managers are
// reached by their index and skipped when missing; other subsystems through the player hooks.
#include "Runtime/Misc/PlayerLoop.h"

#include <cmath>

#include "Platform/Host/URLConnection.h"
#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/FixedBehaviourManager.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/LateBehaviourManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/UpdateManager.h"
#include "Runtime/Export/WWW.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Input/WorldPlaying.h"
#include "Runtime/Misc/PlayerHooks.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Misc/ScreenManager.h"
#include "Runtime/Misc/VorixWebStream.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/TempBlockAllocator.h"

namespace
{
// Delayed-call passes of the frame (the pass masks of the delayed-call manager).
constexpr int32_t kStartupFrameCalls = 4;
// Run once in each fixed step while the world plays, so possibly several times or not at all in a
// frame.
constexpr int32_t kFixedFrameCalls = 1;
// Run twice a frame: after the behaviours and again after the late behaviours.
constexpr int32_t kDynamicFrameCalls = 2;
// Run inside RenderFrame, after the GUI is drawn.
constexpr int32_t kEndOfFrameCalls = 32;
// Below this the time scale counts as zero and physics gets its zero-time pass.
constexpr float kZeroTimeScale = 1e-6F;

// The loop's state between calls. The statistics live here so that they can still be read after a
// frame, until the next one presents.
struct PlayerLoopState
{
    bool inLoop = false;
    bool firstFrame = true;
    PlayerFrameStats stats;
};

PlayerLoopState& LoopState()
{
    static PlayerLoopState state;
    return state;
}

// Adds the ticks of its lifetime to the field.
class TimedStep
{
public:
    // Keeps a reference to the field, which must outlive the timer. The ticks are added, not
    // assigned, so two scopes of 30 and 50 ticks on one field leave 80.
    explicit TimedStep(uint64_t& field) : m_Field(field), m_Start(GfxDeviceStats::GetTicks()) {}
    ~TimedStep() { m_Field += static_cast<uint64_t>(GfxDeviceStats::GetTicks() - m_Start); }
    TimedStep(const TimedStep&) = delete;
    TimedStep& operator=(const TimedStep&) = delete;

private:
    uint64_t& m_Field;
    int64_t m_Start;
};

void RunDelayedCalls(int32_t mask)
{
    if (GameManager* manager = LookupGameManager(ManagerContext::kDelayedCallManager))
        static_cast<DelayedCallManager*>(manager)->Update(mask);
}

// The end-of-frame pass does not go through here; its time falls into renderTime, whose timer is
// running around it.
void TimedDelayedCalls(int32_t mask)
{
    TimedStep timed(LoopState().stats.delayedCallTime);
    RunDelayedCalls(mask);
}

// The behaviour managers are level managers: a frame before the first level has none.
template <class Manager> void RunBehaviourPass(int index)
{
    if (GameManager* manager = LookupGameManager(index))
        static_cast<Manager*>(manager)->Update();
}

GameManager* Physics()
{
    return LookupGameManager(ManagerContext::kPhysicsManager);
}

TimeManager* Time()
{
    return static_cast<TimeManager*>(LookupGameManager(ManagerContext::kTimeManager));
}

// The device is fetched only after IsGfxDevice has confirmed that there is one, so the order of
// the tests matters.
bool IsRenderingUsable(bool performRendering)
{
    return performRendering && IsGfxDevice() && GetGfxDevice().IsValidState();
}

bool HasTextFieldInput()
{
    return GetPlayerHooks().getTextFieldInput();
}

// Shows what the previous frame drew and starts the new frame's statistics.
void PresentPreviousFrame(bool batchMode)
{
    PlayerLoopState& state = LoopState();
    // On a first frame there is no earlier picture to show. In batch mode nothing is presented,
    // but the device statistics are still reset.
    if (!state.firstFrame && IsGfxDevice())
    {
        if (!batchMode)
            GetGfxDevice().PresentFrame();
        GetGfxDevice().GetFrameStats().ResetFrame();
    }
    if (!state.firstFrame)
        ResetPlayerFrameStats();
    state.firstFrame = false;
}

// Time, finished downloads and background loads, scene and render-buffer upkeep.
void UpdateTimeAndLoading()
{
    TimeManager* time = Time();
    // Time advances first, so the downloads, loads and later steps of this frame already see the
    // new frame's time.
    if (time != nullptr)
        time->Update();
    // Finished asynchronous operations: downloads deliver what arrived, the download releases
    // that finalizers handed to the main thread are made, web streams decompressed on their
    // thread are handed over, and the preload manager integrates what the loading thread read
    // (and makes the operation releases of finalizers).
    URLConnection::PumpAll();
    WWW::ProcessPendingReleases();
    UpdateAllWebStreams();
    if (PreloadManager* preload = GetPreloadManagerIfExists())
        preload->Update();

    const PlayerHooks& hooks = GetPlayerHooks();
    if (time != nullptr)
    {
        // Only the low 16 bits are passed, as a signed value: counter 40000 arrives as -25536 and
        // 65537 as 1. The stamp can therefore be compared for equality but not for order.
        hooks.updateSceneNodes(static_cast<int16_t>(time->GetSceneFrameCounter() & 0xFFFF));
        time->IncrementSceneFrameCounter();
    }
    hooks.garbageCollectRenderBuffers();
    hooks.purgeOldTextMeshCaches();
}

void RunFixedSteps(bool playing)
{
    PlayerLoopState& state = LoopState();
    const PlayerHooks& hooks = GetPlayerHooks();
    TimeManager* time = Time();
    int32_t step = 0;
    // The time manager decides how many steps are due. With three due, the physics manager gets
    // one PreFixedUpdateStep and three FixedUpdateStep calls; with none due, or no time manager,
    // the body never runs and the count is 0.
    while (time != nullptr && time->StepFixedTime())
    {
        // When the world is not playing, the due steps are still consumed and counted, so they do
        // not pile up for the moment play begins.
        if (playing)
        {
            GameManager* physics = Physics();
            if (step == 0 && physics != nullptr)
                physics->PreFixedUpdateStep();
            // Behaviours and animation run before the physics step, so what they change is there
            // for the simulation of the same step; the delayed calls follow it.
            hooks.audioFixedUpdate();
            {
                TimedStep timed(state.stats.fixedBehaviourTime);
                RunBehaviourPass<FixedBehaviourManager>(ManagerContext::kFixedBehaviourManager);
            }
            {
                TimedStep timed(state.stats.animationTime);
                hooks.animationUpdate();
            }
            {
                TimedStep timed(state.stats.physicsStepTime);
                if (physics != nullptr)
                    physics->FixedUpdateStep();
            }
            TimedDelayedCalls(kFixedFrameCalls);
        }
        ++step;
    }
    state.stats.fixedStepCount = step;
}

void RunFrameUpdates(bool playing)
{
    PlayerLoopState& state = LoopState();
    const PlayerHooks& hooks = GetPlayerHooks();
    {
        TimedStep timed(state.stats.behaviourTime);
        // The behaviour passes and delayed calls run even when the world is not playing;
        // animation, physics and network do not.
        RunBehaviourPass<BehaviourManager>(ManagerContext::kBehaviourManager);
    }
    TimedDelayedCalls(kDynamicFrameCalls);
    if (playing)
    {
        {
            // Adds to the same field as the animation updates of the fixed steps, so animationTime
            // is the sum of both.
            TimedStep timed(state.stats.animationTime);
            hooks.animationUpdate();
        }
        if (GameManager* physics = Physics())
            physics->PostUpdateStep();
        if (GameManager* network = LookupGameManager(ManagerContext::kNetworkManager))
            network->NetworkStep();
        if (GameManager* masterServer = LookupGameManager(ManagerContext::kMasterServerInterface))
            masterServer->NetworkStep();
    }
    {
        // Added to the time of the first behaviour pass; the late behaviours have no field of
        // their own.
        TimedStep timed(state.stats.behaviourTime);
        RunBehaviourPass<LateBehaviourManager>(ManagerContext::kLateBehaviourManager);
    }
    TimedDelayedCalls(kDynamicFrameCalls);
}

void UpdateRenderers(bool playing, bool rendering)
{
    const PlayerHooks& hooks = GetPlayerHooks();
    hooks.audioUpdate();
    hooks.updateAllParticleSystems();
    // Physics comes before the dirty renderers are updated, so whatever it changes on them is
    // included in this frame.
    if (playing && rendering)
    {
        if (GameManager* physics = Physics())
            physics->RenderStep();
    }
    hooks.updateDirtyRenderers();
    // Skinning serves only the picture and is skipped without one, while audio, particles and
    // dirty renderers are updated regardless.
    if (rendering)
    {
        TimedStep timed(LoopState().stats.skinningTime);
        hooks.skinAllVisibleMeshes();
    }
}

void RenderFrame()
{
    const PlayerHooks& hooks = GetPlayerHooks();
    TimedStep timed(LoopState().stats.renderTime);
    // Offscreen cameras go first, so the cameras after them can use what they drew.
    hooks.renderOffscreenCameras();
    hooks.renderCameras();
    hooks.repaintGUI();
    RunEndOfFrameDelayedCalls();
    // Last, because the cameras above may still draw these renderers.
    hooks.clearIntermediateRenderers();
}

void EndFrame(bool hadTextFieldInput)
{
    const PlayerHooks& hooks = GetPlayerHooks();
    // Taken before the device ends the frame, and after the cameras and GUI have drawn.
    hooks.captureScreenshotIfRequested();
    if (IsGfxDevice())
        GetGfxDevice().EndFrame();
    GetScreenManager().Update();
    // Cleared only now, so every step of the frame sees the same per-frame input.
    hooks.clearInputFrameState();
    ++GetFontGlyphCacheFrame();
    // Keys typed into a text field that took the keyboard this frame must not drive the game.
    if (!hadTextFieldInput && HasTextFieldInput())
        hooks.resetInputState();
    GetTempBlockAllocator().Reset(false);
}
} // namespace

// Runs one frame and returns true in every case, including a refused nested call.
bool PlayerLoop(bool batchMode, bool performRendering)
{
    PlayerLoopState& state = LoopState();
    // A nested call leaves the flag set, since the outer frame is still running and clears it at
    // its own end.
    if (state.inLoop)
    {
        LogMessage("PlayerLoop called recursively!", 0, "Runtime/Misc/Player", __LINE__, kLogEngineError, 0, 0);
        return true;
    }
    state.inLoop = true;
    const PlayerHooks& hooks = GetPlayerHooks();

    if (!batchMode)
        UpdateCursorInWindow();
    PresentPreviousFrame(batchMode);
    if (IsGfxDevice())
        GetGfxDevice().BeginFrame();
    // Both values are read once and hold for the whole frame; a change made by a script takes
    // effect in the next one.
    const bool playing = IsWorldPlaying();
    const bool rendering = IsRenderingUsable(performRendering);

    UpdateTimeAndLoading();
    if (playing)
        hooks.processInput();
    TimedDelayedCalls(kStartupFrameCalls);

    TimeManager* time = Time();
    GameManager* physics = Physics();
    // A scale of 0 or 0.0000001 gets the pass, while -0.5 does not, because the absolute value is
    // compared. It does not depend on whether the world plays.
    if (time != nullptr && std::fabs(time->GetTimeScale()) < kZeroTimeScale && physics != nullptr)
        physics->ZeroTimeStep();
    RunFixedSteps(playing);
    // Looked up again instead of reusing the earlier pointer, since scripts have run in the fixed
    // steps. It is called once a frame, even when no step was due.
    if (playing && (physics = Physics()) != nullptr)
        physics->PostFixedUpdateStep();

    // Read before the GUI events and updates, so EndFrame can tell a text field that took the
    // keyboard in this frame (false, then true) from one that already had it.
    const bool hadTextFieldInput = HasTextFieldInput();
    hooks.sendQueuedGUIEvents();
    RunFrameUpdates(playing);
    UpdateRenderers(playing, rendering);
    hooks.deliverScriptMessages();
    RunBehaviourPass<UpdateManager>(ManagerContext::kUpdateManager);
    // A frame in batch mode or without a usable device thus makes no end-of-frame delayed calls
    // either.
    if (!batchMode && rendering)
        RenderFrame();
    EndFrame(hadTextFieldInput);

    state.inLoop = false;
    return true;
}

const PlayerFrameStats& GetPlayerFrameStats()
{
    return LoopState().stats;
}

void ResetPlayerFrameStats()
{
    LoopState().stats = PlayerFrameStats();
}

void UpdateCursorInWindow()
{
    ScreenManager& screen = GetScreenManager();
    if (const auto* input = static_cast<const InputManager*>(LookupGameManager(ManagerContext::kInputManager)))
    {
        const Vector2f& mouse = input->GetMousePosition();
        // Both edges count as inside: at a width of 800, x = 0 and x = 800 are in the window and
        // 800.5 is not. Without an input manager the flag keeps its last value.
        screen.SetCursorInWindow(mouse.x >= 0.0F && mouse.x <= static_cast<float>(screen.GetWidth()) &&
                                 mouse.y >= 0.0F && mouse.y <= static_cast<float>(screen.GetHeight()));
    }
    screen.ApplyShowCursor();
}

void RunEndOfFrameDelayedCalls()
{
    RunDelayedCalls(kEndOfFrameCalls);
}

// Returned by reference so that EndFrame can advance it, once per completed frame.
int32_t& GetFontGlyphCacheFrame()
{
    static int32_t frame = 0;
    return frame;
}

// The next frame then presents nothing and resets neither the device's nor the player's
// statistics.
void ResetPlayerLoopFirstFrame()
{
    LoopState().firstFrame = true;
}
