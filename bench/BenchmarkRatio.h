// Ratios of the engine's time against a baseline doing the same work, measured in the same
// process: after a warm-up of both sides, every round times one run of each side, the side
// that goes first alternating from round to round, and keeps the round's ratio. The median
// of the rounds' ratios is the result, their quartiles and extremes its spread.
#pragma once

#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <type_traits>
#include <vector>

// Which clock a round reads: wall time, or the CPU time of the measuring thread (for work
// that waits, such as a paced frame, or shares the machine with other threads).
enum class BenchClock
{
    kWall,
    kThreadCPU,
};

inline double BenchNowSeconds(BenchClock clock)
{
    timespec now{};
    clock_gettime(clock == BenchClock::kWall ? CLOCK_MONOTONIC : CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// The time of one run of the work; work that answers a double times itself (for a run that
// builds and tears down a scene around the part it measures).
template <class Work> double BenchTimeOnce(BenchClock clock, const Work& work)
{
    if constexpr (std::is_same_v<decltype(work()), double>)
        return work();
    const double start = BenchNowSeconds(clock);
    work();
    benchmark::ClobberMemory();
    return BenchNowSeconds(clock) - start;
}

struct RatioSummary
{
    double median = 0.0;
    double lowQuartile = 0.0;
    double highQuartile = 0.0;
    double lowest = 0.0;
    double highest = 0.0;
    size_t rounds = 0;
};

// Quartiles by nearest rank of the sorted ratios.
inline RatioSummary SummarizeRatios(std::vector<double> ratios)
{
    RatioSummary summary;
    if (ratios.empty())
        return summary;
    std::sort(ratios.begin(), ratios.end());
    const size_t last = ratios.size() - 1;
    const size_t middle = ratios.size() / 2;
    summary.median = ratios.size() % 2 != 0 ? ratios[middle] : 0.5 * (ratios[middle - 1] + ratios[middle]);
    summary.lowQuartile = ratios[last / 4];
    summary.highQuartile = ratios[last - last / 4];
    summary.lowest = ratios.front();
    summary.highest = ratios.back();
    summary.rounds = ratios.size();
    return summary;
}

// The summaries of every measurement of the run, printed after the benchmark table.
class RatioLog
{
public:
    static RatioLog& Get()
    {
        static RatioLog log;
        return log;
    }

    void Add(const std::string& label, const RatioSummary& summary) { m_Entries.push_back({label, summary}); }

    void Print() const
    {
        for (const Entry& entry : m_Entries)
        {
            const RatioSummary& s = entry.summary;
            std::printf("%s: median ratio %.3f (quartiles %.3f-%.3f, range %.3f-%.3f, %zu rounds)\n",
                        entry.label.c_str(), s.median, s.lowQuartile, s.highQuartile, s.lowest, s.highest, s.rounds);
        }
        std::fflush(stdout);
    }

private:
    struct Entry
    {
        std::string label;
        RatioSummary summary;
    };
    std::vector<Entry> m_Entries;
};

// Runs both sides warmupRounds times unmeasured, then one round per benchmark iteration (give
// the benchmark a fixed ->Iterations(n) and ->UseManualTime()). The engine's time is the
// benchmark's time; the median ratio and its spread are counters and go to the ratio log
// under the label, which says what the two sides do.
template <class Engine, class Baseline>
RatioSummary MeasureAgainstBaseline(benchmark::State& state, const std::string& label, const Engine& engine,
                                    const Baseline& baseline, int warmupRounds = 2,
                                    BenchClock clock = BenchClock::kWall)
{
    for (int round = 0; round < warmupRounds; ++round)
    {
        baseline();
        engine();
    }
    std::vector<double> ratios;
    double baselineSeconds = 0.0;
    bool engineFirst = false;
    for (auto _ : state)
    {
        double engineTime = 0.0;
        double baselineTime = 0.0;
        if (engineFirst)
        {
            engineTime = BenchTimeOnce(clock, engine);
            baselineTime = BenchTimeOnce(clock, baseline);
        }
        else
        {
            baselineTime = BenchTimeOnce(clock, baseline);
            engineTime = BenchTimeOnce(clock, engine);
        }
        engineFirst = !engineFirst;
        baselineSeconds += baselineTime;
        if (baselineTime > 0.0)
            ratios.push_back(engineTime / baselineTime);
        state.SetIterationTime(engineTime);
    }
    const RatioSummary summary = SummarizeRatios(ratios);
    const double iterations = std::max(1.0, static_cast<double>(state.iterations()));
    state.counters["baseline_us"] = benchmark::Counter(baselineSeconds / iterations * 1e6);
    state.counters["ratio"] = benchmark::Counter(summary.median);
    state.counters["ratio_q1"] = benchmark::Counter(summary.lowQuartile);
    state.counters["ratio_q3"] = benchmark::Counter(summary.highQuartile);
    RatioLog::Get().Add(label, summary);
    return summary;
}

// The console's report, in colour only on a terminal, that also counts the runs that ended in
// an error.
class ErrorCountingReporter : public benchmark::ConsoleReporter
{
public:
    ErrorCountingReporter() : ConsoleReporter(isatty(STDOUT_FILENO) != 0 ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            m_Errors += run.error_occurred ? 1 : 0;
        ConsoleReporter::ReportRuns(runs);
    }
    int GetErrors() const { return m_Errors; }

private:
    int m_Errors = 0;
};

// Runs every registered benchmark and prints the ratio log; the program's exit code, which is
// not zero when a benchmark ended in an error.
inline int RunBenchmarksAndPrintRatios(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    ErrorCountingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    RatioLog::Get().Print();
    return reporter.GetErrors() == 0 ? 0 : 1;
}
