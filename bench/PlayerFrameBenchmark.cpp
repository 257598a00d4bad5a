// The player's frame on the shipped data folder against a plain OpenGL ES 1.1 program drawing
// the same frame. The player starts headless at 480x320 on the fixed clock, loads the built
// data (whatever scenes, meshes and states it holds at run time) and plays a warm-up; then each
// round records one engine frame's clears and draws (not measured), replays them as plain GL
// calls for a few frames and runs as many engine frames (scripts, physics, animation, audio,
// rendering), the side that goes first alternating. Times are CPU times, not wall times: the
// main thread's, and the whole process's (the mixer, the runtime's threads and the rasteriser's
// threads; each frame is finished before its process time is read). Prints both median ratios.
#include <benchmark/benchmark.h>

#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Platform/AudioKit/System.h"
#include "Platform/Host/HostDevice.h"
#include "Platform/PluginKit/PluginEntryPoints.h"
#include "Platform/PluginKit/PluginLayer.h"
#include "PlatformDependent/iPhonePlayer/AppController.h"
#include "PlatformDependent/iPhonePlayer/FramePacer.h"
#include "PlatformDependent/iPhonePlayer/PlayerFront.h"
#include "PlatformDependent/iPhonePlayer/ScriptMessageQueue.h"
#include "Runtime/BaseClasses/StaticRegistrations.h"
#include "Runtime/Input/FixedStepClock.h"
#include "Runtime/Input/RealTimeClock.h"
#include "Runtime/Mono/ManagedModules.h"
#include "bench/BenchmarkRatio.h"
#include "bench/RawGLFrame.h"

namespace
{
constexpr int kWidth = 480;
constexpr int kHeight = 320;
// Frames before measuring: the start-up scene hands over to the tank after two seconds.
constexpr int kWarmUpFrames = 150;
constexpr int kFramesPerRound = 10;
constexpr int kWarmUpRounds = 2;

struct CpuTimes
{
    double thread = 0.0;
    double process = 0.0;
};

double Now(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// Runs the frames, finishing the GL work of each before reading the process time.
template <class Frame> CpuTimes TimeFrames(const Frame& frame)
{
    CpuTimes times;
    for (int i = 0; i < kFramesPerRound; ++i)
    {
        const double thread = Now(CLOCK_THREAD_CPUTIME_ID);
        const double process = Now(CLOCK_PROCESS_CPUTIME_ID);
        frame();
        times.thread += Now(CLOCK_THREAD_CPUTIME_ID) - thread;
        glFinish();
        times.process += Now(CLOCK_PROCESS_CPUTIME_ID) - process;
    }
    return times;
}

struct Player
{
    FixedStepClock clock{kPlayerFrameInterval};
    AppController controller;
    RawGLFrame raw;

    bool Start(const std::string& bundle)
    {
        SetPlayerWindowSettings(PlayerWindowSettings{false, kWidth, kHeight});
        InstallPlayerHooks();
        AudioKit::SetDefaultOutput(AudioKit::kOutputNoSound);
        SetRealTimeClock(&clock);
        controller.SetFrameClock(&clock);
        // A screen wider than tall is a device held on its side, as the player starts it.
        GetHostDevice().orientation = HostDevice::kLandscapeLeft;
        controller.StartVorix(bundle);
        controller.RegisterAccelerometer();
        SetRawGLFrameRecorder(&raw);
        for (int i = 0; i < kWarmUpFrames; ++i)
            controller.Repaint();
        return GetPlayerSurface() != nullptr;
    }

    // Engine frames, not measured, until one whole frame's clears and draws are recorded for
    // the raw program.
    bool Record()
    {
        raw.BeginCapture();
        for (int i = 0; i < 3 && !raw.HasFrame(); ++i)
            controller.Repaint();
        if (!raw.HasFrame())
            return false;
        glFinish();
        return true;
    }

    // Pixels where one replay of the recorded frame differs from what the engine drew.
    int CountReplayDifferences()
    {
        std::vector<uint8_t> engine(static_cast<size_t>(kWidth) * kHeight * 4);
        std::vector<uint8_t> replayed(engine.size());
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, engine.data());
        raw.Replay();
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, replayed.data());
        raw.RestoreEndState();
        int differences = 0;
        for (size_t i = 0; i < engine.size(); i += 4)
            differences += std::memcmp(&engine[i], &replayed[i], 4) != 0 ? 1 : 0;
        return differences;
    }

    CpuTimes RunEngine()
    {
        return TimeFrames([this] { controller.Repaint(); });
    }

    CpuTimes RunRaw()
    {
        const CpuTimes times = TimeFrames([this] { raw.Replay(); });
        raw.RestoreEndState();
        return times;
    }
};

Player*& GetPlayer()
{
    static Player* player = nullptr;
    return player;
}

void BM_PlayerFrameAgainstRawGL(benchmark::State& state)
{
    Player& player = *GetPlayer();
    std::vector<double> threadRatios;
    std::vector<double> processRatios;
    CpuTimes engineTotal;
    CpuTimes rawTotal;
    bool recorded = true;
    int round = 0;
    recorded = player.Record();
    state.counters["replay_pixels_differing"] = recorded ? player.CountReplayDifferences() : -1;
    for (int warm = 0; warm < kWarmUpRounds; ++warm)
    {
        recorded = player.Record() && recorded;
        player.RunRaw();
        player.RunEngine();
    }
    for (auto _ : state)
    {
        recorded = player.Record() && recorded;
        CpuTimes engine;
        CpuTimes raw;
        if (round++ % 2 == 0)
        {
            raw = player.RunRaw();
            engine = player.RunEngine();
        }
        else
        {
            engine = player.RunEngine();
            raw = player.RunRaw();
        }
        threadRatios.push_back(engine.thread / raw.thread);
        processRatios.push_back(engine.process / raw.process);
        engineTotal.thread += engine.thread;
        engineTotal.process += engine.process;
        rawTotal.thread += raw.thread;
        rawTotal.process += raw.process;
        state.SetIterationTime(engine.thread / kFramesPerRound);
    }
    if (!recorded)
    {
        state.SkipWithError("an engine frame could not be recorded");
        return;
    }
    const double frames = static_cast<double>(state.iterations()) * kFramesPerRound;
    state.counters["engine_main_us"] = engineTotal.thread / frames * 1e6;
    state.counters["raw_main_us"] = rawTotal.thread / frames * 1e6;
    state.counters["engine_cpu_us"] = engineTotal.process / frames * 1e6;
    state.counters["raw_cpu_us"] = rawTotal.process / frames * 1e6;
    state.counters["draws"] = static_cast<double>(player.raw.GetDrawCount());
    state.counters["draws_not_replayed"] = static_cast<double>(player.raw.GetSkippedDrawCount());
    RatioLog::Get().Add("player frame at 480x320, main thread CPU / raw GL program", SummarizeRatios(threadRatios));
    RatioLog::Get().Add("player frame at 480x320, process CPU / raw GL program", SummarizeRatios(processRatios));
}
BENCHMARK(BM_PlayerFrameAgainstRawGL)->UseManualTime()->Iterations(41)->Unit(benchmark::kMicrosecond);

// The plug-in layer's entry points for the scripts, as the player registers them.
std::vector<PInvokeSymbol> ConnectPluginLayer()
{
    PluginKit::GetPluginLayer().SetMessageSink(&QueueScriptMessage);
    std::vector<PInvokeSymbol> symbols;
    for (const PluginKit::EntryPoint& entry : PluginKit::GetEntryPoints())
        symbols.push_back({entry.name, entry.function});
    return symbols;
}

// Preferences go to a scratch folder, not the user's.
std::string MakeScratchConfig()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "vorix-player-bench-XXXXXX").string();
    return mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
}
} // namespace

int main(int argc, char** argv)
{
    const std::string config = MakeScratchConfig();
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    RunStaticRegistrations();
    const std::vector<PInvokeSymbol> pluginSymbols = ConnectPluginLayer();
    RegisterManagedModules(pluginSymbols);
    auto player = std::make_unique<Player>();
    GetPlayer() = player.get();
    if (!player->Start(VORIX_BENCH_BUNDLE))
    {
        std::fprintf(stderr, "the player did not start on %s\n", VORIX_BENCH_BUNDLE);
        return 1;
    }
    const int status = RunBenchmarksAndPrintRatios(argc, argv);
    SetRawGLFrameRecorder(nullptr);
    // The process ends here without the player's shutdown, as a terminated application does.
    std::fflush(stdout);
    std::filesystem::remove_all(config);
    std::_Exit(status);
}
