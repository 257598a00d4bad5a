// Game time: the frame clock, the fixed-step clock and their settings.
#include "Runtime/Input/TimeManager.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Input/RealTimeClock.h"
#include "Runtime/Input/WorldPlaying.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cmath>

namespace
{
constexpr float kDefaultFixedStep = 0.02f;
constexpr float kMinimumFixedStep = 0.0001f;
constexpr float kMaximumFixedStep = 10.0f;
constexpr float kMaximumTimeScale = 100.0f;
// The smallest frame step; not scaled.
constexpr float kMinimumFrameStep = 0.00001f;
constexpr float kSmoothingKeep = 0.8f;
constexpr float kSmoothingTake = 0.2f;
} // namespace

float SafeReciprocal(float x)
{
    return x > 0.00001f ? 1.0f / x : 1.0f;
}

TimeManager::TimeManager(BaseAllocator* allocator, ObjectCreationMode mode) : GlobalGameManager(allocator, mode)
{
    m_FixedState.deltaTime = kDefaultFixedStep;
    RestartClocks();
}

void TimeManager::PostLoadAwake(AwakeFromLoadMode mode)
{
    GlobalGameManager::PostLoadAwake(mode);
    // Stored settings pass the setters' checks: a zero or non-finite step would make the
    // fixed-step loop run for ever.
    const float storedStep = m_FixedState.deltaTime;
    const float storedMaximum = m_MaximumTimestep;
    const float storedScale = m_TimeScale;
    m_FixedState.deltaTime = kDefaultFixedStep;
    m_MaximumTimestep = 1.0f / 3.0f;
    m_TimeScale = 1.0f;
    SetFixedDeltaTime(storedStep);
    SetMaximumDeltaTime(storedMaximum);
    SetTimeScale(storedScale);
    m_FixedState.smoothDeltaTime = m_FixedState.deltaTime;
    m_FixedState.inverseDeltaTime = 1.0f / m_FixedState.deltaTime;
}

void TimeManager::RestartClocks()
{
    m_FixedState.currentTime = 0.0;
    m_FixedState.lastTime = 0.0;
    m_DynamicState.currentTime = 0.0;
    m_DynamicState.lastTime = 0.0;
    m_FrameCount = 0;
    m_RenderFrameCount = 0;
    m_FixedState.inverseDeltaTime = 1.0f / m_FixedState.deltaTime;
    const bool playing = IsWorldPlaying();
    m_DynamicState.deltaTime = playing ? kDefaultFixedStep : 0.0f;
    m_DynamicState.inverseDeltaTime = playing ? 1.0f / kDefaultFixedStep : 0.0f;
    m_DynamicState.smoothDeltaTime = 0.0f;
    m_ActiveState = m_DynamicState;
    m_FirstFrame = true;
    m_UseDefaultDelta = true;
    m_FirstFixedFrame = true;
    m_CaptureFramerate = 0;
    m_LevelLoadOffset = 0.0;
    m_ZeroTime = GetTimeSinceStartup();
    m_StartupRealtime = m_ZeroTime;
}

void TimeManager::Update()
{
    ++m_FrameCount;
    ++m_RenderFrameCount;
    const double current = m_DynamicState.currentTime;
    if (m_CaptureFramerate > 0)
    {
        MoveFrameClockTo(current + m_TimeScale * (1.0f / static_cast<float>(m_CaptureFramerate)));
        return;
    }
    if (m_FirstFrame)
    {
        m_FirstFrame = false;
        return;
    }
    if (m_UseDefaultDelta)
    {
        m_UseDefaultDelta = false;
        MoveFrameClockTo(current + m_TimeScale * kDefaultFixedStep);
        return;
    }

    const double real = GetTimeSinceStartup() - m_ZeroTime;
    m_RealElapsed = real;
    const double diff = real - current;
    if (diff > m_MaximumTimestep)
        MoveFrameClockTo(current + m_TimeScale * m_MaximumTimestep);
    else if (diff < kMinimumFrameStep)
        MoveFrameClockTo(current + kMinimumFrameStep);
    else if (std::fabs(m_TimeScale - 1.0f) < 0.000001f)
    {
        // Unscaled: the frame clock is real time itself, so zeroTime stays.
        m_DynamicState.lastTime = current;
        m_DynamicState.currentTime = real;
        m_DynamicState.deltaTime = static_cast<float>(diff);
        FinishFrameClockStep();
    }
    else
        MoveFrameClockTo(current + m_TimeScale * diff);
}

void TimeManager::MoveFrameClockTo(double time)
{
    m_DynamicState.lastTime = m_DynamicState.currentTime;
    m_DynamicState.currentTime = time;
    m_DynamicState.deltaTime = static_cast<float>(time - m_DynamicState.lastTime);
    if (time == 0.0)
        m_DynamicState.deltaTime = kDefaultFixedStep;
    FinishFrameClockStep();
    // The next update measures real time from now, so a scaled, clamped or captured frame
    // never makes game time jump to catch up with real time.
    m_ZeroTime = GetTimeSinceStartup() - time;
}

void TimeManager::FinishFrameClockStep()
{
    TimeState& state = m_DynamicState;
    state.inverseDeltaTime = SafeReciprocal(state.deltaTime);
    if (state.deltaTime == 0.0f)
        state.smoothDeltaTime = state.deltaTime;
    else
        state.smoothDeltaTime = kSmoothingKeep * state.smoothDeltaTime + kSmoothingTake * state.deltaTime;
    m_ActiveState = m_DynamicState;
}

bool TimeManager::StepFixedTime()
{
    const double next = m_FixedState.currentTime + m_FixedState.deltaTime;
    if (next > m_DynamicState.currentTime && !m_FirstFixedFrame)
    {
        m_ActiveState = m_DynamicState;
        m_InsideFixedStep = false;
        return false;
    }
    m_FixedState.lastTime = m_FixedState.currentTime;
    // The first step after a reset runs at fixed time 0.
    if (!m_FirstFixedFrame)
        m_FixedState.currentTime = next;
    m_ActiveState = m_FixedState;
    m_FirstFixedFrame = false;
    m_InsideFixedStep = true;
    return true;
}

void TimeManager::SetTimeScale(float scale)
{
    // Small, zero and negative scales are kept (a negative one runs the frame clock back and
    // holds the fixed steps until the frame clock passes the fixed clock again). NaN and the
    // infinities are refused: they would leave the clocks without a number to run on.
    if (!std::isfinite(scale) || scale >= kMaximumTimeScale)
    {
        ErrorString("Time.timeScale is out of range. Needs to be between 0.01 and 100.", GetInstanceID());
        return;
    }
    m_TimeScale = scale;
    SetDirty();
}

void TimeManager::SetFixedDeltaTime(float step)
{
    if (!std::isfinite(step))
    {
        ErrorString("Time.fixedDeltaTime needs to be a finite number.", GetInstanceID());
        return;
    }
    step = step < kMinimumFixedStep ? kMinimumFixedStep : (step > kMaximumFixedStep ? kMaximumFixedStep : step);
    m_FixedState.deltaTime = step;
    m_FixedState.smoothDeltaTime = step;
    m_FixedState.inverseDeltaTime = 1.0f / step;
    if (m_MaximumTimestep < step)
        m_MaximumTimestep = step;
}

void TimeManager::SetMaximumDeltaTime(float maximum)
{
    if (!std::isfinite(maximum))
    {
        ErrorString("Time.maximumDeltaTime needs to be a finite number.", GetInstanceID());
        return;
    }
    m_MaximumTimestep = maximum < m_FixedState.deltaTime ? m_FixedState.deltaTime : maximum;
}

void TimeManager::NotifyLevelLoaded()
{
    m_LevelLoadOffset = -m_ActiveState.currentTime;
}

double TimeManager::GetRealtimeSinceStartup() const
{
    return GetTimeSinceStartup() - m_StartupRealtime;
}

TimeManager& GetTimeManager()
{
    return *static_cast<TimeManager*>(GetManagerFromContext(ManagerContext::kTimeManager));
}

VORIX_IMPLEMENT_OBJECT_SERIALIZE(TimeManager)
