// The installed real-time clock.
#include "Runtime/Input/RealTimeClock.h"

#include "Runtime/Input/MonotonicClock.h"

namespace
{
// Holds one process-wide clock pointer that each reading goes through, with a monotonic clock
// standing in while it is null.
RealTimeClock*& InstalledClock()
{
    static RealTimeClock* clock = nullptr;
    return clock;
}

MonotonicClock& DefaultClock()
{
    // The same object serves every fallback, so its time runs on from its first base instead of
    // restarting.
    static MonotonicClock clock;
    return clock;
}
} // namespace

RealTimeClock& GetRealTimeClock()
{
    RealTimeClock* clock = InstalledClock();
    return clock != nullptr ? *clock : DefaultClock();
}

void SetRealTimeClock(RealTimeClock* clock)
{
    InstalledClock() = clock;
}

double GetTimeSinceStartup()
{
    return GetRealTimeClock().GetTimeSinceStartup();
}
