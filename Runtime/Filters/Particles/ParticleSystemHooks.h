// What a particle system's update asks of the classes that are built outside this library: the
// world particle collider (class 76) and the particle renderer (class 26). Their modules install
// the entries; an empty entry is skipped, so systems emit and animate without them.
#pragma once

#include "Runtime/Filters/Particles/Particle.h"

class Component;
struct ParticleSystemInfo;

struct ParticleSystemHooks
{
    // Collides the particles with the world after the animator; may remove particles with
    // KillParticle.
    void (*updateParticleCollider)(Component& collider, ParticleArray& particles, ParticleSystemInfo& info,
                                   float deltaTime) = nullptr;
    // Links the renderer into the list of renderers refreshed before culling
    // (Renderer::SetPendingSceneUpdate with true), where it takes its visibility and bounds
    // from the emitter.
    void (*setRendererPendingSceneUpdate)(Component& renderer) = nullptr;
};

ParticleSystemHooks& GetParticleSystemHooks();
