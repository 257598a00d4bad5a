// Constants and small helpers that the network manager's source files share.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace NetworkManagerInternals
{
constexpr uint32_t kAllGroups = ~0u;
constexpr int kThreadSleepMs = 1;
constexpr int kThreadPriority = -99999;
constexpr int kMaxGroup = 32;
// The kit's timestamp prefix: its id and 8 bytes of time.
constexpr size_t kTimestampLength = 9;

// Timeouts run on the monotonic clock.
inline double MonotonicSeconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

inline void SetGroupBit(uint32_t& mask, int group, bool enabled)
{
    if (group < 0 || group >= kMaxGroup)
        return;
    if (enabled)
        mask |= 1u << group;
    else
        mask &= ~(1u << group);
}

inline bool HasGroupBit(uint32_t mask, int group)
{
    return group >= 0 && group < kMaxGroup && (mask & (1u << group)) != 0;
}
} // namespace NetworkManagerInternals
