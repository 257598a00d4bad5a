// The time manager: the frame clock that follows real time with the time scale, clamps and
// smoothing, and the fixed-step clock that the player loop steps through once per fixed step.
// Readers see the fixed clock inside a fixed step and the frame clock otherwise.
#pragma once

#include <cstdint>

#include "Runtime/BaseClasses/GlobalGameManager.h"
#include "Runtime/Serialize/SerializeUtility.h"

// One clock's state.
struct TimeState
{
    double currentTime = 0.0;
    double lastTime = 0.0;
    float deltaTime = 0.0f;
    float smoothDeltaTime = 0.0f;
    float inverseDeltaTime = 0.0f;
};

class TimeManager : public GlobalGameManager
{
    VORIX_OBJECT_CLASS(TimeManager, GlobalGameManager)

public:
    TimeManager(BaseAllocator* allocator, ObjectCreationMode mode);

    void PostLoadAwake(AwakeFromLoadMode mode) override;

    // Advances the frame clock; once per frame, early in the player loop.
    virtual void Update();
    // Whether another fixed step is to run; asked before each one.
    bool StepFixedTime();
    void MoveFrameClockTo(double time);
    void RestartClocks();

    // Scales of 0 up to below 100 are stored; others are refused with a message.
    void SetTimeScale(float scale);
    // Clamped to [0.0001, 10]; non-finite values are refused.
    void SetFixedDeltaTime(float step);
    // At least the fixed step; non-finite values are refused.
    void SetMaximumDeltaTime(float maximum);
    // The next update advances by the default step instead of the real time that passed.
    void UseDefaultDeltaNextFrame() { m_UseDefaultDelta = true; }
    void NotifyLevelLoaded();

    // What readers of time see.
    const TimeState& GetActiveState() const { return m_ActiveState; }
    double GetCurTime() const { return m_ActiveState.currentTime; }
    float GetDeltaTime() const { return m_ActiveState.deltaTime; }
    float GetSmoothDeltaTime() const { return m_ActiveState.smoothDeltaTime; }
    float GetInvDeltaTime() const { return m_ActiveState.inverseDeltaTime; }
    double GetFixedTime() const { return m_FixedState.currentTime; }
    const TimeState& GetDynamicState() const { return m_DynamicState; }
    const TimeState& GetFixedState() const { return m_FixedState; }
    float GetFixedDeltaTime() const { return m_FixedState.deltaTime; }
    float GetMaximumDeltaTime() const { return m_MaximumTimestep; }
    float GetTimeScale() const { return m_TimeScale; }
    int32_t GetFrameCount() const { return m_FrameCount; }
    int32_t GetRenderFrameCount() const { return m_RenderFrameCount; }
    int32_t GetCaptureFramerate() const { return m_CaptureFramerate; }
    void SetCaptureFramerate(int32_t framerate) { m_CaptureFramerate = framerate; }
    // The player loop hands the low 16 bits to the scene and increments it once per frame.
    uint32_t GetSceneFrameCounter() const { return m_SceneFrameCounter; }
    void IncrementSceneFrameCounter() { ++m_SceneFrameCounter; }
    double GetTimeSinceLevelLoad() const { return m_ActiveState.currentTime + m_LevelLoadOffset; }
    double GetRealtimeSinceStartup() const;
    double GetZeroTime() const { return m_ZeroTime; }
    bool IsInsideFixedStep() const { return m_InsideFixedStep; }

    VORIX_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    // Smoothing and active state after the frame clock's delta changed.
    void FinishFrameClockStep();

    TimeState m_FixedState;
    TimeState m_DynamicState;
    TimeState m_ActiveState;
    bool m_FirstFrame = true;
    bool m_UseDefaultDelta = true;
    bool m_FirstFixedFrame = true;
    int32_t m_FrameCount = 0;
    int32_t m_RenderFrameCount = 0;
    uint32_t m_SceneFrameCounter = 0;
    int32_t m_CaptureFramerate = 0;
    double m_ZeroTime = 0.0;
    double m_StartupRealtime = 0.0;
    double m_LevelLoadOffset = 0.0;
    double m_RealElapsed = 0.0;
    bool m_InsideFixedStep = false;
    float m_TimeScale = 1.0f;
    float m_MaximumTimestep = 1.0f / 3.0f;
};

// The global time manager; the slot is not checked.
TimeManager& GetTimeManager();

// 1 / x when x > 0.00001, else 1.
float SafeReciprocal(float x);

// The field list, written once for every transfer backend.
template <class TransferFunction> inline void TimeManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_FixedState.deltaTime, "Fixed Timestep", 2048);
    transfer.Transfer(m_MaximumTimestep, "Maximum Allowed Timestep", 2048);
    transfer.Transfer(m_TimeScale, "m_TimeScale", 2048);
}
