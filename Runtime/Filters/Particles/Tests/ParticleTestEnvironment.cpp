// Runs the engine's start-up once before any particle test, with the mesh and particle classes
// registered after the core's; this thread is the main thread and the world plays.
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Filters/Mesh/MeshClassRegistration.h"
#include "Runtime/Filters/Particles/ParticleClassRegistration.h"
#include "Runtime/Input/WorldPlaying.h"
#include "Runtime/Misc/Tests/EngineTestStartup.h"

#include <gtest/gtest.h>

namespace
{
void RegisterParticleTestClasses()
{
    RegisterAllClasses();
    RegisterMeshClasses();
    RegisterParticleClasses();
}

::testing::Environment* const kParticleTestEnvironment =
    AddEngineTestEnvironment(&RegisterParticleTestClasses, [] { SetWorldPlaying(true); });
} // namespace
