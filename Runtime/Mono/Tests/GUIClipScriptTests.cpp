// The clip stack through its managed face: pushes with their default offsets, cutting and
// scrolling, point and rectangle conversions, the GUI matrix and the absolute mouse position.
#include <gtest/gtest.h>

#include "Runtime/Mono/Tests/MonoTestEnvironment.h"
#include "Runtime/Mono/Tests/ScriptSceneFixture.h"

namespace
{
// The scene fixture starts the script manager, which knows the engine's Event class.
struct GUIClipScriptTest : ScriptSceneFixture
{
};
} // namespace

TEST_F(GUIClipScriptTest, ManagedPushesNestCutAndConvert)
{
    EXPECT_EQ(CallProbeClassString("GUIClipProbes", "NestedClips", nullptr, 0), "-10000,-10000,40000,40000"
                                                                                "|10,10,100,50 5,15 True"
                                                                                "|10,10,80,50 10,10 20,0 20,0,80,50"
                                                                                "|10,10,3,4 5,7,3,4"
                                                                                "|0,0,0,0 0,0");
}

TEST_F(GUIClipScriptTest, MatrixAndMouseReachTheEvent)
{
    EXPECT_EQ(CallProbeClassString("GUIClipProbes", "MatrixAndMouse", nullptr, 0), "2 20,10 40,20 5,15 0,0,0,0");
}
