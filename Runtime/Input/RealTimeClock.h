// The one clock through which the engine reads real time: the monotonic clock by default,
// replaceable by tests and the headless host (a fixed-step clock makes frames reproducible).
#pragma once

class RealTimeClock
{
public:
    virtual ~RealTimeClock() = default;
    // Seconds since the clock's first reading.
    virtual double GetTimeSinceStartup() = 0;
};

// The installed clock.
RealTimeClock& GetRealTimeClock();
// Installs a clock the caller keeps alive; null goes back to the monotonic clock.
void SetRealTimeClock(RealTimeClock* clock);

// Real time in seconds since start-up, from the installed clock.
double GetTimeSinceStartup();
