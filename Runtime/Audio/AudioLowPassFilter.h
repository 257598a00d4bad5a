// The low-pass filter: cutoff and resonance of the kit's low-pass unit, and a curve of the
// low-pass level against the distance to the listener that the source's 3D update follows.
#pragma once

#include "Runtime/Animation/AnimationCurve.h"
#include "Runtime/Audio/AudioFilter.h"

class AudioLowPassFilter : public AudioFilter
{
    VORIX_OBJECT_CLASS(AudioLowPassFilter, AudioFilter)

public:
    AudioLowPassFilter(BaseAllocator* allocator, ObjectCreationMode mode);

    void CheckConsistency() override;
    void Update() override;

    float GetCutoffFrequency() const { return m_CutoffFrequency; }
    void SetCutoffFrequency(float value);
    float GetLowpassResonanceQ() const { return m_LowpassResonanceQ; }
    void SetLowpassResonanceQ(float value);
    AnimationCurve& GetLowpassLevelCustomCurve() { return m_LowpassLevelCustomCurve; }
    // The source's 3D update: with more than one key, the cutoff follows the curve's level at
    // the distance (clamped into the keys): 22000 Hz at level 0 down to 10 Hz at level 1.
    void ApplyDistance(float distance);

    VORIX_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    AnimationCurve m_LowpassLevelCustomCurve;
    float m_CutoffFrequency = 5000.0f;
    float m_LowpassResonanceQ = 1.0f;
};

template <class TransferFunction> inline void AudioLowPassFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_CutoffFrequency, "m_CutoffFrequency");
    transfer.Transfer(m_LowpassResonanceQ, "m_LowpassResonanceQ");
    transfer.Transfer(m_LowpassLevelCustomCurve, "lowpassLevelCustomCurve");
}
