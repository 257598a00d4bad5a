// The host run loop's delayed work.
#include "Platform/Host/HostRunLoop.h"

HostRunLoop::Token HostRunLoop::Schedule(double delaySeconds, std::function<void()> work)
{
    const Token token = m_NextToken++;
    // Due times count from the last turn's clock, and a negative delay counts as zero. Rising
    // tokens break ties.
    m_Pending.emplace(std::make_pair(m_Now + (delaySeconds > 0.0 ? delaySeconds : 0.0), token), std::move(work));
    return token;
}

void HostRunLoop::Cancel(Token token)
{
    // The map is ordered by time, so finding a token takes a scan; one that already ran is
    // ignored.
    for (auto it = m_Pending.begin(); it != m_Pending.end(); ++it)
    {
        if (it->first.second == token)
        {
            m_Pending.erase(it);
            return;
        }
    }
}

void HostRunLoop::RunDue(double now)
{
    // The clock never runs backwards.
    if (now > m_Now)
        m_Now = now;
    while (!m_Pending.empty() && m_Pending.begin()->first.first <= m_Now)
    {
        // Taken out before it runs, so the work may schedule or cancel entries itself.
        std::function<void()> work = std::move(m_Pending.begin()->second);
        m_Pending.erase(m_Pending.begin());
        work();
    }
}

HostRunLoop& GetHostRunLoop()
{
    static HostRunLoop loop;
    return loop;
}
