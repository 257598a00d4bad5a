// The distortion filter's level.
#include "Runtime/Audio/AudioDistortionFilter.h"

#include "Platform/AudioKit/AudioKitTypes.h"

#include <algorithm>

AudioDistortionFilter::AudioDistortionFilter(BaseAllocator* allocator, ObjectCreationMode mode)
    : AudioFilter(allocator, mode, AudioKit::kDSPTypeDistortion)
{
}

// Forces the level into 0 to 1, so a stored 1.7 becomes 1.
void AudioDistortionFilter::CheckConsistency()
{
    Super::CheckConsistency();
    m_DistortionLevel = std::clamp(m_DistortionLevel, 0.0f, 1.0f);
}

void AudioDistortionFilter::Update()
{
    SetDSPParameter(0, m_DistortionLevel);
}

// Stores the value unclamped and hands it to the unit at once through Changed; the range is
// applied in CheckConsistency.
void AudioDistortionFilter::SetDistortionLevel(float value)
{
    m_DistortionLevel = value;
    Changed();
}

VORIX_IMPLEMENT_OBJECT_SERIALIZE(AudioDistortionFilter)
