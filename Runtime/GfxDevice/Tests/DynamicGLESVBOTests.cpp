// The dynamic vertex buffer: chunk layout and room, growth, bad release counts, quads and
// the life of the buffer across a state invalidation.
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/Tests/GLCallRecorder.h"
#include "Runtime/GfxDevice/Tests/GfxDeviceTestFixture.h"
#include "Runtime/GfxDevice/opengles/DynamicGLESVBO.h"
#include "Runtime/Shaders/VertexChannelBindings.h"

#include <cstring>

namespace
{
// Drives the dynamic vertex buffer through its cycle of GetChunk, filling, ReleaseChunk and
// DrawChunk. Layout and capacity are checked through the buffer's getters, draws through the
// recorded GL calls and the frame statistics, and one picture through pixels read back. The
// vertices and indices pointers belong to the fixture and are overwritten by the next GetChunk, so
// a test fills a chunk before asking for another.
class DynamicVBOTest : public GfxDeviceTest
{
protected:
    void SetUp() override
    {
        GfxDeviceTest::SetUp();
        // The base SetUp has to run first, as the device comes from there. The cast is unchecked
        // and relies on the device's dynamic buffer being a DynamicGLESVBO.
        dynamic = static_cast<DynamicGLESVBO*>(&device->GetDynamicVBO());
        positions.Bind(kShaderChannelVertex, kVertexTargetPosition);
    }
    void TearDown() override
    {
        // The recording flag is process-wide, so it is switched off here lest it carry on into the
        // next test.
        GLCallRecorder::Stop();
        GfxDeviceTest::TearDown();
    }

    // Writes quads of 4 positions each into the chunk: quad q covers x from q to q + 1.
    static void WriteQuads(void* vertices, int quads, float height)
    {
        // Positions are packed with 12 bytes each, so a quad takes 12 floats: quad 1 starts at
        // float 12 and covers x from 1 to 2. The chunk must hold only positions, with room for 48
        // bytes a quad.
        float* out = static_cast<float*>(vertices);
        for (int q = 0; q < quads; ++q)
        {
            const float corners[4][3] = {
                {float(q), 0, 0}, {float(q), height, 0}, {q + 1.0f, height, 0}, {q + 1.0f, 0, 0}};
            std::memcpy(out + q * 12, corners, sizeof(corners));
        }
    }

    DynamicGLESVBO* dynamic = nullptr;
    VertexChannelBindings positions;
    void* vertices = nullptr;
    uint16_t* indices = nullptr;
};
} // namespace

TEST_F(DynamicVBOTest, ChunkInterleavesTheMaskedChannelsInOrder)
{
    // Position takes 12 bytes, colour 4 and the texture coordinate 8, which gives the stride of 24
    // and the offsets 0, 12 and 16.
    const uint32_t mask = kShaderChannelsVertex | kShaderChannelsColor | kShaderChannelsTexCoord0;
    ASSERT_TRUE(dynamic->GetChunk(mask, 4, 6, kDrawIndexedTriangles, &vertices, &indices));
    EXPECT_EQ(dynamic->GetStride(), 24);
    EXPECT_TRUE(dynamic->IsChunkOpen());
    ASSERT_NE(indices, nullptr);
    dynamic->ReleaseChunk(4, 6);
    uint8_t* base = static_cast<uint8_t*>(vertices);
    void* const* channels = dynamic->GetChunkChannels();
    EXPECT_EQ(channels[kShaderChannelVertex], base);
    EXPECT_EQ(channels[kShaderChannelColor], base + 12); // colour of vertex i at 24 i + 12
    EXPECT_EQ(channels[kShaderChannelTexCoord0], base + 16);
    // A channel outside the mask is told apart by a null pointer and a stride of 0.
    EXPECT_EQ(channels[kShaderChannelNormal], nullptr);
    EXPECT_EQ(dynamic->GetChunkStrides()[kShaderChannelColor], 24);
    EXPECT_EQ(dynamic->GetChunkStrides()[kShaderChannelNormal], 0);
}

TEST_F(DynamicVBOTest, BuffersGrowToExactlyTheRequestAndNeverShrink)
{
    // Capacities are in bytes. The request below needs 40000 for vertices and 2 * 10000 = 20000
    // for indices, so both buffers have to grow.
    EXPECT_EQ(dynamic->GetVertexCapacity(), 32768u);
    EXPECT_EQ(dynamic->GetIndexCapacity(), 8096u);
    // 2500 vertices of 16 bytes (position and colour) = 40000 bytes.
    ASSERT_TRUE(dynamic->GetChunk(kShaderChannelsVertex | kShaderChannelsColor, 2500, 10000, kDrawIndexedTriangles,
                                  &vertices, &indices));
    EXPECT_EQ(dynamic->GetVertexCapacity(), 40000u);
    EXPECT_EQ(dynamic->GetIndexCapacity(), 20000u);
    // Writing every byte shows that the reported capacity is really there to be used.
    std::memset(vertices, 0, 40000);
    std::memset(indices, 0, 20000);
    dynamic->ReleaseChunk(2500, 10000);
    // Ten positions need only 120 bytes, yet the capacity stays at 40000.
    ASSERT_TRUE(dynamic->GetChunk(kShaderChannelsVertex, 10, 3, kDrawIndexedTriangles, &vertices, &indices));
    EXPECT_EQ(dynamic->GetVertexCapacity(), 40000u);

    // A quad or strip chunk hands out no index room.
    ASSERT_TRUE(dynamic->GetChunk(kShaderChannelsVertex, 4, 6, kDrawQuads, &vertices, &indices));
    EXPECT_EQ(indices, nullptr);

    // A fresh buffer after an invalidation.
    device->InvalidateState();
    // The buffer is fetched from the device again, since the pointer taken in SetUp may not
    // outlive the invalidation.
    EXPECT_EQ(static_cast<DynamicGLESVBO&>(device->GetDynamicVBO()).GetVertexCapacity(), 32768u);
}

TEST_F(DynamicVBOTest, ReleasingMoreThanTheChunkHeldDrawsNothing)
{
    struct Case
    {
        int maxVertices, maxIndices, releasedVertices, releasedIndices;
        DynamicVBOPrimitive primitive;
        bool drawn;
    };
    const Case cases[] = {
        {0, 0, 8, 0, kDrawTriangleStrip, true}, // no count asked for: room for 8
        {0, 0, 9, 0, kDrawTriangleStrip, false},       {3, 3, 4, 3, kDrawIndexedTriangles, false},
        {3, 3, 3, 4, kDrawIndexedTriangles, false},    {3, 3, -1, 3, kDrawIndexedTriangles, false},
        {3, 3, 0, 3, kDrawIndexedTriangles, false},    {3, 3, 3, 0, kDrawIndexedTriangles, false},
        {3, 3, 3, 3, kDrawIndexedTriangleStrip, true},
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(
            dynamic->GetChunk(kShaderChannelsVertex, c.maxVertices, c.maxIndices, c.primitive, &vertices, &indices));
        std::memset(vertices, 0, 8 * 12);
        // The plain strip rows get no index room, so there is nothing to clear for them.
        if (indices != nullptr)
            std::memset(indices, 0, 3 * 2);
        // Each row must see only the errors of its own release.
        errors.Clear();
        dynamic->ReleaseChunk(c.releasedVertices, c.releasedIndices);
        // Releasing zero vertices or zero indices is no over-claim: {3, 3, 0, 3} draws nothing but
        // logs no error, while {3, 3, 4, 3} draws nothing and logs one.
        const bool overClaimed = c.releasedVertices > (c.maxVertices ? c.maxVertices : 8) ||
                                 c.releasedIndices > c.maxIndices || c.releasedVertices < 0;
        EXPECT_EQ(!errors.Errors().empty(), overClaimed) << c.releasedVertices << " " << c.releasedIndices;
        ScopedGLRecording recording;
        dynamic->DrawChunk(positions);
        // Either draw call will do, so the two counts are added: the plain strip and the indexed
        // rows are judged alike.
        EXPECT_EQ(GLCallRecorder::Count("glDrawArrays") + GLCallRecorder::Count("glDrawElements"), c.drawn ? 1 : 0)
            << c.releasedVertices << " " << c.releasedIndices;
    }
    // A negative vertex count is refused by GetChunk itself, before there is a chunk to release.
    EXPECT_FALSE(dynamic->GetChunk(kShaderChannelsVertex, -5, 0, kDrawTriangleStrip, &vertices, &indices));
}

TEST_F(DynamicVBOTest, QuadsDrawWholeQuadsFromTheSharedIndexList)
{
    struct Case
    {
        int vertices;
        int indices;
    };
    // 8 vertices: 4 triangles from 12 indices; a partial quad is left out; beyond 16380 quads
    // the list ends.
    for (const Case& c : {Case{8, 12}, Case{10, 12}, Case{16381 * 4, 16380 * 6}})
    {
        ASSERT_TRUE(dynamic->GetChunk(kShaderChannelsVertex, c.vertices, 0, kDrawQuads, &vertices, &indices));
        // For 10 vertices, 10 / 4 gives 2 quads and the last two vertices stay unwritten; the draw
        // must not reach them.
        WriteQuads(vertices, c.vertices / 4, 1.0f);
        dynamic->ReleaseChunk(c.vertices, 0);
        // The statistics add up over a frame, so they are reset to leave the triangles of this
        // draw alone: 12 indices make 4.
        device->GetFrameStats().ResetFrame();
        ScopedGLRecording recording;
        dynamic->DrawChunk(positions);
        ASSERT_EQ(GLCallRecorder::Count("glDrawElements"), 1);
        for (const GLCall& call : GLCallRecorder::Calls())
        {
            if (call.name == "glDrawElements")
            {
                // Arguments are recorded in GL order, so args[1] of glDrawElements is the index
                // count.
                EXPECT_EQ(call.args[1], c.indices) << c.vertices;
            }
        }
        EXPECT_EQ(device->GetFrameStats().GetDrawStats().triangles, c.indices / 3);
    }
}

TEST_F(DynamicVBOTest, QuadChunkDrawsItsPicture)
{
    ClearScreen(ColorRGBAf(0, 0, 0, 1));
    device->SetColor(ColorRGBAf(1, 1, 1, 1));
    ASSERT_TRUE(dynamic->GetChunk(kShaderChannelsVertex, 8, 0, kDrawQuads, &vertices, &indices));
    // Two quads: x 0..32 and 32..64, the second only half as tall.
    const float quads[8][3] = {{0, 0, 0},  {0, 64, 0},  {32, 64, 0}, {32, 0, 0},
                               {32, 0, 0}, {32, 32, 0}, {64, 32, 0}, {64, 0, 0}};
    std::memcpy(vertices, quads, sizeof(quads));
    dynamic->ReleaseChunk(8, 0);
    dynamic->DrawChunk(positions);
    EXPECT_EQ(ReadPixelGL(16, 60), (Pixel{255, 255, 255, 255}));
    EXPECT_EQ(ReadPixelGL(48, 16), (Pixel{255, 255, 255, 255}));
    // This point lies above the second quad, which ends at y 32, so it keeps the clear colour.
    EXPECT_EQ(ReadPixelGL(48, 48), (Pixel{0, 0, 0, 255}));
}
