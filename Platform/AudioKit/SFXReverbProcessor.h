// The reverb unit: the input, shaped by the room's high- and low-frequency levels, feeds an
// early-reflection tap and, after the reverb delay, a late reverberation of four damped comb
// filters and two all-pass diffusers per side. Parameters (levels in millibels): 0 dry level,
// 1 room, 2 room HF, 3 room rolloff, 4 decay time, 5 decay HF ratio, 6 reflections level,
// 7 reflections delay, 8 reverb level, 9 reverb delay, 10 diffusion, 11 density,
// 12 HF reference, 13 room LF, 14 LF reference.
#pragma once

#include "Platform/AudioKit/AudioKitTypes.h"
#include "Platform/AudioKit/DSPProcessor.h"

#include <vector>

namespace AudioKit
{

class SFXReverbProcessor : public DSPProcessor
{
public:
    static constexpr int kParameterCount = 15;

    explicit SFXReverbProcessor(int sampleRate);

    int GetParameterCount() const override { return kParameterCount; }
    const ParameterInfo& GetParameterInfo(int index) const override;
    void SetParameter(int index, float value) override;
    // Dry level times the input plus the reverberation.
    void Process(float* buffer, unsigned int frames) override;
    // The reverberation alone of input into wet; both interleaved stereo.
    void ProcessWet(const float* input, float* wet, unsigned int frames);
    // The parameters of a reverb record, each held within its range; the dry level stays.
    void SetProperties(const ReverbProperties& properties);

private:
    struct DelayLine
    {
        std::vector<float> samples;
        size_t length = 1;
        size_t position = 0;
        float state = 0.0f;
    };

    void UpdateDerived();
    float ProcessSide(int side, float input);

    float m_SampleRate;
    float m_Parameters[kParameterCount];
    bool m_Dirty = true;

    float m_DryGain = 1.0f;
    float m_ReflectionsGain = 0.0f;
    float m_LateGain = 0.0f;
    float m_HFGain = 1.0f;
    float m_LFGain = 1.0f;
    float m_HFCoefficient = 0.0f;
    float m_LFCoefficient = 0.0f;
    float m_Damping = 0.0f;
    float m_AllPassGain = 0.0f;
    float m_CombFeedback[4] = {};
    float m_CombInputScale[4] = {};
    size_t m_ReflectionsFrames = 0;
    size_t m_LateFrames = 0;

    float m_HFState[2] = {};
    float m_LFState[2] = {};
    // Per side: the pre-delay line, four combs and two all-passes.
    DelayLine m_PreDelay[2];
    DelayLine m_Combs[2][4];
    DelayLine m_AllPasses[2][2];
};

} // namespace AudioKit
