// The installed particle system hooks.
#include "Runtime/Filters/Particles/ParticleSystemHooks.h"

ParticleSystemHooks& GetParticleSystemHooks()
{
    static ParticleSystemHooks hooks;
    return hooks;
}
