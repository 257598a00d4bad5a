// Per-frame counters of the graphics device.
#include "Runtime/GfxDevice/GfxDeviceStats.h"

#include <chrono>

int64_t GfxDeviceStats::GetTicks()
{
    const auto sinceEpoch = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch).count();
}

void GfxDeviceStats::ResetFrame()
{
    m_Changes = StateChanges();
    m_RedundantChanges = StateChanges();
    m_Draws = DrawStats();
}

// Adds to totals that keep growing until ResetFrame zeroes them.
void GfxDeviceStats::AddDrawCall(int triangles, int vertices, int64_t ticks, int primitives)
{
    ++m_Draws.calls;
    m_Draws.triangles += triangles;
    m_Draws.vertices += vertices;
    m_Draws.drawTicks += ticks;
    m_Draws.primitives += primitives > 0 ? primitives : triangles;
}

void GfxDeviceStats::SetScreenMemory(int width, int height, int colorBytes, const ScreenBuffers& buffers)
{
    m_Memory.screenWidth = width;
    m_Memory.screenHeight = height;
    m_Memory.screenSamples = buffers.samples;
    // A count of 0 still stores one sample per pixel; unclamped it would drop colour and depth
    // from the sum.
    const int samples = buffers.samples > 1 ? buffers.samples : 1;
    // Only colour and depth scale with samples: 100 x 100 with 4 bytes each and 4 samples gives
    // 10000 * (4 + 8 * 4) = 360000.
    m_Memory.screenBytes = width * height * (buffers.frontBytes + (colorBytes + buffers.depthBytes) * samples);
}

void GfxDeviceStats::SetTimingActive(bool active)
{
    // Kept in double so that the difference is taken before narrowing to float.
    const double now = static_cast<double>(GetTicks()) * 1e-9;
    // Only a change of state acts, so repeating a call neither restarts nor double-counts a
    // stretch.
    if (active && !m_TimingActive)
        m_TimingStart = now;
    else if (!active && m_TimingActive)
        m_ActiveSeconds += static_cast<float>(now - m_TimingStart);
    m_TimingActive = active;
}
