// Echo: delayed repeats that fall by the decay ratio at every repeat.
#include "Platform/AudioKit/EchoProcessor.h"

#include <algorithm>
#include <cmath>

namespace AudioKit
{

namespace
{
// Repeats a stereo signal after a set delay, each repeat scaled by the decay ratio. The line is
// allocated once for the longest delay and its first m_DelayFrames frames serve as a ring, so a
// new delay only moves the wrap point. Process reads the slot written one full turn earlier, then
// overwrites it.
const DSPProcessor::ParameterInfo kParameters[] = {
    {10.0f, 5000.0f, 500.0f}, {0.0f, 1.0f, 0.5f}, {0.0f, 16.0f, 0.0f}, {0.0f, 1.0f, 1.0f}, {0.0f, 1.0f, 1.0f},
};
constexpr float kMaxDelayMs = 5000.0f;

size_t DelayFrames(float milliseconds, float sampleRate)
{
    // 500 ms at 48000 Hz gives 24000 frames; the minimum of one keeps the ring from being empty.
    return std::max<size_t>(1, static_cast<size_t>(std::lround(milliseconds * sampleRate / 1000.0f)));
}
} // namespace

EchoProcessor::EchoProcessor(int sampleRate)
    : m_SampleRate(static_cast<float>(sampleRate)),
      m_Line(DelayFrames(kMaxDelayMs, static_cast<float>(sampleRate)) * 2, 0.0f),
      m_DelayFrames(DelayFrames(m_DelayMs, m_SampleRate))
{
}

const DSPProcessor::ParameterInfo& EchoProcessor::GetParameterInfo(int index) const
{
    return kParameters[index];
}

void EchoProcessor::SetParameter(int index, float value)
{
    switch (index)
    {
    case 0:
        // Setting the same delay again must not clear the line, or the repeats still sounding
        // would be cut off.
        if (value != m_DelayMs)
        {
            // A new delay starts an empty line, so the first repeat comes exactly one delay later.
            m_DelayMs = value;
            m_DelayFrames = DelayFrames(value, m_SampleRate);
            std::fill(m_Line.begin(), m_Line.end(), 0.0f);
            m_Position = 0;
        }
        break;
    case 1:
        m_Decay = value;
        break;
    case 3:
        m_Dry = value;
        break;
    case 4:
        m_Wet = value;
        break;
    default:
        break;
    }
}

void EchoProcessor::Process(float* buffer, unsigned int frames)
{
    for (unsigned int i = 0; i < frames; ++i)
    {
        for (int c = 0; c < 2; ++c)
        {
            float& sample = buffer[i * 2 + c];
            float& delayed = m_Line[m_Position * 2 + c];
            const float input = sample;
            // The old slot value is needed here before the next line replaces it. With decay 0.5
            // and both mixes 1, an impulse of 1 comes out as 1, 1, 0.5, 0.25.
            sample = m_Dry * input + m_Wet * delayed;
            delayed = input + m_Decay * delayed;
        }
        if (++m_Position >= m_DelayFrames)
            m_Position = 0;
    }
}

} // namespace AudioKit
