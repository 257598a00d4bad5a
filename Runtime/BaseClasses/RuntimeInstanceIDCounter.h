// The counter from which objects created at run time take their negative instance IDs.
#pragma once

#include <cstdint>

class RuntimeInstanceIDCounter
{
public:
    static constexpr int32_t kStartValue = -10;
    static constexpr int32_t kReservedLimit = -10000;

    // Falls by 2 before each use, so IDs stay even: -12, -14, -16, ...
    int32_t Next()
    {
        m_Last -= 2;
        return m_Last;
    }

    // Moves the counter down to the reserved limit when it is above it.
    void Reserve()
    {
        if (m_Last > kReservedLimit)
            m_Last = kReservedLimit;
    }

    int32_t GetLast() const { return m_Last; }

private:
    int32_t m_Last = kStartValue;
};
