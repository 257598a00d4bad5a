// The cost as the scene grows: the headless player on the tank as shipped and with ten and a
// hundred times as many fish, each copy made from one of the tank's own fish (its renderers,
// animation, controller and brain, and the controller's raycasts against the tank's walls),
// against the plain OpenGL ES 1.1 replay of each frame. Prints, at each size, the main-thread
// ratio and the engine's main-thread cost per fish, in all and above its replay (the engine's
// own work, without the GL driver's share of the main thread), and the engine's frame by the
// steps the player loop times.
#include <benchmark/benchmark.h>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/CloneObject.h"
#include "bench/BenchmarkRatio.h"
#include "bench/PlayerBench.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
constexpr int kWarmUpFrames = 150;
// Frames after the school grows, so every new fish has started and settled.
constexpr int kSettleFrames = 30;
constexpr int kWarmUpRounds = 2;
// Where the fish swim (the controller's clamp).
constexpr float kTankMin[3] = {-35.0f, 5.0f, 10.0f};
constexpr float kTankMax[3] = {35.0f, 40.0f, 60.0f};

struct ScaleLine
{
    int fish = 0;
    RatioSummary ratio;
    // The rounds' main-thread time per frame above the replay, per fish, in microseconds.
    RatioSummary ownPerFish;
    PlayerBenchResult result;

    double EngineMainUs() const { return result.engine.thread / result.frames * 1e6; }
    double RawMainUs() const { return result.raw.thread / result.frames * 1e6; }
};

std::vector<ScaleLine>& ScaleLines()
{
    static std::vector<ScaleLine> lines;
    return lines;
}

// The tank's own fish: the children of its "Fish" game object.
std::vector<GameObject*>& TankFish()
{
    static std::vector<GameObject*> fish;
    if (fish.empty())
    {
        if (Transform* school = FindGameObjectByPath("/Fish"))
        {
            for (Transform* child : school->GetChildren())
                fish.push_back(&child->GetGameObject());
        }
    }
    return fish;
}

// A fixed sequence of places inside the tank.
class PlaceSequence
{
public:
    Vector3f Next()
    {
        float position[3];
        for (int axis = 0; axis < 3; ++axis)
            position[axis] = kTankMin[axis] + (kTankMax[axis] - kTankMin[axis]) * NextUnit();
        return Vector3f(position[0], position[1], position[2]);
    }

private:
    float NextUnit()
    {
        m_State = m_State * 1664525u + 1013904223u;
        return static_cast<float>(m_State >> 8) / static_cast<float>(1u << 24);
    }
    uint32_t m_State = 12345u;
};

// Copies the tank's fish until there are multiple times as many as it ships with.
int GrowSchool(int multiple)
{
    static int copies = 0;
    static PlaceSequence places;
    std::vector<GameObject*>& fish = TankFish();
    const int wanted = static_cast<int>(fish.size()) * (multiple - 1);
    for (; copies < wanted; ++copies)
    {
        GameObject& source = *fish[static_cast<size_t>(copies) % fish.size()];
        Transform* transform = source.QueryComponent<Transform>();
        InstantiateAndAwake(source, places.Next(), transform->GetRotation());
    }
    return static_cast<int>(fish.size()) + copies;
}

void BM_PlayerScaleAgainstRawGL(benchmark::State& state)
{
    PlayerBench& player = GetPlayerBench();
    const int multiple = static_cast<int>(state.range(0));
    const int framesPerRound = static_cast<int>(state.range(1));
    if (TankFish().empty())
    {
        state.SkipWithError("the tank's fish were not found");
        return;
    }
    const int fish = GrowSchool(multiple);
    for (int i = 0; i < kSettleFrames; ++i)
        player.Repaint();
    PlayerBenchResult result;
    WarmUpPlayerAgainstReplay(player, kWarmUpRounds, framesPerRound, result);
    std::vector<double> ownPerFish;
    for (auto _ : state)
    {
        const double engine = MeasurePlayerRound(player, framesPerRound, result);
        const double raw = engine / result.threadRatios.back();
        ownPerFish.push_back((engine - raw) / fish * 1e6);
        state.SetIterationTime(engine);
    }
    if (!result.recorded)
    {
        state.SkipWithError("an engine frame could not be recorded");
        return;
    }
    if (!SkipUnlessDrewTheReplaysWork(state, result))
        return;
    ScaleLine line;
    line.fish = fish;
    line.ratio = SummarizeRatios(result.threadRatios);
    line.ownPerFish = SummarizeRatios(ownPerFish);
    line.result = result;
    ScaleLines().push_back(line);
    state.counters["fish"] = fish;
    state.counters["draws"] = static_cast<double>(player.GetRawFrame().GetDrawCount());
    state.counters["engine_main_us"] = line.EngineMainUs();
    state.counters["raw_main_us"] = line.RawMainUs();
    state.counters["engine_us_per_fish"] = line.EngineMainUs() / fish;
    state.counters["own_us_per_fish"] = (line.EngineMainUs() - line.RawMainUs()) / fish;
    RatioLog::Get().Add("player frame with " + std::to_string(fish) + " fish, main thread CPU / raw GL program",
                        line.ratio);
}
// (multiple of the tank's fish, frames per round), the sizes in growing order.
BENCHMARK(BM_PlayerScaleAgainstRawGL)
    ->Args({1, 10})
    ->Args({10, 4})
    ->Args({100, 2})
    ->UseManualTime()
    ->Iterations(21)
    ->Unit(benchmark::kMillisecond);

void PrintScaleLines()
{
    for (const ScaleLine& line : ScaleLines())
    {
        std::printf("%4d fish: engine main thread %.1f us per fish (%.1f us above the replay; rounds' median %.1f, "
                    "quartiles %.1f-%.1f), replay %.1f us per fish, median ratio %.3f (quartiles %.3f-%.3f)\n",
                    line.fish, line.EngineMainUs() / line.fish, (line.EngineMainUs() - line.RawMainUs()) / line.fish,
                    line.ownPerFish.median, line.ownPerFish.lowQuartile, line.ownPerFish.highQuartile,
                    line.RawMainUs() / line.fish, line.ratio.median, line.ratio.lowQuartile, line.ratio.highQuartile);
        PrintPlayerSteps(std::to_string(line.fish) + " fish", line.result);
    }
}
} // namespace

int main(int argc, char** argv)
{
    return RunPlayerBenchmarks(argc, argv, kWarmUpFrames, &PrintScaleLines);
}
