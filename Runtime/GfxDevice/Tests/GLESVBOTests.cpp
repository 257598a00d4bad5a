// The OpenGL ES vertex buffer: uploads, mapping, client-memory buffers, a lost GL buffer and
// the client-array difference between draws.
#include "Runtime/GfxDevice/Tests/GLCallRecorder.h"
#include "Runtime/GfxDevice/Tests/GfxDeviceTestFixture.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/GfxDevice/opengles/GLESVBO.h"
#include "Runtime/Shaders/VertexChannelBindings.h"

#include <cstring>

namespace
{
// A screen-covering triangle: positions, colours, tangents.
const float kPositions[3][3] = {{0, 0, 0}, {128, 0, 0}, {0, 128, 0}};
const uint8_t kColors[3][4] = {{0, 255, 0, 255}, {0, 255, 0, 255}, {0, 255, 0, 255}};
// No test reads these values back. The tangents only have to be present, so that a test can show
// the buffer leaves them out of its interleaved copy.
const float kTangents[3][4] = {};
const uint16_t kIndices[3] = {0, 1, 2};

// Makes small filled buffers on the device of the base fixture. Recording and fakes are global to
// the executable rather than members of the fixture, so what one test switches on would still be
// in force in the next unless it is undone here.
class VBOTest : public GfxDeviceTest
{
protected:
    void TearDown() override
    {
        // Both are dropped before the base fixture tears down, so its GL calls meet the real
        // driver. This also covers a test that left early through a failed ASSERT and skipped its
        // own ResetFakes.
        GLCallRecorder::Stop();
        GLCallRecorder::ResetFakes();
        GfxDeviceTest::TearDown();
    }

    // The returned layout only points at the constant arrays above, so it may be copied and kept
    // freely. The const_casts are needed because the channel pointers are not const. indexSize is
    // in bytes: 2 for uint16_t.
    static VertexStreamLayout Streams(bool withTangents = false)
    {
        VertexStreamLayout streams;
        streams.channels[kShaderChannelVertex] = const_cast<float(*)[3]>(kPositions);
        streams.channels[kShaderChannelColor] = const_cast<uint8_t(*)[4]>(kColors);
        if (withTangents)
            streams.channels[kShaderChannelTangent] = const_cast<float(*)[4]>(kTangents);
        streams.vertexCount = 3;
        streams.indexData = kIndices;
        streams.indexCount = 3;
        streams.indexSize = 2;
        return streams;
    }

    static VertexChannelBindings Bindings()
    {
        VertexChannelBindings bindings;
        bindings.Bind(kShaderChannelVertex, kVertexTargetPosition);
        bindings.Bind(kShaderChannelColor, kVertexTargetColor);
        return bindings;
    }

    std::unique_ptr<VBO> MakeFilled(VBOKind kind = kVBOStatic)
    {
        std::unique_ptr<VBO> vbo = device->CreateVBO();
        // The kind is set before any data arrives. A client-memory buffer filled first as a static
        // one could already have asked GL for a buffer, which
        // ClientMemoryBufferNeverMakesAGLBuffer counts as a failure.
        vbo->SetKind(kind);
        vbo->UpdateVertexData(Streams(true));
        vbo->UpdateIndexData(Streams());
        return vbo;
    }

    // The bindings are built anew for each draw, so a test that expects a repeated draw to skip GL
    // calls also shows that the skipping goes by what is bound, not by the identity of the
    // bindings object.
    void Draw(VBO& vbo) { vbo.DrawVBO(Bindings(), 0, 3, false, 1, 0, 3, 0); }
};
} // namespace

TEST_F(VBOTest, StaticBufferUploadsItsInterleavedCopyWithoutTangents)
{
    std::unique_ptr<VBO> vbo = MakeFilled();
    const GLESVBO& gles = static_cast<const GLESVBO&>(*vbo);
    // Three position floats take 12 bytes and the colour 4, which makes 16. Tangents, although
    // handed in by MakeFilled, would have raised it to 32.
    EXPECT_EQ(gles.GetStride(), 16);
    EXPECT_NE(gles.GetBufferName(), 0u);
    EXPECT_FALSE(vbo->IsBufferLost());
    const GfxDeviceStats::StateChanges& changes = device->GetFrameStats().GetChanges();
    EXPECT_EQ(changes.counts[GfxDeviceStats::kStateVBOUpload], 1);
    // 3 vertices x 16 bytes = 48. The index data MakeFilled also supplied adds neither an upload
    // nor bytes to these counters.
    EXPECT_EQ(changes.counts[GfxDeviceStats::kStateVBOUploadBytes], 48);

    // The layout holds byte offsets into the GL buffer.
    VertexStreamLayout layout;
    ASSERT_TRUE(vbo->GetStreamLayout(layout));
    // Offset 0 and an absent channel both read as a null pointer, and only the stride tells them
    // apart: 16 for the positions at the start of each vertex, 0 for the tangents that were left
    // out.
    EXPECT_EQ(layout.channels[kShaderChannelVertex], nullptr);
    EXPECT_EQ(layout.strides[kShaderChannelVertex], 16);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(layout.channels[kShaderChannelColor]), 12u);
    EXPECT_EQ(layout.channels[kShaderChannelTangent], nullptr);
    EXPECT_EQ(layout.strides[kShaderChannelTangent], 0);

    ClearScreen(ColorRGBAf(0, 0, 0, 1));
    Draw(*vbo);
    // The point lies inside the triangle, since 20 + 20 is less than 128, and all three vertices
    // are green, so interpolation cannot change the expected value.
    EXPECT_EQ(ReadPixelGL(20, 20), (Pixel{0, 255, 0, 255}));
}

TEST_F(VBOTest, WriteMappingReuploadsAndReadMappingDoesNot)
{
    std::unique_ptr<VBO> vbo = MakeFilled();
    VertexStreamLayout mapped;
    // Recording starts after MakeFilled, so the first upload is not counted and the numbers below
    // belong to the mappings alone.
    ScopedGLRecording recording;
    ASSERT_TRUE(vbo->MapStreamsForRead(mapped));
    EXPECT_TRUE(vbo->AreStreamsMapped());
    EXPECT_EQ(std::memcmp(mapped.channels[kShaderChannelVertex], kPositions[0], 12), 0);
    vbo->UnmapStreams();
    EXPECT_EQ(GLCallRecorder::Count("glBufferData"), 0);

    ASSERT_TRUE(vbo->MapStreams(mapped));
    // Repaint the colours through the mapping: the draw shows the new ones.
    uint8_t* colors = static_cast<uint8_t*>(mapped.channels[kShaderChannelColor]);
    // Only the first byte of each colour is written, turning green (0, 255, 0) into yellow (255,
    // 255, 0). The step is the mapped stride because the colours are interleaved with the
    // positions.
    for (int vertex = 0; vertex < 3; ++vertex)
        colors[vertex * mapped.strides[kShaderChannelColor]] = 255;
    vbo->UnmapStreams();
    EXPECT_FALSE(vbo->AreStreamsMapped());
    EXPECT_EQ(GLCallRecorder::Count("glBufferData"), 1);

    GLCallRecorder::Stop();
    ClearScreen(ColorRGBAf(0, 0, 0, 1));
    Draw(*vbo);
    EXPECT_EQ(ReadPixelGL(20, 20), (Pixel{255, 255, 0, 255}));
}

TEST_F(VBOTest, ClientMemoryBufferNeverMakesAGLBuffer)
{
    ScopedGLRecording recording;
    std::unique_ptr<VBO> vbo = MakeFilled(kVBOClientMemory);
    // Even an explicit request for the GL buffer has to be a no-op for this kind. With no GL
    // buffer to lose, it must not report itself lost either.
    vbo->CreateBuffer();
    EXPECT_EQ(GLCallRecorder::Count("glGenBuffers"), 0);
    EXPECT_EQ(GLCallRecorder::Count("glBufferData"), 0);
    EXPECT_FALSE(vbo->IsBufferLost());
    VertexStreamLayout layout;
    vbo->GetStreamLayout(layout);
    // Its layout holds client pointers into the interleaved copy.
    const uint8_t* positions = static_cast<const uint8_t*>(layout.channels[kShaderChannelVertex]);
    ASSERT_NE(positions, nullptr);
    EXPECT_EQ(std::memcmp(positions, kPositions[0], 12), 0);
    // The second vertex follows 16 bytes after the first, the same interleaving as in the static
    // buffer; only the base differs, a client address instead of an offset.
    EXPECT_EQ(std::memcmp(positions + 16, kPositions[1], 12), 0);

    GLCallRecorder::Stop();
    ClearScreen(ColorRGBAf(0, 0, 0, 1));
    Draw(*vbo);
    EXPECT_EQ(ReadPixelGL(20, 20), (Pixel{0, 255, 0, 255}));
}

TEST_F(VBOTest, BufferWithoutAGLNameIsLostAndDrawsFromItsCopy)
{
    // The fake has to be in place before the buffer is filled, because filling is when a name is
    // needed. The name 0 then marks the buffer as lost while its interleaved copy is kept.
    GLCallRecorder::FakeGenBuffersFailure(true);
    std::unique_ptr<VBO> vbo = MakeFilled();
    EXPECT_TRUE(vbo->IsBufferLost());
    // Its layout still holds offsets, which must not be drawn as client pointers.
    VertexStreamLayout layout;
    vbo->GetStreamLayout(layout);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(layout.channels[kShaderChannelColor]), 12u);
    ClearScreen(ColorRGBAf(0, 0, 0, 1));
    Draw(*vbo);
    EXPECT_EQ(ReadPixelGL(20, 20), (Pixel{0, 255, 0, 255}));

    // Refilled once the driver hands out names again.
    GLCallRecorder::FakeGenBuffersFailure(false);
    // A new vertex update is enough to recover: it asks for a name again and uploads.
    // ReleaseBuffers below gives the GL side up, which counts as lost again.
    vbo->UpdateVertexData(Streams());
    EXPECT_FALSE(vbo->IsBufferLost());
    vbo->ReleaseBuffers();
    EXPECT_TRUE(vbo->IsBufferLost());
}

TEST_F(VBOTest, DrawsWithoutUsableDataDrawNothing)
{
    // Without positions there is nothing to interleave: no channels, no upload, no draw.
    std::unique_ptr<VBO> unconverted = device->CreateVBO();
    VertexStreamLayout streams = Streams();
    streams.channels[kShaderChannelVertex] = nullptr;
    unconverted->UpdateVertexData(streams);
    unconverted->UpdateIndexData(streams);
    // The colours were still supplied, yet the stride is 0: a layout without positions is refused
    // as a whole rather than converted in part.
    EXPECT_EQ(static_cast<GLESVBO&>(*unconverted).GetStride(), 0);
    VertexStreamLayout layout;
    unconverted->MapStreams(layout);
    EXPECT_EQ(layout.channels[kShaderChannelColor], nullptr);
    unconverted->UnmapStreams();

    std::unique_ptr<VBO> withoutIndices = device->CreateVBO();
    VertexStreamLayout noIndices = Streams();
    noIndices.indexData = nullptr;
    withoutIndices->UpdateVertexData(noIndices);
    std::unique_ptr<VBO> wideIndices = MakeFilled();
    VertexStreamLayout wide = Streams();
    wide.indexSize = 4;
    // MakeFilled has already given this buffer usable 16-bit indices. The update with 4-byte ones
    // must leave it without drawable indices, not fall back to the earlier set.
    wideIndices->UpdateIndexData(wide);

    ScopedGLRecording recording;
    Draw(*unconverted);
    Draw(*withoutIndices);
    Draw(*wideIndices);
    EXPECT_EQ(GLCallRecorder::Count("glDrawElements"), 0);
}

TEST_F(VBOTest, RepeatedDrawsWithTheSameBindingsEnableTheirArraysOnce)
{
    std::unique_ptr<VBO> vbo = MakeFilled();
    ScopedGLRecording recording;
    Draw(*vbo);
    // One enable for the position array and one for the colour array, since nothing was drawn
    // before on this device.
    EXPECT_EQ(GLCallRecorder::Count("glEnableClientState"), 2);
    GLCallRecorder::Clear();
    Draw(*vbo);
    EXPECT_EQ(GLCallRecorder::Count("glEnableClientState"), 0);
    EXPECT_EQ(GLCallRecorder::Count("glDisableClientState"), 0);

    // Dropping the colour binding disables only the colour array.
    VertexChannelBindings positionsOnly;
    positionsOnly.Bind(kShaderChannelVertex, kVertexTargetPosition);
    GLCallRecorder::Clear();
    vbo->DrawVBO(positionsOnly, 0, 3, false, 1, 0, 3, 0);
    EXPECT_EQ(GLCallRecorder::Count("glEnableClientState"), 0);
    EXPECT_EQ(GLCallRecorder::Count("glDisableClientState"), 1);
    EXPECT_FALSE(glIsEnabled(GL_COLOR_ARRAY));

    // A binding whose channel the buffer lacks is left off rather than pointed at nothing.
    VertexChannelBindings withNormals = Bindings();
    withNormals.Bind(kShaderChannelNormal, kVertexTargetNormal);
    withNormals.Bind(kShaderChannelTangent, kVertexTargetTexCoord0);
    vbo->DrawVBO(withNormals, 0, 3, false, 1, 0, 3, 0);
    EXPECT_FALSE(glIsEnabled(GL_NORMAL_ARRAY));
}

// A pointer GL already holds for an array, read from the same buffer, is not set again (nor is
// the client-active unit of a texture coordinate array); the same offsets in another buffer
// are, and so is every pointer after invalidation. A buffer made after another was deleted may
// get its name: it is pointed at afresh and draws its own vertices.
TEST_F(VBOTest, ArrayPointersGLAlreadyHoldsAreNotSetAgain)
{
    VertexChannelBindings bindings = Bindings();
    // The positions feed texture unit 1 as well, so a draw needs three pointers (vertex, colour,
    // texture coordinate) and a change of the client-active unit, and all of these can be watched
    // for repeats.
    bindings.Bind(kShaderChannelVertex, kVertexTargetTexCoord0 + 1);
    const auto draw = [&](VBO& vbo) { vbo.DrawVBO(bindings, 0, 3, false, 1, 0, 3, 0); };
    const auto pointerCalls = [] {
        return GLCallRecorder::Count("glVertexPointer") + GLCallRecorder::Count("glColorPointer") +
               GLCallRecorder::Count("glTexCoordPointer");
    };
    std::unique_ptr<VBO> first = MakeFilled();
    std::unique_ptr<VBO> second = MakeFilled();
    draw(*first);
    ScopedGLRecording recording;
    draw(*first);
    EXPECT_EQ(pointerCalls(), 0) << GLCallRecorder::Describe();
    EXPECT_EQ(GLCallRecorder::Count("glClientActiveTexture"), 0);
    GLCallRecorder::Clear();
    draw(*second);
    // Both buffers have the same layout and so the same offsets. All three pointers must still be
    // sent, because GL ties a pointer to the buffer bound when it was set.
    EXPECT_EQ(pointerCalls(), 3) << GLCallRecorder::Describe();
    const GLuint secondName = static_cast<const GLESVBO&>(*second).GetBufferName();
    GLint held = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BUFFER_BINDING, &held);
    EXPECT_EQ(static_cast<GLuint>(held), secondName);

    // Recording is off while the state is invalidated, so calls made by the invalidation itself do
    // not mix with those of the draw.
    GLCallRecorder::Stop();
    device->InvalidateState();
    GLCallRecorder::Clear();
    GLCallRecorder::Start();
    draw(*second);
    EXPECT_EQ(pointerCalls(), 3) << GLCallRecorder::Describe();
    GLCallRecorder::Stop();

    // The old buffer has to be gone before its name is handed out again. If the device still
    // remembered pointers for that name, the draw below would skip all three, and the count of 3
    // would fail.
    second.reset();
    GLCallRecorder::FakeGenBuffersName(secondName);
    std::unique_ptr<VBO> reused = MakeFilled();
    GLCallRecorder::ResetFakes();
    ASSERT_EQ(static_cast<const GLESVBO&>(*reused).GetBufferName(), secondName);
    ClearScreen(ColorRGBAf(0, 0, 0, 1));
    GLCallRecorder::Clear();
    GLCallRecorder::Start();
    draw(*reused);
    EXPECT_EQ(pointerCalls(), 3) << GLCallRecorder::Describe();
    EXPECT_EQ(ReadPixelGL(20, 20), (Pixel{0, 255, 0, 255}));
}
