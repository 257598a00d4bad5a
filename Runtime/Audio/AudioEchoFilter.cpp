// The echo filter's parameters; parameter 2 of the unit (its channel count) stays the kit's.
#include "Runtime/Audio/AudioEchoFilter.h"

#include "Platform/AudioKit/AudioKitTypes.h"

#include <algorithm>

AudioEchoFilter::AudioEchoFilter(BaseAllocator* allocator, ObjectCreationMode mode)
    : AudioFilter(allocator, mode, AudioKit::kDSPTypeEcho)
{
}

void AudioEchoFilter::CheckConsistency()
{
    Super::CheckConsistency();
    // Compared as a signed number, so a stored value past 2^31 counts as below the minimum.
    m_Delay = static_cast<uint32_t>(std::clamp(static_cast<int32_t>(m_Delay), 10, 5000));
    m_DecayRatio = std::clamp(m_DecayRatio, 0.0f, 1.0f);
    m_DryMix = std::clamp(m_DryMix, 0.0f, 1.0f);
    m_WetMix = std::clamp(m_WetMix, 0.0f, 1.0f);
}

void AudioEchoFilter::Update()
{
    SetDSPParameter(0, static_cast<float>(m_Delay));
    SetDSPParameter(1, m_DecayRatio);
    SetDSPParameter(3, m_DryMix);
    SetDSPParameter(4, m_WetMix);
}

void AudioEchoFilter::SetDelay(uint32_t milliseconds)
{
    m_Delay = milliseconds;
    Changed();
}

void AudioEchoFilter::SetDecayRatio(float value)
{
    m_DecayRatio = value;
    Changed();
}

void AudioEchoFilter::SetDryMix(float value)
{
    m_DryMix = value;
    Changed();
}

void AudioEchoFilter::SetWetMix(float value)
{
    m_WetMix = value;
    Changed();
}

VORIX_IMPLEMENT_OBJECT_SERIALIZE(AudioEchoFilter)
