// The signal processing behind a DSP unit: its numbered parameters with their ranges and
// defaults, and the in-place processing of interleaved stereo blocks. Buffers are sized when
// the processor is made, so processing allocates nothing.
#pragma once

#include <memory>

namespace AudioKit
{

class DSPProcessor
{
public:
    struct ParameterInfo
    {
        float minimum;
        float maximum;
        float defaultValue;
    };

    virtual ~DSPProcessor() = default;

    virtual int GetParameterCount() const = 0;
    virtual const ParameterInfo& GetParameterInfo(int index) const = 0;
    // The index and value are already checked against the parameter's range.
    virtual void SetParameter(int index, float value) = 0;
    // In place over frames interleaved stereo frames.
    virtual void Process(float* buffer, unsigned int frames) = 0;
};

// The processor of a DSP type at the output rate; null for a type the kit does not have.
std::unique_ptr<DSPProcessor> CreateDSPProcessor(int type, int sampleRate);

// Millibels to a linear gain.
float MillibelsToGain(float millibels);

} // namespace AudioKit
