// The echo filter: delay (whole milliseconds), decay ratio and the dry and wet mixes of the
// kit's echo unit.
#pragma once

#include "Runtime/Audio/AudioFilter.h"

#include <cstdint>

class AudioEchoFilter : public AudioFilter
{
    VORIX_OBJECT_CLASS(AudioEchoFilter, AudioFilter)

public:
    AudioEchoFilter(BaseAllocator* allocator, ObjectCreationMode mode);

    void CheckConsistency() override;
    // Pushes all four values each time, so one changed setting resends the others too.
    void Update() override;

    uint32_t GetDelay() const { return m_Delay; }
    // Takes the number as given; the 10 to 5000 range is applied in CheckConsistency and not here.
    void SetDelay(uint32_t milliseconds);
    float GetDecayRatio() const { return m_DecayRatio; }
    void SetDecayRatio(float value);
    float GetDryMix() const { return m_DryMix; }
    void SetDryMix(float value);
    float GetWetMix() const { return m_WetMix; }
    void SetWetMix(float value);

    VORIX_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    // Unsigned here but clamped as a signed number, and converted to float for the unit.
    uint32_t m_Delay = 500;
    float m_DecayRatio = 0.5f;
    float m_DryMix = 1.0f;
    float m_WetMix = 1.0f;
};

template <class TransferFunction> inline void AudioEchoFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.TransferUnsignedInt(m_Delay, "m_Delay");
    transfer.Transfer(m_DecayRatio, "m_DecayRatio");
    // The wet mix is transferred before the dry mix, the reverse of the field order. Data read by
    // position depends on this sequence.
    transfer.Transfer(m_WetMix, "m_WetMix");
    transfer.Transfer(m_DryMix, "m_DryMix");
}
