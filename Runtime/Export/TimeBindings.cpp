// Internal calls of VorixEngine.Time: the clocks and settings of the time manager. Double
// clocks are handed to scripts as floats.
#include "Runtime/Export/Generated/KeptInternalCallDeclarations.h"
#include "Runtime/Input/TimeManager.h"

// Passes each script property of the clock straight to the one time manager, fetched anew on every
// call, so nothing is cached here and a getter shows whatever the manager holds at that moment.
// Setters hand the value over unchanged, which leaves any limits on it to the manager.
float Time_get_time()
{
    return static_cast<float>(GetTimeManager().GetCurTime());
}

float Time_get_timeSinceLevelLoad()
{
    return static_cast<float>(GetTimeManager().GetTimeSinceLevelLoad());
}

float Time_get_deltaTime()
{
    return GetTimeManager().GetDeltaTime();
}

float Time_get_fixedTime()
{
    return static_cast<float>(GetTimeManager().GetFixedTime());
}

float Time_get_fixedDeltaTime()
{
    return GetTimeManager().GetFixedDeltaTime();
}

void Time_set_fixedDeltaTime(float value)
{
    GetTimeManager().SetFixedDeltaTime(value);
}

float Time_get_maximumDeltaTime()
{
    return GetTimeManager().GetMaximumDeltaTime();
}

void Time_set_maximumDeltaTime(float value)
{
    GetTimeManager().SetMaximumDeltaTime(value);
}

float Time_get_smoothDeltaTime()
{
    return GetTimeManager().GetSmoothDeltaTime();
}

float Time_get_timeScale()
{
    return GetTimeManager().GetTimeScale();
}

void Time_set_timeScale(float value)
{
    GetTimeManager().SetTimeScale(value);
}

int32_t Time_get_frameCount()
{
    return GetTimeManager().GetFrameCount();
}

int32_t Time_get_renderedFrameCount()
{
    return GetTimeManager().GetRenderFrameCount();
}

float Time_get_realtimeSinceStartup()
{
    // A float keeps 24 significant bits, so the narrowed clock gets coarser as it grows: near
    // 100000 seconds neighbouring values are 0.0078125 apart, and shorter intervals are lost when
    // scripts subtract two readings.
    return static_cast<float>(GetTimeManager().GetRealtimeSinceStartup());
}

int32_t Time_get_captureFramerate()
{
    return GetTimeManager().GetCaptureFramerate();
}

void Time_set_captureFramerate(int32_t value)
{
    GetTimeManager().SetCaptureFramerate(value);
}
