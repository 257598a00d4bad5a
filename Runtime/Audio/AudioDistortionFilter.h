// The distortion filter: the level of the kit's distortion unit.
#pragma once

#include "Runtime/Audio/AudioFilter.h"

class AudioDistortionFilter : public AudioFilter
{
    VORIX_OBJECT_CLASS(AudioDistortionFilter, AudioFilter)

public:
    AudioDistortionFilter(BaseAllocator* allocator, ObjectCreationMode mode);

    void CheckConsistency() override;
    // Pushes the level as parameter 0. The base class calls this after creating the unit, after
    // loading and after a setter, so it has to work without a unit as well.
    void Update() override;

    float GetDistortionLevel() const { return m_DistortionLevel; }
    void SetDistortionLevel(float value);

    VORIX_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    // The default lies in the middle of the 0 to 1 range that CheckConsistency keeps.
    float m_DistortionLevel = 0.5f;
};

template <class TransferFunction> inline void AudioDistortionFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_DistortionLevel, "m_DistortionLevel");
}
