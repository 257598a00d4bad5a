// The mesh API from scripts: channels with their length checks, triangles and strips per
// submesh, bounds, combining and the mesh filter's own copy.
#include <gtest/gtest.h>

#include "Runtime/Mono/Tests/MonoTestEnvironment.h"
#include "Runtime/Mono/Tests/ScriptSceneFixture.h"

using MeshScriptTests = ScriptSceneFixture;

TEST_F(MeshScriptTests, ChannelsTrianglesAndTheirRefusals)
{
    TestLogRecorder capture(TestLogRecorder::kMainThreadOnly);
    EXPECT_EQ(CallProbeClassString("MeshProbes", "ChannelsAndTriangles", nullptr, 0), "");
    for (const char* message :
         {"Mesh.uv is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array.",
          "Mesh.vertices is too small. The supplied vertex array has less vertices than are referenced by the "
          "triangles array.",
          "Failed setting triangles. The number of supplied triangle indices must be a multiple of 3.",
          "Failed getting triangles. Submesh index is out of bounds.",
          "Mesh.vertices is too large. A mesh may not have more than 65000 vertices."})
        EXPECT_TRUE(capture.HasMessage(message)) << message;
}

TEST_F(MeshScriptTests, CombiningAndTheFiltersOwnCopy)
{
    EXPECT_EQ(CallProbeClassString("MeshProbes", "CombineAndFilter", nullptr, 0), "");
}
