// The player benchmarks' harness: start-up, recording, timing and the process's main.
#include "bench/PlayerBench.h"

#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "Platform/AudioKit/System.h"
#include "Platform/Host/HostDevice.h"
#include "PlatformDependent/iPhonePlayer/FramePacer.h"
#include "PlatformDependent/iPhonePlayer/PlayerFront.h"
#include "PlatformDependent/iPhonePlayer/PluginLayerConnection.h"
#include "Runtime/BaseClasses/StaticRegistrations.h"
#include "Runtime/Input/RealTimeClock.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Misc/Tests/ScratchConfigFolder.h"
#include "Runtime/Mono/ManagedModules.h"
#include "bench/BenchmarkRatio.h"

namespace
{
double Now(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// Runs the frames, finishing the GL work of each before reading the process time; afterFrame
// reads what the frame left behind, outside the timed part.
template <class Frame, class AfterFrame>
PlayerBenchTimes TimeFrames(int frames, const Frame& frame, const AfterFrame& afterFrame)
{
    PlayerBenchTimes times;
    for (int i = 0; i < frames; ++i)
    {
        const double thread = Now(CLOCK_THREAD_CPUTIME_ID);
        const double process = Now(CLOCK_PROCESS_CPUTIME_ID);
        frame();
        times.thread += Now(CLOCK_THREAD_CPUTIME_ID) - thread;
        glFinish();
        times.process += Now(CLOCK_PROCESS_CPUTIME_ID) - process;
        afterFrame(times);
    }
    return times;
}

// The loop's record of the frame just run (nanosecond ticks), which it clears when the next
// frame starts.
PlayerStepTimes LastFrameSteps()
{
    const PlayerFrameStats& stats = GetPlayerFrameStats();
    const auto seconds = [](uint64_t ticks) { return static_cast<double>(ticks) * 1e-9; };
    PlayerStepTimes steps;
    steps.scripts = seconds(stats.behaviourTime + stats.fixedBehaviourTime);
    steps.physics = seconds(stats.physicsStepTime);
    steps.animation = seconds(stats.animationTime);
    steps.delayedCalls = seconds(stats.delayedCallTime);
    steps.skinning = seconds(stats.skinningTime);
    return steps;
}

void AddTimes(PlayerBenchTimes& total, const PlayerBenchTimes& times)
{
    total.thread += times.thread;
    total.process += times.process;
    total.steps += times.steps;
}

std::unique_ptr<PlayerBench>& PlayerBenchSlot()
{
    static std::unique_ptr<PlayerBench> player;
    return player;
}
} // namespace

bool PlayerBench::Start(const std::string& bundle, int warmUpFrames)
{
    SetPlayerWindowSettings(PlayerWindowSettings{false, kWidth, kHeight});
    InstallPlayerHooks();
    AudioKit::SetDefaultOutput(AudioKit::kOutputNoSound);
    SetRealTimeClock(&m_Clock);
    m_Controller.SetFrameClock(&m_Clock);
    // A screen wider than tall is a device held on its side, as the player starts it.
    GetHostDevice().orientation = HostDevice::kLandscapeLeft;
    m_Controller.StartVorix(bundle);
    m_Controller.RegisterAccelerometer();
    SetRawGLFrameRecorder(&m_Raw);
    for (int i = 0; i < warmUpFrames; ++i)
        m_Controller.Repaint();
    return GetPlayerSurface() != nullptr;
}

bool PlayerBench::Record()
{
    m_Raw.BeginCapture();
    for (int i = 0; i < 3 && !m_Raw.HasFrame(); ++i)
        m_Controller.Repaint();
    if (!m_Raw.HasFrame())
        return false;
    glFinish();
    return true;
}

int PlayerBench::CountReplayDifferences()
{
    // The capture ends at the present that starts the next frame, which is then drawn in full:
    // the engine's pixels are the ones read back at that present, not the screen's afterwards.
    m_Raw.KeepEndPixels(kWidth, kHeight);
    const bool recorded = Record();
    m_Raw.KeepEndPixels(0, 0);
    if (!recorded)
        return -1;
    const std::vector<uint8_t> engine = m_Raw.GetEndPixels();
    std::vector<uint8_t> replayed(engine.size());
    m_Raw.Replay();
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, replayed.data());
    m_Raw.RestoreEndState();
    int differences = 0;
    for (size_t i = 0; i < engine.size(); i += 4)
        differences += std::memcmp(&engine[i], &replayed[i], 4) != 0 ? 1 : 0;
    return differences;
}

PlayerBenchTimes PlayerBench::RunEngine(int frames)
{
    return TimeFrames(
        frames, [this] { m_Controller.Repaint(); }, [](PlayerBenchTimes& times) { times.steps += LastFrameSteps(); });
}

PlayerBenchTimes PlayerBench::RunRaw(int frames)
{
    const PlayerBenchTimes times = TimeFrames(
        frames, [this] { m_Raw.Replay(); }, [](PlayerBenchTimes&) {});
    m_Raw.RestoreEndState();
    return times;
}

void WarmUpPlayerAgainstReplay(PlayerBench& player, int rounds, int framesPerRound, PlayerBenchResult& result)
{
    for (int round = 0; round < rounds; ++round)
    {
        result.recorded = player.Record() && result.recorded;
        player.RunRaw(framesPerRound);
        player.RunEngine(framesPerRound);
    }
}

double MeasurePlayerRound(PlayerBench& player, int framesPerRound, PlayerBenchResult& result)
{
    result.recorded = player.Record() && result.recorded;
    PlayerBenchTimes engine;
    PlayerBenchTimes raw;
    if (result.threadRatios.size() % 2 == 0)
    {
        raw = player.RunRaw(framesPerRound);
        engine = player.RunEngine(framesPerRound);
    }
    else
    {
        engine = player.RunEngine(framesPerRound);
        raw = player.RunRaw(framesPerRound);
    }
    result.threadRatios.push_back(engine.thread / raw.thread);
    result.processRatios.push_back(engine.process / raw.process);
    AddTimes(result.engine, engine);
    AddTimes(result.raw, raw);
    result.frames += framesPerRound;
    return engine.thread / framesPerRound;
}

bool SkipUnlessDrewTheReplaysWork(benchmark::State& state, const PlayerBenchResult& result)
{
    // The engine's own work only adds to its side; well below the replay, the frames differ.
    constexpr double kLeastProcessRatio = 0.8;
    if (SummarizeRatios(result.processRatios).median >= kLeastProcessRatio)
        return true;
    char message[96];
    std::snprintf(message, sizeof message,
                  "the engine's frames drew less than their replay (process CPU ratio below %.1f)", kLeastProcessRatio);
    state.SkipWithError(message);
    return false;
}

void PrintPlayerSteps(const std::string& label, const PlayerBenchResult& result)
{
    if (result.frames == 0)
        return;
    const double us = 1e6 / result.frames;
    const PlayerStepTimes& steps = result.engine.steps;
    std::printf("%s, engine main thread per frame: scripts %.0f us, physics %.0f, animation %.0f, delayed calls %.0f, "
                "skinning %.0f; rendering, present, input and mouse messages, loading, particles and audio %.0f "
                "(the replay's whole frame: %.0f)\n",
                label.c_str(), steps.scripts * us, steps.physics * us, steps.animation * us, steps.delayedCalls * us,
                steps.skinning * us, (result.engine.thread - steps.Sum()) * us, result.raw.thread * us);
}

PlayerBench& GetPlayerBench()
{
    return *PlayerBenchSlot();
}

int RunPlayerBenchmarks(int argc, char** argv, int warmUpFrames, void (*report)())
{
    // Preferences go to a scratch folder, not the user's.
    ScratchConfigFolder config;
    config.Make();
    // The driver compiles its shaders in this process instead of reading them from its cache on
    // disk, whose entries do not follow the rasteriser's debug switches: a cache left by runs
    // with texturing switched off drew the engine's frames untextured.
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
    RunStaticRegistrations();
    const std::vector<PInvokeSymbol> pluginSymbols = ConnectPluginLayer();
    RegisterManagedModules(pluginSymbols);
    PlayerBenchSlot() = std::make_unique<PlayerBench>();
    if (!GetPlayerBench().Start(VORIX_BENCH_BUNDLE, warmUpFrames))
    {
        std::fprintf(stderr, "the player did not start on %s\n", VORIX_BENCH_BUNDLE);
        return 1;
    }
    const int status = RunBenchmarksAndPrintRatios(argc, argv);
    if (report != nullptr)
        report();
    SetRawGLFrameRecorder(nullptr);
    // The process ends here without the player's shutdown, as a terminated application does.
    std::fflush(stdout);
    config.Remove();
    std::_Exit(status);
}
