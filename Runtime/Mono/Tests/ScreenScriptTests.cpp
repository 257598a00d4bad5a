// The screen and frustum-geometry API from scripts.
#include <gtest/gtest.h>

#include "Runtime/Mono/Tests/MonoTestEnvironment.h"
#include "Runtime/Mono/Tests/ScriptSceneFixture.h"

using ScreenScriptTests = ScriptSceneFixture;

// Runs the two screen probes, which need no arguments or drawing device, and compares the text
// each of them answers.
TEST_F(ScreenScriptTests, ScreenAndFrustumPlanes)
{
    EXPECT_EQ(CallProbeClassString("ScreenProbes", "ScreenFacts", nullptr, 0), "");
    EXPECT_EQ(CallProbeClassString("ScreenProbes", "Planes", nullptr, 0), "");
}
