// Immediate mode: batching at the buffer threshold, quads and lines, the current-vertex
// attributes and an empty primitive.
#include "Runtime/GfxDevice/Tests/GLCallRecorder.h"
#include "Runtime/GfxDevice/Tests/GfxDeviceTestFixture.h"

namespace
{
// Feeds vertices through the device's immediate mode and checks the GL draws that come out, the
// frame statistics and, in one test, a pixel on screen. A ScopedGLRecording in the test body
// captures the calls, and Draws reduces them to mode and count so that they can be compared with a
// table. Recording is stopped before the base fixture tears down, so nothing done there is
// captured.
class ImmediateTest : public GfxDeviceTest
{
protected:
    void TearDown() override
    {
        GLCallRecorder::Stop();
        GfxDeviceTest::TearDown();
    }

    // The (mode, count) of every recorded draw.
    std::vector<std::pair<int, int>> Draws()
    {
        std::vector<std::pair<int, int>> draws;
        for (const GLCall& call : GLCallRecorder::Calls())
        {
            // The count is the third argument of glDrawArrays but the second of glDrawElements.
            if (call.name == "glDrawArrays")
                draws.emplace_back(int(call.args[0]), int(call.args[2]));
            else if (call.name == "glDrawElements")
                draws.emplace_back(int(call.args[0]), int(call.args[1]));
        }
        return draws;
    }
};
} // namespace

TEST_F(ImmediateTest, LongPrimitivesAreDrawnInPiecesOfAtMost252Vertices)
{
    struct Case
    {
        GfxPrimitiveType mode;
        std::vector<std::pair<int, int>> draws;
        int triangles;
    };
    // 252 divides by 2, 3 and 4, so a cut never splits a line, triangle or quad. 300 quad vertices
    // become 63 + 12 quads of 6 indices and 2 triangles each. A strip piece of n vertices counts n
    // - 2 triangles, and for lines the counter holds lines.
    const Case cases[] = {
        {kPrimitiveTriangles, {{GL_TRIANGLES, 252}, {GL_TRIANGLES, 48}}, 84 + 16},
        // 63 quads, then 12.
        {kPrimitiveQuads, {{GL_TRIANGLES, 63 * 6}, {GL_TRIANGLES, 12 * 6}}, 126 + 24},
        {kPrimitiveLines, {{GL_LINES, 252}, {GL_LINES, 48}}, 126 + 24},
        {kPrimitiveTriangleStrip, {{GL_TRIANGLE_STRIP, 252}, {GL_TRIANGLE_STRIP, 48}}, 250 + 46},
    };
    for (const Case& c : cases)
    {
        // The statistics add up over draws, so each case starts from zero.
        device->GetFrameStats().ResetFrame();
        ScopedGLRecording recording;
        device->ImmediateBegin(c.mode);
        for (int i = 0; i < 300; ++i)
            device->ImmediateVertex(float(i % 64), float(i % 7), 0.0f);
        device->ImmediateEnd();
        EXPECT_EQ(Draws(), c.draws) << c.mode;
        EXPECT_EQ(device->GetFrameStats().GetDrawStats().triangles, c.triangles) << c.mode;
        EXPECT_EQ(device->GetFrameStats().GetDrawStats().vertices, 300);
    }
}

TEST_F(ImmediateTest, PartialQuadsAndEmptyPrimitivesDrawOnlyWhatIsWhole)
{
    ScopedGLRecording recording;
    device->ImmediateBegin(kPrimitiveQuads);
    device->ImmediateEnd();
    EXPECT_TRUE(GLCallRecorder::Calls().empty()) << GLCallRecorder::Describe();

    device->ImmediateBegin(kPrimitiveQuads);
    // Six vertices hold one whole quad, drawn as 6 indices; the two left over are dropped.
    for (int i = 0; i < 6; ++i)
        device->ImmediateVertex(0, 0, 0);
    device->ImmediateEnd();
    EXPECT_EQ(Draws(), (std::vector<std::pair<int, int>>{{GL_TRIANGLES, 6}}));
    // The client arrays are off again afterwards.
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_COLOR_ARRAY));
}

TEST_F(ImmediateTest, CurrentColourAndTexCoordsGoIntoEveryVertex)
{
    const unsigned texture = static_cast<unsigned>(device->CreateTextureID());
    device->SetTexture(0, texture, kTexDim2D);
    const uint8_t texels[8] = {0, 0, 255, 255, 255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    device->SetTextureParams(texture, kTexDim2D, kTexFilterNearest, kTexWrapClamp, 1, false);
    ClearScreen(ColorRGBAf(0, 0, 0, 1));

    // Out-of-range components clamp: (1.2, 0.5, -0.1, 1) becomes 255, 127, 0, 255. The texture
    // coordinate picks the white texel for every vertex.
    device->SetColor(ColorRGBAf(1.2f, 0.5f, -0.1f, 1.0f));
    device->ImmediateTexCoordAll(0.75f, 0.5f);
    errors.Clear();
    // Units 8 and -1 lie just outside the range, and each must log an error without disturbing the
    // coordinates set above.
    device->ImmediateTexCoord(8, 0.0f, 0.0f);
    device->ImmediateTexCoord(-1, 0.0f, 0.0f);
    EXPECT_EQ(errors.Errors(), (std::vector<std::string>{"Invalid unit for texcoord", "Invalid unit for texcoord"}));

    ScopedGLRecording recording;
    device->ImmediateBegin(kPrimitiveTriangles);
    device->ImmediateVertex(0, 0, 0);
    device->ImmediateVertex(64, 0, 0);
    device->ImmediateVertex(0, 64, 0);
    device->ImmediateEnd();
    // Every texture unit gets its own coordinate array, whether or not a texture is bound to it.
    EXPECT_EQ(GLCallRecorder::Count("glTexCoordPointer"), GetGraphicsCaps().maxTexUnits);
    // The 16-bit screen rounds 127 to the nearest 6-bit green.
    EXPECT_TRUE(PixelNear(ReadPixelGL(8, 8), Pixel{255, 127, 0, 255}, 3));
}
