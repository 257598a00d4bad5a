// The state of one channel slot of the mixer: what plays, its settings, 3D facts and the
// resampling cursor. Channel handles name a slot and its generation.
#pragma once

#include "Platform/AudioKit/AudioKitTypes.h"

#include <cstdint>

namespace AudioKit
{

class ChannelGroup;

struct ChannelVoice
{
    bool active = false;
    uint32_t generation = 1;
    Sound* sound = nullptr;
    ChannelGroup* group = nullptr;
    void* userData = nullptr;

    bool paused = false;
    bool mute = false;
    float volume = 1.0f;
    float frequency = 0.0f;
    float pan = 0.0f;
    int priority = 128;
    uint32_t mode = 0;
    // The DSP clock at which the channel starts; 0 starts at once.
    uint64_t startClock = 0;

    Vector position3D;
    Vector velocity3D;
    Vector coneOrientation{0.0f, 0.0f, 1.0f};
    float minDistance = 1.0f;
    float maxDistance = 10000.0f;
    float dopplerLevel = 1.0f;
    float coneInsideAngle = 360.0f;
    float coneOutsideAngle = 360.0f;
    float coneOutsideVolume = 1.0f;
    float panLevel = 1.0f;
    float spread = 0.0f;

    // Resampling: frame a is at position (a frame index of the sound), b follows it; frac is
    // the place between them. readCursor is the next frame the sound gives.
    int64_t readCursor = 0;
    int64_t position = 0;
    double frac = 0.0;
    float a[2] = {0.0f, 0.0f};
    float b[2] = {0.0f, 0.0f};
    bool bValid = false;
    bool primed = false;
};

} // namespace AudioKit
