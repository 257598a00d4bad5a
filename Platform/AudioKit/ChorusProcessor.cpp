// Chorus: modulated short delays that thicken the sound.
#include "Platform/AudioKit/ChorusProcessor.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace AudioKit
{

namespace
{
// Thickens a stereo signal by mixing in three copies read from a delay line, each at a delay swept
// by a sine. For each frame, Process works out the swept delays, reads them through ReadBack for
// both sides, and only then writes the input plus feedback into the line and moves the write
// position and phase on. Parameters are stored by index, so this table, the enum and m_Parameters
// must keep the same order.
const DSPProcessor::ParameterInfo kParameters[] = {
    {0.0f, 1.0f, 0.5f},    {0.0f, 1.0f, 0.5f},  {0.0f, 1.0f, 0.5f},  {0.0f, 1.0f, 0.5f},
    {0.1f, 100.0f, 40.0f}, {0.0f, 20.0f, 0.8f}, {0.0f, 1.0f, 0.03f}, {0.0f, 1.0f, 0.0f},
};
enum
{
    kDry = 0,
    kWet1 = 1,
    kDelay = 4,
    kRate = 5,
    kDepth = 6,
    kFeedback = 7,
};
// The longest delay (100 ms) swept by the deepest depth doubles.
constexpr double kMaxSweptSeconds = 0.2;
// Full feedback would hold a tone for ever.
constexpr float kMaxFeedback = 0.99f;
} // namespace

ChorusProcessor::ChorusProcessor(int sampleRate)
    : m_SampleRate(sampleRate), m_LineFrames(static_cast<size_t>(kMaxSweptSeconds * sampleRate) + 4)
{
    for (int i = 0; i < GetParameterCount(); ++i)
        m_Parameters[i] = kParameters[i].defaultValue;
    // m_Line is declared before m_LineFrames, so it is sized here, once the frame count is set:
    // 9604 frames of two samples at 48000 Hz.
    m_Line.assign(m_LineFrames * 2, 0.0f);
}

const DSPProcessor::ParameterInfo& ChorusProcessor::GetParameterInfo(int index) const
{
    return kParameters[index];
}

void ChorusProcessor::SetParameter(int index, float value)
{
    m_Parameters[index] = value;
}

float ChorusProcessor::ReadBack(int side, double framesBack) const
{
    // With m_Write at 10, 2.25 frames back is position 7.75: frame 7 moved three quarters of the
    // way to frame 8.
    double position = static_cast<double>(m_Write) - framesBack;
    while (position < 0.0)
        position += static_cast<double>(m_LineFrames);
    const size_t first = static_cast<size_t>(position) % m_LineFrames;
    const size_t second = (first + 1) % m_LineFrames;
    const float frac = static_cast<float>(position - std::floor(position));
    return m_Line[first * 2 + side] + (m_Line[second * 2 + side] - m_Line[first * 2 + side]) * frac;
}

void ChorusProcessor::Process(float* buffer, unsigned int frames)
{
    const double baseFrames = m_Parameters[kDelay] * m_SampleRate / 1000.0;
    const double step = 2.0 * std::numbers::pi * m_Parameters[kRate] / m_SampleRate;
    const float feedback = std::min(m_Parameters[kFeedback], kMaxFeedback);
    const double maxBack = static_cast<double>(m_LineFrames) - 2.0;
    for (unsigned int i = 0; i < frames; ++i)
    {
        double back[3];
        for (int tap = 0; tap < 3; ++tap)
        {
            // A 40 ms delay at 48000 Hz is 1920 frames; depth 0.03 sweeps it between about 1862
            // and 1978.
            const double sweep = 1.0 + m_Parameters[kDepth] * std::sin(m_Phase + tap * std::numbers::pi / 2.0);
            // The slot at m_Write still holds the oldest frame; a delay of at least 1 keeps it out
            // of the interpolation.
            back[tap] = std::clamp(baseFrames * sweep, 1.0, maxBack);
        }
        for (int c = 0; c < 2; ++c)
        {
            float& sample = buffer[i * 2 + c];
            const float input = sample;
            float wet = 0.0f;
            float first = 0.0f;
            for (int tap = 0; tap < 3; ++tap)
            {
                const float value = ReadBack(c, back[tap]);
                if (tap == 0)
                    first = value;
                wet += m_Parameters[kWet1 + tap] * value;
            }
            m_Line[m_Write * 2 + c] = input + feedback * first;
            sample = m_Parameters[kDry] * input + wet;
        }
        m_Write = (m_Write + 1) % m_LineFrames;
        m_Phase = std::fmod(m_Phase + step, 2.0 * std::numbers::pi);
    }
}

} // namespace AudioKit
