// The low-pass and high-pass units: a two-pole resonant filter per side, with cutoff (Hz) and
// resonance Q as parameters 0 and 1.
#pragma once

#include "Platform/AudioKit/DSPProcessor.h"

namespace AudioKit
{

class BiquadFilterProcessor : public DSPProcessor
{
public:
    BiquadFilterProcessor(bool highPass, int sampleRate);

    int GetParameterCount() const override { return 2; }
    const ParameterInfo& GetParameterInfo(int index) const override;
    void SetParameter(int index, float value) override;
    void Process(float* buffer, unsigned int frames) override;

private:
    void UpdateCoefficients();

    bool m_HighPass;
    float m_SampleRate;
    float m_Cutoff = 5000.0f;
    float m_Resonance = 1.0f;
    float m_B0 = 1.0f, m_B1 = 0.0f, m_B2 = 0.0f, m_A1 = 0.0f, m_A2 = 0.0f;
    // Per side: the last two inputs and outputs.
    float m_X1[2] = {}, m_X2[2] = {}, m_Y1[2] = {}, m_Y2[2] = {};
};

} // namespace AudioKit
