// One frame of the player: the fixed order of per-frame steps of every subsystem, the
// recursion guard, and the per-frame timing record the frame presentation reads.
#pragma once

#include <cstdint>

// Sums of clock ticks (nanoseconds of the monotonic clock) spent in the frame's steps.
struct PlayerFrameStats
{
    uint64_t fixedBehaviourTime = 0;
    uint64_t physicsStepTime = 0;
    uint64_t behaviourTime = 0;
    // Every delayed-call pass of the frame but the end-of-frame one.
    uint64_t delayedCallTime = 0;
    uint64_t skinningTime = 0;
    // Fixed-step and per-frame animation.
    uint64_t animationTime = 0;
    // Cameras, GUI repaint and end-of-frame calls.
    uint64_t renderTime = 0;
    int32_t fixedStepCount = 0;
};

// Runs one frame; always answers true, also when the recursion guard refused the call.
bool PlayerLoop(bool batchMode, bool performRendering);

const PlayerFrameStats& GetPlayerFrameStats();
void ResetPlayerFrameStats();

// The screen manager's record of whether the input manager's mouse lies in the screen (both
// bounds inclusive), with the show-cursor setting applied again.
void UpdateCursorInWindow();
// The delayed calls that wait for the end of the frame.
void RunEndOfFrameDelayedCalls();

// The font glyph cache's frame counter, advanced once per frame.
int32_t& GetFontGlyphCacheFrame();

// Starts the next frame as the first one after start-up: nothing is presented before it.
void ResetPlayerLoopFirstFrame();
