// Ratios against a baseline measured in the same run, the two ways the benchmarks use:
// baseline and engine work back to back in every iteration, or whole benchmarks whose
// times a reporter keeps so the ratio can be printed after the table.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

// Runs baseline and engine work back to back in every iteration; the engine's time is the
// benchmark's time, the baseline's time and the ratio are counters.
template <class Engine, class Baseline>
void MeasureAgainstBaseline(benchmark::State& state, const Engine& engine, const Baseline& baseline)
{
    using Clock = std::chrono::steady_clock;
    double engineSeconds = 0.0;
    double baselineSeconds = 0.0;
    for (auto _ : state)
    {
        const Clock::time_point start = Clock::now();
        baseline();
        benchmark::ClobberMemory();
        const Clock::time_point middle = Clock::now();
        engine();
        benchmark::ClobberMemory();
        const Clock::time_point end = Clock::now();
        const double engineTime = std::chrono::duration<double>(end - middle).count();
        baselineSeconds += std::chrono::duration<double>(middle - start).count();
        engineSeconds += engineTime;
        state.SetIterationTime(engineTime);
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["baseline_us"] = benchmark::Counter(baselineSeconds / iterations * 1e6);
    state.counters["ratio"] = benchmark::Counter(baselineSeconds > 0.0 ? engineSeconds / baselineSeconds : 0.0);
}

// Keeps the real time of every run so a ratio of two benchmarks can be printed after the table.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            m_Times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }

    double Time(const std::string& name) const
    {
        auto found = m_Times.find(name);
        return found == m_Times.end() ? 0.0 : found->second;
    }

private:
    std::map<std::string, double> m_Times;
};

// Runs every registered benchmark, then prints "<label>: <ratio>" for the real times of the
// engine and baseline benchmarks named. The benchmark program's exit code.
inline int RunBenchmarksWithRatio(int argc, char** argv, const char* engine, const char* baseline, const char* label)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double engineTime = reporter.Time(engine);
    const double baselineTime = reporter.Time(baseline);
    if (engineTime > 0.0 && baselineTime > 0.0)
        std::printf("%s: %.2f\n", label, engineTime / baselineTime);
    return 0;
}

