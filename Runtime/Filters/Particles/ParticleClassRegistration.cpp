// The particle classes, entered after the engine core's and the mesh classes.
#include "Runtime/Filters/Particles/ParticleClassRegistration.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Filters/Particles/EllipsoidParticleEmitter.h"
#include "Runtime/Filters/Particles/MeshParticleEmitter.h"
#include "Runtime/Filters/Particles/ParticleAnimator.h"
#include "Runtime/Filters/Particles/ParticleEmitter.h"

void RegisterParticleClasses()
{
    RegisterClassCallbacksOf<ParticleAnimator>();
    RegisterClassCallbacksOf<EllipsoidParticleEmitter>();
    RegisterClassCallbacksOf<MeshParticleEmitter>(&MeshParticleEmitter::InitializeClass);
    RegisterClassCallbacksOf<ParticleEmitter>();
}
