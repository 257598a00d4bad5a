// The particle renderer and world particle collider classes, and the particle system hooks
// through which every emitter's update reaches them.
#include "Runtime/Filters/Particles/ParticleRendererClassRegistration.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Filters/Particles/ParticleRenderer.h"
#include "Runtime/Filters/Particles/ParticleSystemHooks.h"
#include "Runtime/Filters/Particles/WorldParticleCollider.h"

namespace
{
void UpdateParticleCollider(Component& collider, ParticleArray& particles, ParticleSystemInfo& info, float deltaTime)
{
    static_cast<WorldParticleCollider&>(collider).UpdateParticleCollisions(particles, info, deltaTime);
}

void SetRendererPendingSceneUpdate(Component& renderer)
{
    static_cast<Renderer&>(renderer).SetPendingSceneUpdate(true);
}
} // namespace

void RegisterParticleRendererClasses()
{
    RegisterClassCallbacksOf<ParticleRenderer>();
    RegisterClassCallbacksOf<WorldParticleCollider>();
    ParticleSystemHooks& hooks = GetParticleSystemHooks();
    hooks.updateParticleCollider = &UpdateParticleCollider;
    hooks.setRendererPendingSceneUpdate = &SetRendererPendingSceneUpdate;
}
