// The process-wide table of the particle system hooks.
#include "Runtime/Filters/Particles/ParticleSystemHooks.h"

ParticleSystemHooks& GetParticleSystemHooks()
{
    static ParticleSystemHooks hooks;
    return hooks;
}
