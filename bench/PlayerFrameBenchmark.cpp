// The player's frame on the shipped data folder against a plain OpenGL ES 1.1 program drawing
// the same frame. The player starts headless at 480x320 on the fixed clock, loads the built
// data (whatever scenes, meshes and states it holds at run time) and plays a warm-up; then each
// round records one engine frame's clears and draws (not measured), replays them as plain GL
// calls for a few frames and runs as many engine frames (scripts, physics, animation, audio,
// rendering), the side that goes first alternating. Times are CPU times, not wall times: the
// main thread's, and the whole process's (the mixer, the runtime's threads and the rasteriser's
// threads; each frame is finished before its process time is read). Prints both median ratios,
// then the engine's frame by the steps the player loop times.
#include <benchmark/benchmark.h>

#include "bench/BenchmarkRatio.h"
#include "bench/PlayerBench.h"

namespace
{
// Frames before measuring: the start-up scene hands over to the tank after two seconds.
constexpr int kWarmUpFrames = 150;
constexpr int kFramesPerRound = 10;
constexpr int kWarmUpRounds = 2;

PlayerBenchResult& FrameResult()
{
    static PlayerBenchResult result;
    return result;
}

void PrintFrameSteps()
{
    PrintPlayerSteps("tank", FrameResult());
}

void BM_PlayerFrameAgainstRawGL(benchmark::State& state)
{
    PlayerBench& player = GetPlayerBench();
    state.counters["replay_pixels_differing"] = player.CountReplayDifferences();
    const bool recorded = player.Record();
    PlayerBenchResult result;
    WarmUpPlayerAgainstReplay(player, kWarmUpRounds, kFramesPerRound, result);
    for (auto _ : state)
        state.SetIterationTime(MeasurePlayerRound(player, kFramesPerRound, result));
    if (!recorded || !result.recorded)
    {
        state.SkipWithError("an engine frame could not be recorded");
        return;
    }
    if (!SkipUnlessDrewTheReplaysWork(state, result))
        return;
    const double frames = static_cast<double>(result.frames);
    state.counters["engine_main_us"] = result.engine.thread / frames * 1e6;
    state.counters["raw_main_us"] = result.raw.thread / frames * 1e6;
    state.counters["engine_cpu_us"] = result.engine.process / frames * 1e6;
    state.counters["raw_cpu_us"] = result.raw.process / frames * 1e6;
    state.counters["draws"] = static_cast<double>(player.GetRawFrame().GetDrawCount());
    state.counters["draws_not_replayed"] = static_cast<double>(player.GetRawFrame().GetSkippedDrawCount());
    FrameResult() = result;
    RatioLog::Get().Add("player frame at 480x320, main thread CPU / raw GL program",
                        SummarizeRatios(result.threadRatios));
    RatioLog::Get().Add("player frame at 480x320, process CPU / raw GL program", SummarizeRatios(result.processRatios));
}
BENCHMARK(BM_PlayerFrameAgainstRawGL)->UseManualTime()->Iterations(41)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    return RunPlayerBenchmarks(argc, argv, kWarmUpFrames, &PrintFrameSteps);
}
