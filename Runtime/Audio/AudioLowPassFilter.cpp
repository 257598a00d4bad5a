// The low-pass filter's parameters and its distance curve.
#include "Runtime/Audio/AudioLowPassFilter.h"

#include "Platform/AudioKit/AudioKitTypes.h"

#include <algorithm>

AudioLowPassFilter::AudioLowPassFilter(BaseAllocator* allocator, ObjectCreationMode mode)
    : AudioFilter(allocator, mode, AudioKit::kDSPTypeLowPass)
{
}

// Applies the limits to the stored fields; values from the setters or the distance curve pass to
// the unit without them.
void AudioLowPassFilter::CheckConsistency()
{
    Super::CheckConsistency();
    m_CutoffFrequency = std::clamp(m_CutoffFrequency, 10.0f, 22000.0f);
    m_LowpassResonanceQ = std::clamp(m_LowpassResonanceQ, 1.0f, 10.0f);
}

void AudioLowPassFilter::Update()
{
    SetDSPParameter(0, m_CutoffFrequency);
    SetDSPParameter(1, m_LowpassResonanceQ);
}

void AudioLowPassFilter::SetCutoffFrequency(float value)
{
    m_CutoffFrequency = value;
    Changed();
}

void AudioLowPassFilter::SetLowpassResonanceQ(float value)
{
    m_LowpassResonanceQ = value;
    Changed();
}

void AudioLowPassFilter::ApplyDistance(float distance)
{
    // With no key or a single key there is no range to follow, so the cutoff stays as it was set.
    if (m_LowpassLevelCustomCurve.GetKeyCount() <= 1)
        return;
    const auto [first, last] = m_LowpassLevelCustomCurve.GetRange();
    const float level = m_LowpassLevelCustomCurve.Evaluate(std::clamp(distance, first, last));
    // Level 0.5 gives 22000 - 10995 = 11005 Hz. The result overwrites the stored cutoff, so a
    // value from SetCutoffFrequency lasts until the next distance update with a usable curve.
    m_CutoffFrequency = 22000.0f - 21990.0f * level;
    Changed();
}

VORIX_IMPLEMENT_OBJECT_SERIALIZE(AudioLowPassFilter)
