// Frame statistics: draw-call accounting, screen memory, the frame reset and the counts the
// device's draws leave.
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/Tests/GfxDeviceTestFixture.h"
#include "Runtime/GfxDevice/VertexStreamLayout.h"
#include "Runtime/Shaders/VertexChannelBindings.h"

#include <cstring>

// Checks frame statistics at two levels: first on a bare GfxDeviceStats fed with hand-picked
// numbers, then on the object a real device fills while drawing. Draw and change counts belong to
// one frame and go back to zero in ResetFrame, while the memory figures outlive it. The device
// test submits geometry by two routes, immediate mode and the dynamic vertex buffer, and expects
// both in the same totals.
TEST(GfxDeviceStats, DrawCallsAddUpAndTheFrameResetKeepsMemory)
{
    GfxDeviceStats stats;
    // 4096 pixels times 12 bytes (4 + 4 + 4) give 49152, so a last value of 0 counts as one
    // sample; the next call has 4, giving 2 + 4 * (2 + 2) = 18 bytes per pixel.
    stats.SetScreenMemory(64, 64, 4, GfxDeviceStats::ScreenBuffers{4, 4, 0});
    EXPECT_EQ(stats.GetMemoryStats().screenBytes, 49152);
    stats.SetScreenMemory(320, 480, 2, GfxDeviceStats::ScreenBuffers{2, 2, 4});
    EXPECT_EQ(stats.GetMemoryStats().screenBytes, 320 * 480 * (2 + 4 * 4));
    stats.AddRenderTextureBytes(1000);

    stats.AddDrawCall(10, 30, 5, -1);
    stats.AddDrawCall(2, 4, 7, 3);
    stats.AddChange(GfxDeviceStats::kStateVBOUploadBytes, 96);
    const GfxDeviceStats::DrawStats& draws = stats.GetDrawStats();
    EXPECT_EQ(draws.calls, 2);
    EXPECT_EQ(draws.triangles, 12);
    EXPECT_EQ(draws.primitives, 13); // the first draw counted its triangles as primitives
    EXPECT_EQ(draws.vertices, 34);
    EXPECT_EQ(draws.drawTicks, 12);

    stats.ResetFrame();
    EXPECT_EQ(stats.GetDrawStats().calls, 0);
    EXPECT_EQ(stats.GetChanges().counts[GfxDeviceStats::kStateVBOUploadBytes], 0);
    EXPECT_EQ(stats.GetMemoryStats().renderTextureBytes, 1000);
    EXPECT_EQ(stats.GetMemoryStats().screenWidth, 320);
}

TEST(GfxDeviceStats, ActiveTimeAccumulatesOnlyWhileTimingIsOn)
{
    GfxDeviceStats stats;
    stats.SetTimingActive(false);
    EXPECT_EQ(stats.GetActiveSeconds(), 0.0f);
    stats.SetTimingActive(true);
    stats.SetTimingActive(false);
    const float first = stats.GetActiveSeconds();
    EXPECT_GE(first, 0.0f);
    // A second stop without a start must add nothing, hence the exact float comparison.
    stats.SetTimingActive(false);
    EXPECT_EQ(stats.GetActiveSeconds(), first);
}

TEST_F(GfxDeviceTest, DrawsOfAFrameAreCountedAndResetByTheFrame)
{
    const GfxDeviceStats& stats = device->GetFrameStats();
    EXPECT_EQ(stats.GetMemoryStats().screenBytes, 49152);
    EXPECT_EQ(stats.GetDrawStats().calls, 0);

    device->ImmediateBegin(kPrimitiveQuads);
    for (int i = 0; i < 8; ++i)
        device->ImmediateVertex(float(i), 0, 0);
    device->ImmediateEnd();

    DynamicVBO& dynamic = device->GetDynamicVBO();
    void* vertices = nullptr;
    uint16_t* indices = nullptr;
    // The fatal assertion leaves the test before memset could write through a null pointer.
    ASSERT_TRUE(dynamic.GetChunk(kShaderChannelsVertex, 5, 0, kDrawTriangleStrip, &vertices, &indices));
    std::memset(vertices, 0, 5 * 12);
    dynamic.ReleaseChunk(5, 0);
    VertexChannelBindings bindings;
    bindings.Bind(kShaderChannelVertex, kVertexTargetPosition);
    dynamic.DrawChunk(bindings);

    // Eight quad vertices make 2 quads, or 4 triangles; a strip of 5 vertices makes 5 - 2 = 3,
    // even though all its positions are zero.
    const GfxDeviceStats::DrawStats& draws = stats.GetDrawStats();
    EXPECT_EQ(draws.calls, 2);
    EXPECT_EQ(draws.triangles, 4 + 3);
    EXPECT_EQ(draws.primitives, 7);
    EXPECT_EQ(draws.vertices, 13);
    EXPECT_GT(draws.drawTicks, 0);

    device->PresentFrame();
    EXPECT_EQ(surface->GetPresentedFrameCount(), 1);
    device->GetFrameStats().ResetFrame();
    EXPECT_EQ(stats.GetDrawStats().calls, 0);
}
