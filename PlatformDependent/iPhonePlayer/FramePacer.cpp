// The frame-pacing thread and its sleep rule.
#include "PlatformDependent/iPhonePlayer/FramePacer.h"

#include <chrono>

namespace
{
// An overrun above this is followed by this much sleep, so the main thread still gets a pause.
constexpr double kOverrunSleep = 0.001;

double MonotonicSeconds()
{
    using Clock = std::chrono::steady_clock;
    return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}
} // namespace

double FramePacingSleepSeconds(double frameSeconds)
{
    const double rest = kPlayerFrameInterval - frameSeconds;
    if (rest < -kOverrunSleep)
        return kOverrunSleep;
    if (rest > 0.0)
        return rest;
    return 0.0;
}

void FramePacer::Start(RequestFrame request, void* userData, bool paced)
{
    m_Request = request;
    m_UserData = userData;
    m_Paced = paced;
    m_Thread.Run(&FramePacer::PacingThreadMain, this);
}

void FramePacer::Stop()
{
    if (m_Thread.IsRunning())
        m_Thread.WaitForExit();
}

void* FramePacer::PacingThreadMain(void* self)
{
    static_cast<FramePacer*>(self)->Run();
    return nullptr;
}

void FramePacer::Run()
{
    while (!m_Thread.IsQuitSignaled())
    {
        const double start = MonotonicSeconds();
        if (!m_Request(m_UserData))
            return;
        if (!m_Paced)
            continue;
        const double sleep = FramePacingSleepSeconds(MonotonicSeconds() - start);
        if (sleep > 0.0)
            Thread::Sleep(sleep);
    }
}
