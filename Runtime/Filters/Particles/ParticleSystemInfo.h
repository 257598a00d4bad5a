// The per-system record that the emitter keeps and hands by reference to its animator, world
// collider and renderer each frame.
#pragma once

#include "Runtime/Math/AABB.h"

#include <cstdint>

struct ParticleSystemInfo
{
    // Of the particle positions: reset by the animator each frame, grown by every particle that
    // is emitted or moved.
    MinMaxBox bounds;
    // The emitter's maximum size.
    float maxEmitterParticleSize = 0.0f;
    // The largest size a particle can reach: the animator raises it by its growth over a life.
    float maxParticleSize = 0.0f;
    // The emitter's maximum energy, clamped to 0..1e20.
    float maxEnergy = 0.0f;
    uint8_t useWorldSpace = 0;
    // Set once the emitter had emission on during an update; cleared when it is deactivated.
    uint8_t hadEverEmitOn = 0;
    uint8_t isEmitOn = 0;
};
