// The headless player as the player benchmarks drive it: started at 480x320 on the fixed
// clock on the built data folder, with a raw GL recorder of its frames. Each round records one
// engine frame's clears and draws (not measured), then times a few frames of the engine and
// of the plain GL replay of the recorded frame in CPU time: the main thread's, and the whole
// process's (each frame is finished before its process time is read).
#pragma once

#include <benchmark/benchmark.h>

#include "PlatformDependent/iPhonePlayer/AppController.h"
#include "Runtime/Input/FixedStepClock.h"
#include "bench/RawGLFrame.h"

#include <string>
#include <vector>

// The player loop's own timing of the engine's frames (monotonic clock, seconds), for the steps
// before rendering; scripts are the per-frame and fixed-step behaviour passes. The loop's render
// step is left out: its clock also runs while the rasteriser's threads hold the cores (a large
// frame fills the driver's bins and starts them before the frame ends).
struct PlayerStepTimes
{
    double scripts = 0.0;
    double physics = 0.0;
    double animation = 0.0;
    double delayedCalls = 0.0;
    double skinning = 0.0;

    double Sum() const { return scripts + physics + animation + delayedCalls + skinning; }
    PlayerStepTimes& operator+=(const PlayerStepTimes& other)
    {
        scripts += other.scripts;
        physics += other.physics;
        animation += other.animation;
        delayedCalls += other.delayedCalls;
        skinning += other.skinning;
        return *this;
    }
};

struct PlayerBenchTimes
{
    double thread = 0.0;
    double process = 0.0;
    // Engine frames only.
    PlayerStepTimes steps;
};

class PlayerBench
{
public:
    static constexpr int kWidth = 480;
    static constexpr int kHeight = 320;

    // Starts the player on the bundle and plays warmUpFrames frames; false when it has no screen.
    bool Start(const std::string& bundle, int warmUpFrames);
    // Engine frames, not measured, until one whole frame's clears and draws are recorded.
    bool Record();
    // Records a frame and counts the pixels where one replay of it differs from what the engine
    // drew in that frame (read back at its present); -1 when no frame was recorded.
    int CountReplayDifferences();
    PlayerBenchTimes RunEngine(int frames);
    PlayerBenchTimes RunRaw(int frames);
    void Repaint() { m_Controller.Repaint(); }
    const RawGLFrame& GetRawFrame() const { return m_Raw; }

private:
    FixedStepClock m_Clock{kPlayerFrameInterval};
    AppController m_Controller;
    RawGLFrame m_Raw;
};

// One measurement of engine frames against their replay: the rounds' main-thread and process
// CPU ratios, and the totals per frame.
struct PlayerBenchResult
{
    std::vector<double> threadRatios;
    std::vector<double> processRatios;
    PlayerBenchTimes engine;
    PlayerBenchTimes raw;
    int frames = 0;
    bool recorded = true;
};

// Rounds of framesPerRound frames per side, not measured.
void WarmUpPlayerAgainstReplay(PlayerBench& player, int rounds, int framesPerRound, PlayerBenchResult& result);
// One measured round: records a frame, then runs framesPerRound frames of each side, the side
// that goes first alternating from round to round; the round's engine main-thread time per frame.
double MeasurePlayerRound(PlayerBench& player, int framesPerRound, PlayerBenchResult& result);

// Whether the engine's frames did their replay's GL work, else the benchmark ends in an error:
// the rasteriser's threads fill most of the process's time, so a frame that draws the same
// costs the process about the same on both sides. Engine frames that draw less (a driver that
// left out their texturing, a scene that changed after the recording) would otherwise read as
// a fast engine.
bool SkipUnlessDrewTheReplaysWork(benchmark::State& state, const PlayerBenchResult& result);

// One line of the engine's frame by step, per frame: the player loop's timed steps before
// rendering, then the rest of the main thread's time (rendering and the untimed steps) beside
// the replay's whole frame.
void PrintPlayerSteps(const std::string& label, const PlayerBenchResult& result);

// Starts the player in a scratch preferences folder, runs the registered benchmarks with the
// player in GetPlayerBench(), prints the ratio log and then the report when there is one, and ends
// the process as a terminated application does; the exit code.
int RunPlayerBenchmarks(int argc, char** argv, int warmUpFrames, void (*report)() = nullptr);
PlayerBench& GetPlayerBench();
