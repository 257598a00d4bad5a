// The particle emitter API from scripts: settings and their clamps, emitting by count and one
// particle at a time, and the particles read and written back.
#include <gtest/gtest.h>

#include "Runtime/Mono/Tests/MonoTestEnvironment.h"
#include "Runtime/Mono/Tests/ScriptSceneFixture.h"

using ParticleScriptTests = ScriptSceneFixture;

TEST_F(ParticleScriptTests, EmitterSettingsEmissionAndParticles)
{
    EXPECT_EQ(CallProbeClassString("ParticleProbes", "Emitter", nullptr, 0), "");
}
