// A real-time clock that moves only when told to: by one fixed step per frame, or by a given
// amount. Tests and the headless host install it so that every run sees the same frame times.
#pragma once

#include "Runtime/Input/RealTimeClock.h"

class FixedStepClock final : public RealTimeClock
{
public:
    explicit FixedStepClock(double step = 1.0 / 30.0) : m_Step(step) {}

    double GetTimeSinceStartup() override { return m_Now; }

    // One frame's step.
    void Advance() { m_Now += m_Step; }
    void AdvanceBy(double seconds) { m_Now += seconds; }
    void SetTime(double seconds) { m_Now = seconds; }
    double GetStep() const { return m_Step; }

private:
    double m_Step;
    double m_Now = 0.0;
};
