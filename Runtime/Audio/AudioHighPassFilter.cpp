// The high-pass filter's parameters.
#include "Runtime/Audio/AudioHighPassFilter.h"

#include "Platform/AudioKit/AudioKitTypes.h"

#include <algorithm>

AudioHighPassFilter::AudioHighPassFilter(BaseAllocator* allocator, ObjectCreationMode mode)
    : AudioFilter(allocator, mode, AudioKit::kDSPTypeHighPass)
{
}

// Limits the cutoff to 10 to 22000 Hz and the resonance to 1 to 10, so a stored cutoff of 5
// becomes 10.
void AudioHighPassFilter::CheckConsistency()
{
    Super::CheckConsistency();
    m_CutoffFrequency = std::clamp(m_CutoffFrequency, 10.0f, 22000.0f);
    m_HighpassResonanceQ = std::clamp(m_HighpassResonanceQ, 1.0f, 10.0f);
}

// The indices are the unit's parameter numbers: 0 is the cutoff, 1 the resonance. Swapping them
// would send hertz as resonance.
void AudioHighPassFilter::Update()
{
    SetDSPParameter(0, m_CutoffFrequency);
    SetDSPParameter(1, m_HighpassResonanceQ);
}

void AudioHighPassFilter::SetCutoffFrequency(float value)
{
    m_CutoffFrequency = value;
    Changed();
}

void AudioHighPassFilter::SetHighpassResonanceQ(float value)
{
    m_HighpassResonanceQ = value;
    Changed();
}

VORIX_IMPLEMENT_OBJECT_SERIALIZE(AudioHighPassFilter)
