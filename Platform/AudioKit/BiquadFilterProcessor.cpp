// Resonant low-pass and high-pass filtering with the usual two-pole coefficients.
#include "Platform/AudioKit/BiquadFilterProcessor.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace AudioKit
{

namespace
{
// Filters interleaved stereo audio in place with a second-order recursive filter. Setting a
// parameter recomputes all the coefficients at once, and Process applies them to each side with
// that side's own history. The history carries over from block to block and through parameter
// changes.
const DSPProcessor::ParameterInfo kParameters[] = {
    {10.0f, 22000.0f, 5000.0f},
    {1.0f, 10.0f, 1.0f},
};
} // namespace

BiquadFilterProcessor::BiquadFilterProcessor(bool highPass, int sampleRate)
    : m_HighPass(highPass), m_SampleRate(static_cast<float>(sampleRate))
{
    UpdateCoefficients();
}

const DSPProcessor::ParameterInfo& BiquadFilterProcessor::GetParameterInfo(int index) const
{
    return kParameters[index];
}

void BiquadFilterProcessor::SetParameter(int index, float value)
{
    if (index == 0)
        m_Cutoff = value;
    else
        m_Resonance = value;
    UpdateCoefficients();
}

void BiquadFilterProcessor::UpdateCoefficients()
{
    // Cutoffs at or above the Nyquist frequency are held just below it.
    const float cutoff = std::min(m_Cutoff, 0.49f * m_SampleRate);
    // The cutoff as radians per sample: 5000 Hz at a rate of 48000 gives about 0.654.
    const double w0 = 2.0 * std::numbers::pi * cutoff / m_SampleRate;
    const double cosW0 = std::cos(w0);
    const double alpha = std::sin(w0) / (2.0 * m_Resonance);
    const double a0 = 1.0 + alpha;
    // With these terms the low-pass has gain 1 at 0 Hz, while the high-pass coefficients b0 + b1 +
    // b2 sum to zero and block a constant signal.
    const double side = m_HighPass ? (1.0 + cosW0) / 2.0 : (1.0 - cosW0) / 2.0;
    m_B0 = static_cast<float>(side / a0);
    m_B1 = static_cast<float>((m_HighPass ? -2.0 * side : 2.0 * side) / a0);
    m_B2 = m_B0;
    m_A1 = static_cast<float>(-2.0 * cosW0 / a0);
    m_A2 = static_cast<float>((1.0 - alpha) / a0);
}

void BiquadFilterProcessor::Process(float* buffer, unsigned int frames)
{
    for (unsigned int i = 0; i < frames; ++i)
    {
        for (int c = 0; c < 2; ++c)
        {
            float& sample = buffer[i * 2 + c];
            const float x = sample;
            const float y = m_B0 * x + m_B1 * m_X1[c] + m_B2 * m_X2[c] - m_A1 * m_Y1[c] - m_A2 * m_Y2[c];
            // The older value must move first; in the other order both history slots would hold
            // the newest input.
            m_X2[c] = m_X1[c];
            m_X1[c] = x;
            m_Y2[c] = m_Y1[c];
            m_Y1[c] = y;
            sample = y;
        }
    }
}

} // namespace AudioKit
