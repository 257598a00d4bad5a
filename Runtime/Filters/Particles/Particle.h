// The particle record shared by the emitters, the animator, the world collider and the renderer,
// the dense array that holds a system's particles, and the system-wide particle limit.
#pragma once

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"

#include <cstddef>
#include <vector>

// One live particle; position and velocity are in world space or in the emitter's local space,
// as the emitter simulates. Angles are radians.
struct Particle
{
    Vector3f position = Vector3f::zero;
    Vector3f velocity = Vector3f::zero;
    float size = 0.0f;
    float rotation = 0.0f;
    float angularVelocity = 0.0f;
    // Seconds of life left; the particle dies at or below 0.
    float energy = 0.0f;
    float startEnergy = 0.0f;
    ColorRGBA32 color;
};
static_assert(sizeof(Particle) == 48, "the particle record is 48 bytes");

// Dense and unordered: dead particles are replaced by the last one.
using ParticleArray = std::vector<Particle>;

// No system holds more particles than this (the renderer's shared quad index list has room for
// a few more).
constexpr size_t kMaxParticleCount = 16250;

// Removes the particle at the index in constant time by moving the last particle into its slot.
inline void KillParticle(ParticleArray& particles, size_t index)
{
    particles[index] = particles.back();
    particles.pop_back();
}
