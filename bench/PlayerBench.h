// The headless player as the player benchmarks drive it: started at 480x320 on the fixed
// clock on the built data folder, with a raw GL recorder of its frames. Each round records one
// engine frame's clears and draws (not measured), then times a few frames of the engine and
// of the plain GL replay of the recorded frame in CPU time: the main thread's, and the whole
// process's (each frame is finished before its process time is read).
#pragma once

#include "PlatformDependent/iPhonePlayer/AppController.h"
#include "Runtime/Input/FixedStepClock.h"
#include "bench/RawGLFrame.h"

#include <string>
#include <vector>

struct PlayerBenchTimes
{
    double thread = 0.0;
    double process = 0.0;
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

// Starts the player in a scratch preferences folder, runs the registered benchmarks with the
// player in GetPlayerBench(), prints the ratio log and then the report when there is one, and ends
// the process as a terminated application does; the exit code.
int RunPlayerBenchmarks(int argc, char** argv, int warmUpFrames, void (*report)() = nullptr);
PlayerBench& GetPlayerBench();
