// The high-pass filter: cutoff and resonance of the kit's high-pass unit.
#pragma once

#include "Runtime/Audio/AudioFilter.h"

class AudioHighPassFilter : public AudioFilter
{
    VORIX_OBJECT_CLASS(AudioHighPassFilter, AudioFilter)

public:
    AudioHighPassFilter(BaseAllocator* allocator, ObjectCreationMode mode);

    void CheckConsistency() override;
    // Resends both parameters; without a unit the values stay in the fields until CreateDSP makes
    // one and calls this.
    void Update() override;

    float GetCutoffFrequency() const { return m_CutoffFrequency; }
    // Reaches the unit at once and unclamped, and marks the object changed.
    void SetCutoffFrequency(float value);
    float GetHighpassResonanceQ() const { return m_HighpassResonanceQ; }
    void SetHighpassResonanceQ(float value);

    VORIX_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    // Both defaults lie within the ranges of CheckConsistency; the resonance starts at its lower
    // limit of 1.
    float m_CutoffFrequency = 5000.0f;
    float m_HighpassResonanceQ = 1.0f;
};

template <class TransferFunction> inline void AudioHighPassFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_CutoffFrequency, "m_CutoffFrequency");
    transfer.Transfer(m_HighpassResonanceQ, "m_HighpassResonanceQ");
}
