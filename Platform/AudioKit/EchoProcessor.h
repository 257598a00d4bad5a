// The echo unit: a delay line per side whose output feeds back scaled by the decay ratio, mixed
// with the dry signal. Parameters: 0 delay ms, 1 decay ratio, 2 channel count (accepted, unused),
// 3 dry mix, 4 wet mix.
#pragma once

#include "Platform/AudioKit/DSPProcessor.h"

#include <vector>

namespace AudioKit
{

class EchoProcessor : public DSPProcessor
{
public:
    explicit EchoProcessor(int sampleRate);

    int GetParameterCount() const override { return 5; }
    const ParameterInfo& GetParameterInfo(int index) const override;
    void SetParameter(int index, float value) override;
    void Process(float* buffer, unsigned int frames) override;

private:
    float m_SampleRate;
    float m_DelayMs = 500.0f;
    float m_Decay = 0.5f;
    float m_Dry = 1.0f;
    float m_Wet = 1.0f;
    // Interleaved stereo, long enough for the longest delay.
    std::vector<float> m_Line;
    size_t m_DelayFrames = 1;
    size_t m_Position = 0;
};

} // namespace AudioKit
