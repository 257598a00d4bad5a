// Distortion: y = (1 + k) x / (1 + k |x|), clipped to full scale; level 0 leaves the signal as is.
#include "Platform/AudioKit/DistortionProcessor.h"

#include <algorithm>
#include <cmath>

namespace AudioKit
{

namespace
{
const DSPProcessor::ParameterInfo kParameter = {0.0f, 1.0f, 0.5f};
// Level 1 would make the drive infinite.
constexpr float kMaxLevel = 0.99f;
} // namespace

const DSPProcessor::ParameterInfo& DistortionProcessor::GetParameterInfo(int) const
{
    return kParameter;
}

void DistortionProcessor::SetParameter(int, float value)
{
    const float level = std::min(value, kMaxLevel);
    m_Drive = 2.0f * level / (1.0f - level);
}

void DistortionProcessor::Process(float* buffer, unsigned int frames)
{
    for (unsigned int i = 0; i < frames * 2; ++i)
    {
        const float x = buffer[i];
        const float shaped = (1.0f + m_Drive) * x / (1.0f + m_Drive * std::fabs(x));
        buffer[i] = std::clamp(shaped, -1.0f, 1.0f);
    }
}

} // namespace AudioKit
