// The real-time paced mixing thread of the no-sound and WAV writer outputs.
#include "Platform/AudioKit/PacedOutput.h"

#include "Platform/AudioKit/System.h"

#include <chrono>

namespace AudioKit
{

// A worker thread mixes one stereo block per block duration and writes it to the WAV file or drops
// it. Start fills in everything the thread uses before launching it. Stop clears the flag and
// joins before closing the writer, so no block is written after the close.
Result PacedOutput::Start(System& system, int sampleRate, unsigned int blockFrames)
{
    Stop();
    if (!m_WavPath.empty() && !m_Writer.Open(m_WavPath, sampleRate))
        return kErrOutputInit;
    m_Block.assign(static_cast<size_t>(blockFrames) * 2, 0.0f);
    m_Running = true;
    m_Thread = std::thread([this, &system, sampleRate, blockFrames] { Run(system, sampleRate, blockFrames); });
    return kOK;
}

void PacedOutput::Stop()
{
    m_Running = false;
    if (m_Thread.joinable())
        m_Thread.join();
    m_Writer.Close();
}

void PacedOutput::Run(System& system, int sampleRate, unsigned int blockFrames)
{
    using Clock = std::chrono::steady_clock;
    const auto blockDuration = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(static_cast<double>(blockFrames) / sampleRate));
    auto next = Clock::now();
    while (m_Running)
    {
        system.MixBlock(m_Block.data(), blockFrames);
        if (!m_WavPath.empty())
            m_Writer.Write(m_Block.data(), blockFrames);
        // Each deadline follows from the last one, not from the current time, so mixing time does
        // not pile up as drift.
        next += blockDuration;
        std::this_thread::sleep_until(next);
    }
}

} // namespace AudioKit
