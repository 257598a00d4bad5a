// The chorus unit: three taps of a delay line swept by one slow oscillator a quarter turn
// apart, mixed with the dry signal; the first tap feeds back. Parameters: 0 dry mix, 1 to 3
// the taps' wet mixes, 4 delay ms, 5 rate Hz, 6 depth, 7 feedback.
#pragma once

#include "Platform/AudioKit/DSPProcessor.h"

#include <vector>

namespace AudioKit
{

class ChorusProcessor : public DSPProcessor
{
public:
    explicit ChorusProcessor(int sampleRate);

    int GetParameterCount() const override { return 8; }
    const ParameterInfo& GetParameterInfo(int index) const override;
    void SetParameter(int index, float value) override;
    void Process(float* buffer, unsigned int frames) override;

private:
    // The delay line read a fractional number of frames back from the write position.
    float ReadBack(int side, double framesBack) const;

    double m_SampleRate;
    float m_Parameters[8];
    double m_Phase = 0.0;
    std::vector<float> m_Line;
    size_t m_LineFrames;
    size_t m_Write = 0;
};

} // namespace AudioKit
