// The chorus filter's parameters.
#include "Runtime/Audio/AudioChorusFilter.h"

#include "Platform/AudioKit/AudioKitTypes.h"

#include <algorithm>

AudioChorusFilter::AudioChorusFilter(BaseAllocator* allocator, ObjectCreationMode mode)
    : AudioFilter(allocator, mode, AudioKit::kDSPTypeChorus)
{
}

void AudioChorusFilter::CheckConsistency()
{
    Super::CheckConsistency();
    for (float* mix : {&m_DryMix, &m_WetMix1, &m_WetMix2, &m_WetMix3, &m_Depth, &m_FeedBack})
        *mix = std::clamp(*mix, 0.0f, 1.0f);
    m_Delay = std::clamp(m_Delay, 0.1f, 100.0f);
    m_Rate = std::clamp(m_Rate, 0.0f, 20.0f);
}

void AudioChorusFilter::Update()
{
    const float values[] = {m_DryMix, m_WetMix1, m_WetMix2, m_WetMix3, m_Delay, m_Rate, m_Depth, m_FeedBack};
    for (int i = 0; i < 8; ++i)
        SetDSPParameter(i, values[i]);
}

VORIX_IMPLEMENT_OBJECT_SERIALIZE(AudioChorusFilter)
