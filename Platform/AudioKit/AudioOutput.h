// Where the mixer's blocks go: the interface of the kit's outputs.
#pragma once

#include "Platform/AudioKit/AudioKitTypes.h"

namespace AudioKit
{

class AudioOutput
{
public:
    virtual ~AudioOutput() = default;
    // Starts pulling blocks of blockFrames stereo frames from the system's mixer.
    virtual Result Start(System& system, int sampleRate, unsigned int blockFrames) = 0;
    virtual void Stop() = 0;
};

} // namespace AudioKit
