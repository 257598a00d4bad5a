// Monotonic real time from clock_gettime.
#include "Runtime/Input/MonotonicClock.h"

#include <ctime>

namespace
{
// Reports the system's monotonic clock as seconds since each clock object's own first reading.
int64_t NowNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}
} // namespace

double MonotonicClock::GetTimeSinceStartup()
{
    const int64_t now = NowNanoseconds();
    if (!m_HasBase)
    {
        m_HasBase = true;
        m_BaseNanoseconds = now;
    }
    // Subtracting as integers first keeps a large clock reading from losing nanoseconds in the
    // conversion.
    return static_cast<double>(now - m_BaseNanoseconds) * 1e-9;
}
