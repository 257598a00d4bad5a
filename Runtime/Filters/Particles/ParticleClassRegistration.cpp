// The particle classes, entered after the engine core's and the mesh classes, and the reseeding
// of their random generators after every level load.
#include "Runtime/Filters/Particles/ParticleClassRegistration.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Filters/Particles/EllipsoidParticleEmitter.h"
#include "Runtime/Filters/Particles/MeshParticleEmitter.h"
#include "Runtime/Filters/Particles/ParticleAnimator.h"
#include "Runtime/Filters/Particles/ParticleEmitter.h"
#include "Runtime/Misc/SaveAndLoadHelper.h"

namespace
{
// The seeds the generators start the process with.
void ReseedParticleRandomGenerators()
{
    ParticleAnimator::GetRandom().SetSeed(2);
    EllipsoidParticleEmitter::GetRandom().SetSeed(3);
    MeshParticleEmitter::GetRandom().SetSeed(4);
    ParticleEmitter::GetEmissionRandom().SetSeed(5);
}
} // namespace

void RegisterParticleClasses()
{
    RegisterClassCallbacksOf<ParticleAnimator>();
    RegisterClassCallbacksOf<EllipsoidParticleEmitter>();
    RegisterClassCallbacksOf<MeshParticleEmitter>(&MeshParticleEmitter::InitializeClass);
    RegisterClassCallbacksOf<ParticleEmitter>();
    GetLevelLoadHooks().reseedRandomGenerators = &ReseedParticleRandomGenerators;
}
