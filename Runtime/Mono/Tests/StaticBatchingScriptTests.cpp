// Static batching from scripts: the batches cut at the vertex limit with their names numbered
// on, the merge order by material then lightmap, the material-count warning and the objects it
// leaves out.
#include <gtest/gtest.h>

#include "Runtime/Mono/Tests/MonoTestEnvironment.h"
#include "Runtime/Mono/Tests/RenderingScriptFixture.h"

using StaticBatchingScriptTests = RenderingScriptFixture;

TEST_F(StaticBatchingScriptTests, BatchesEndAtTheVertexLimitAndAreNumberedOn)
{
    EXPECT_EQ(CallProbeClassString("StaticBatchingProbes", "VertexLimit", nullptr, 0), "");
}

TEST_F(StaticBatchingScriptTests, MergedByMaterialThenLightmapLeavingOutWhatCannotJoin)
{
    TestLogRecorder capture(TestLogRecorder::kMainThreadOnly);
    EXPECT_EQ(CallProbeClassString("StaticBatchingProbes", "OrderAndLeftOut", nullptr, 0), "");
    EXPECT_TRUE(capture.HasMessage("Renderer material count (3) exceeds mesh (2)"));
}
