// The distortion unit: a soft-clipping wave shaper whose drive grows with the level (parameter 0,
// 0 to 1); the output is held within full scale.
#pragma once

#include "Platform/AudioKit/DSPProcessor.h"

namespace AudioKit
{

class DistortionProcessor : public DSPProcessor
{
public:
    DistortionProcessor() { SetParameter(0, 0.5f); }

    int GetParameterCount() const override { return 1; }
    const ParameterInfo& GetParameterInfo(int index) const override;
    void SetParameter(int index, float value) override;
    void Process(float* buffer, unsigned int frames) override;

private:
    float m_Drive = 0.0f;
};

} // namespace AudioKit
