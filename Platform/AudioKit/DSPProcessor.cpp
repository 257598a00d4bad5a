// The processor of each DSP type and the level conversion the units share.
#include "Platform/AudioKit/DSPProcessor.h"

#include "Platform/AudioKit/AudioKitTypes.h"
#include "Platform/AudioKit/BiquadFilterProcessor.h"
#include "Platform/AudioKit/ChorusProcessor.h"
#include "Platform/AudioKit/DistortionProcessor.h"
#include "Platform/AudioKit/EchoProcessor.h"
#include "Platform/AudioKit/SFXReverbProcessor.h"

#include <cmath>

namespace AudioKit
{

// Makes the processor for a DSP type and converts millibel levels to linear gains. The output rate
// goes to the processors that take one; distortion shapes each sample alone and needs none. A null
// result must be caught before a DSP is built, since its constructor uses the processor at once.
std::unique_ptr<DSPProcessor> CreateDSPProcessor(int type, int sampleRate)
{
    switch (type)
    {
    case kDSPTypeLowPass:
        return std::make_unique<BiquadFilterProcessor>(false, sampleRate);
    case kDSPTypeHighPass:
        return std::make_unique<BiquadFilterProcessor>(true, sampleRate);
    case kDSPTypeEcho:
        return std::make_unique<EchoProcessor>(sampleRate);
    case kDSPTypeDistortion:
        return std::make_unique<DistortionProcessor>();
    case kDSPTypeChorus:
        return std::make_unique<ChorusProcessor>(sampleRate);
    case kDSPTypeSFXReverb:
        return std::make_unique<SFXReverbProcessor>(sampleRate);
    default:
        return nullptr;
    }
}

float MillibelsToGain(float millibels)
{
    // 2000 millibels are 20 dB, a factor of ten in amplitude: 0 gives 1, -2000 gives 0.1.
    return std::pow(10.0f, millibels / 2000.0f);
}

} // namespace AudioKit
