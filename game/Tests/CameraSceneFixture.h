// The game script scene with the rendering managers a camera needs on a 320 x 480 portrait
// screen, and a finger that goes down, moves and comes up at screen points.
#pragma once

#include "game/Tests/GameScriptFixture.h"

class CameraSceneFixture : public GameScriptFixture
{
public:
    static constexpr float kScreenWidth = 320.0f;
    static constexpr float kScreenHeight = 480.0f;

protected:
    void SetUp() override;
    void TearDown() override;

    // Frames of the finger: it goes down at the point, stays down (moving to the point),
    // or comes up at the point; each is one frame.
    void PressFrame(float x, float y);
    void HoldFrame(float x, float y);
    void ReleaseFrame(float x, float y);
    // A press and a release at the same point, in two frames.
    void TapAt(float x, float y);

private:
    void FingerFrame(float x, float y, bool down);
};
