// The system's monotonic clock as a real-time clock: seconds since its first reading.
#pragma once

#include <cstdint>

#include "Runtime/Input/RealTimeClock.h"

class MonotonicClock final : public RealTimeClock
{
public:
    // The first call records the base and answers 0.
    double GetTimeSinceStartup() override;

private:
    bool m_HasBase = false;
    int64_t m_BaseNanoseconds = 0;
};
