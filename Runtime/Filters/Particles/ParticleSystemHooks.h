// What the particle classes ask of the classes built above them: a particle system's update
// asks the world particle collider (class 76) and the particle renderer (class 26), the
// particle renderer asks the cameras. Their modules install the entries in their class
// registration; without them systems still emit and animate, and the camera counts as still.
#pragma once

#include "Runtime/Filters/Particles/Particle.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/HookTable.h"

class Component;
struct ParticleSystemInfo;

struct ParticleSystemHooks : HookTable
{
    ParticleSystemHooks() : HookTable("ParticleSystemHooks") {}

    // Collides the particles with the world after the animator; may remove particles with
    // KillParticle.
    Hook<void(Component& collider, ParticleArray& particles, ParticleSystemInfo& info, float deltaTime)>
        updateParticleCollider{*this, "updateParticleCollider"};
    // Links the renderer into the list of renderers refreshed before culling
    // (Renderer::SetPendingSceneUpdate with true), where it takes its visibility and bounds
    // from the emitter.
    Hook<void(Component& renderer)> setRendererPendingSceneUpdate{*this, "setRendererPendingSceneUpdate"};
    // Where the current camera is going: its velocity in world space.
    Hook<Vector3f()> cameraVelocity{*this, "cameraVelocity"};
};

ParticleSystemHooks& GetParticleSystemHooks();
