// The chorus filter: dry mix, the three taps' wet mixes, delay, rate, depth and feedback of the
// kit's chorus unit (its parameters 0 to 7 in this order).
#pragma once

#include "Runtime/Audio/AudioFilter.h"

class AudioChorusFilter : public AudioFilter
{
    VORIX_OBJECT_CLASS(AudioChorusFilter, AudioFilter)

public:
    AudioChorusFilter(BaseAllocator* allocator, ObjectCreationMode mode);

    void CheckConsistency() override;
    void Update() override;

    float GetDryMix() const { return m_DryMix; }
    void SetDryMix(float value) { Store(m_DryMix, value); }
    float GetWetMix1() const { return m_WetMix1; }
    void SetWetMix1(float value) { Store(m_WetMix1, value); }
    float GetWetMix2() const { return m_WetMix2; }
    void SetWetMix2(float value) { Store(m_WetMix2, value); }
    float GetWetMix3() const { return m_WetMix3; }
    void SetWetMix3(float value) { Store(m_WetMix3, value); }
    float GetDelay() const { return m_Delay; }
    void SetDelay(float value) { Store(m_Delay, value); }
    float GetRate() const { return m_Rate; }
    void SetRate(float value) { Store(m_Rate, value); }
    float GetDepth() const { return m_Depth; }
    void SetDepth(float value) { Store(m_Depth, value); }
    float GetFeedback() const { return m_FeedBack; }
    void SetFeedback(float value) { Store(m_FeedBack, value); }

    VORIX_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    void Store(float& field, float value)
    {
        field = value;
        Changed();
    }

    float m_DryMix = 0.5f;
    float m_WetMix1 = 0.5f;
    float m_WetMix2 = 0.5f;
    float m_WetMix3 = 0.5f;
    float m_Delay = 40.0f;
    float m_Rate = 0.8f;
    float m_Depth = 0.03f;
    float m_FeedBack = 0.0f;
};

template <class TransferFunction> inline void AudioChorusFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_DryMix, "m_DryMix");
    transfer.Transfer(m_WetMix1, "m_WetMix1");
    transfer.Transfer(m_WetMix2, "m_WetMix2");
    transfer.Transfer(m_WetMix3, "m_WetMix3");
    transfer.Transfer(m_Delay, "m_Delay");
    transfer.Transfer(m_Rate, "m_Rate");
    transfer.Transfer(m_Depth, "m_Depth");
    transfer.Transfer(m_FeedBack, "m_FeedBack");
}
