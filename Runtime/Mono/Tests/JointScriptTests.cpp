// The joint and wheel-collider API from scripts: every joint class's settings read back, the
// connected body and break limits, the wheel's settings and kit-only values, and its ground
// contact after the world has stepped.
#include <gtest/gtest.h>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mono/Tests/MonoTestEnvironment.h"
#include "Runtime/Mono/Tests/PhysicsScriptFixture.h"

using JointScriptTests = PhysicsScriptFixture;

// Each probe builds its own objects from script and returns the checks that failed.
TEST_F(JointScriptTests, SettingsReadBackFromScripts)
{
    for (const char* probe : {"Hinge", "OtherJoints", "WheelSettings"})
    {
        TestLogRecorder quiet(TestLogRecorder::kMainThreadOnly);
        EXPECT_EQ(CallProbeClassString("JointProbes", probe, nullptr, 0), "") << probe;
    }
}

TEST_F(JointScriptTests, WheelGroundHitReachesTheScript)
{
    TestLogRecorder quiet(TestLogRecorder::kMainThreadOnly);
    ASSERT_EQ(CallProbeClassString("JointProbes", "WheelOnGroundSetUp", nullptr, 0), "");
    for (int step = 0; step < 100; ++step)
        physics->StepSimulation();
    EXPECT_EQ(CallProbeClassString("JointProbes", "WheelOnGroundCheck", nullptr, 0), "");
}
