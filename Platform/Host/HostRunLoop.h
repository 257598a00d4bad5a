// The main thread's run loop of the host: work scheduled after a delay (the platform's delayed
// performs and the notifications of its media player) runs when the front turns the loop.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <utility>

class HostRunLoop
{
public:
    using Token = uint64_t;

    // Runs at the first turn at or after now + delay seconds; same-time entries run in the order
    // they were scheduled.
    Token Schedule(double delaySeconds, std::function<void()> work);
    void Cancel(Token token);
    // Advances the loop's clock and runs what became due, including work that due work
    // schedules without a delay.
    void RunDue(double now);
    double GetTime() const { return m_Now; }
    bool HasPending() const { return !m_Pending.empty(); }

private:
    // Ordered by due time, then by token.
    std::map<std::pair<double, Token>, std::function<void()>> m_Pending;
    Token m_NextToken = 1;
    double m_Now = 0.0;
};

HostRunLoop& GetHostRunLoop();
