// Runs the engine's start-up once before any particle test, with the mesh and particle classes
// registered after the core's; this thread is the main thread and the world plays.
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Filters/Mesh/MeshClassRegistration.h"
#include "Runtime/Filters/Particles/ParticleClassRegistration.h"
#include "Runtime/Input/WorldPlaying.h"
#include "Runtime/Misc/Tests/EngineTestStartup.h"
#include "Runtime/Threads/Thread.h"

#include <gtest/gtest.h>

namespace
{
void RegisterParticleTestClasses()
{
    RegisterAllClasses();
    RegisterMeshClasses();
    RegisterParticleClasses();
}

class ParticleTestEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        Thread::SetMainThreadID(Thread::GetCurrentThreadID());
        StartEngineForTests(&RegisterParticleTestClasses);
        SetWorldPlaying(true);
    }

    void TearDown() override { StopEngineForTests(); }
};

::testing::Environment* const kParticleTestEnvironment =
    ::testing::AddGlobalTestEnvironment(new ParticleTestEnvironment);
} // namespace
