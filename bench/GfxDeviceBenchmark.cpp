// The graphics device against plain OpenGL ES: 10 000 small draws with blend, depth, texture
// and matrix changes through the device's caches and vertex buffer, and the same GL calls made
// directly, on one headless context. Both sides are warmed, then alternate which goes first
// from round to round; prints the median ratio.
#include "Platform/Host/HeadlessSurface.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/HostMessageLog.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/GfxDevice/opengles/GLESVBO.h"
#include "Runtime/Shaders/VertexChannelBindings.h"

#include <GLES/gl.h>

#include <benchmark/benchmark.h>

#include "bench/BenchmarkRatio.h"

#include <vector>

namespace
{
constexpr int kDraws = 10000;
constexpr int kSize = 256;

struct Vertex
{
    float position[3];
    uint8_t color[4];
    float uv[2];
};

// What both loops draw: one small triangle at a different place each time, blending every
// other draw, the depth test switching every fourth, two textures taking turns.
struct Scene
{
    // Prepares the state both loops share. DrawDirectly sets no viewport, projection or blend
    // factors of its own, so it depends on what is set up here.
    explicit Scene(GfxDevice& device)
    {
        device.SetViewport(0, 0, kSize, kSize);
        Matrix4x4f projection;
        projection.SetOrthoMatrix(0, kSize, 0, kSize, -1, 1);
        device.SetProjectionMatrix(projection);
        view.SetIdentity();
        device.SetViewMatrix(view);
        // Built ahead so that the timed loops only read them. The draws fill 50 rows of 200, one
        // unit apart: draw 201 sits at (1, 1).
        for (int i = 0; i < kDraws; ++i)
            worlds.emplace_back().SetTranslateMatrix(Vector3f(float(i % 200), float(i / 200 % 200), 0.0f));

        BlendStateDesc opaque;
        BlendStateDesc alpha;
        alpha.srcBlend = alpha.srcBlendAlpha = kBlendSrcAlpha;
        alpha.dstBlend = alpha.dstBlendAlpha = kBlendOneMinusSrcAlpha;
        blends[0] = device.CreateBlendState(opaque);
        blends[1] = device.CreateBlendState(alpha);
        DepthStateDesc less;
        less.depthFunc = kFuncLess;
        DepthStateDesc lessEqual;
        lessEqual.depthFunc = kFuncLEqual;
        // The order matters: both loops take index 0 as less and index 1 as less-or-equal.
        depths[0] = device.CreateDepthState(less);
        depths[1] = device.CreateDepthState(lessEqual);

        const uint8_t texels[2][4] = {{255, 255, 255, 255}, {255, 128, 0, 255}};
        for (int t = 0; t < 2; ++t)
        {
            textures[t] = static_cast<unsigned>(device.CreateTextureID());
            // glTexImage2D fills whichever texture is bound, so the new one has to be bound first.
            device.SetTexture(0, textures[t], kTexDim2D);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels[t]);
            device.SetTextureParams(textures[t], kTexDim2D, kTexFilterNearest, kTexWrapClamp, 1, false);
        }

        static const float positions[3][3] = {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}};
        static const uint8_t colors[3][4] = {{255, 0, 0, 128}, {0, 255, 0, 128}, {0, 0, 255, 128}};
        static const float uvs[3][2] = {{0, 0}, {1, 0}, {0, 1}};
        static const uint16_t indices[3] = {0, 1, 2};
        VertexStreamLayout streams;
        streams.channels[kShaderChannelVertex] = const_cast<float(*)[3]>(positions);
        streams.channels[kShaderChannelColor] = const_cast<uint8_t(*)[4]>(colors);
        streams.channels[kShaderChannelTexCoord0] = const_cast<float(*)[2]>(uvs);
        streams.vertexCount = 3;
        streams.indexData = indices;
        streams.indexCount = 3;
        vbo = device.CreateVBO();
        vbo->UpdateVertexData(streams);
        vbo->UpdateIndexData(streams);
        bindings.Bind(kShaderChannelVertex, kVertexTargetPosition);
        bindings.Bind(kShaderChannelColor, kVertexTargetColor);
        bindings.Bind(kShaderChannelTexCoord0, kVertexTargetTexCoord0);
        // The direct loop only switches GL_BLEND on and off, so the factors that match blends[1]
        // are set once here.
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }

    void DrawThroughDevice(GfxDevice& device) const
    {
        for (int i = 0; i < kDraws; ++i)
        {
            device.SetBlendState(blends[i & 1], 0.0f);
            // Draws 0 to 3 use the first state, 4 to 7 the second, and so on.
            device.SetDepthState(depths[(i >> 2) & 1]);
            device.SetTexture(0, textures[i & 1], kTexDim2D);
            device.SetWorldMatrix(worlds[i]);
            vbo->DrawVBO(bindings, 0, 3, false, 1, 0, 3, 0);
        }
        // Waits until GL has carried out the draws, so the measured time covers their execution
        // and not just their submission.
        glFinish();
    }

    // The calls the device makes for the same draws, written by hand.
    void DrawDirectly() const
    {
        // The cast is unchecked: the device's CreateVBO has to return a GLESVBO.
        const GLESVBO& buffer = static_cast<const GLESVBO&>(*vbo);
        VertexStreamLayout layout;
        buffer.GetStreamLayout(layout);
        const uint16_t* indices = static_cast<const uint16_t*>(layout.indexData);
        for (int i = 0; i < kDraws; ++i)
        {
            if (i & 1)
                glEnable(GL_BLEND);
            else
                glDisable(GL_BLEND);
            // Draw 0 has to set GL_LESS again, since draw 9999 of the run before leaves GL_LEQUAL
            // (9999 >> 2 is 2499, which is odd).
            if ((i & 3) == 0)
                glDepthFunc((i >> 2) & 1 ? GL_LEQUAL : GL_LESS);
            glBindTexture(GL_TEXTURE_2D, textures[i & 1]);
            Matrix4x4f modelview;
            // OpenGL ES 1.1 has one modelview matrix, so view and world are combined for each
            // draw. glLoadMatrixf writes to the current matrix mode, which has to be modelview
            // here.
            MultiplyMatrices4x4(view, worlds[i], modelview);
            glLoadMatrixf(modelview.GetPtr());
            // While a buffer is bound, GL takes the pointer arguments below as offsets into it, so
            // the bind comes first.
            glBindBuffer(GL_ARRAY_BUFFER, buffer.GetBufferName());
            glVertexPointer(3, GL_FLOAT, buffer.GetStride(), layout.channels[kShaderChannelVertex]);
            glColorPointer(4, GL_UNSIGNED_BYTE, buffer.GetStride(), layout.channels[kShaderChannelColor]);
            // glTexCoordPointer applies to the active client texture unit.
            glClientActiveTexture(GL_TEXTURE0);
            glTexCoordPointer(2, GL_FLOAT, buffer.GetStride(), layout.channels[kShaderChannelTexCoord0]);
            glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_SHORT, indices);
            glBindBuffer(GL_ARRAY_BUFFER, 0);
        }
        glFinish();
    }

    Matrix4x4f view;
    std::vector<Matrix4x4f> worlds;
    // The scene holds the states as plain pointers and does not delete them.
    const BlendState* blends[2] = {};
    const DepthState* depths[2] = {};
    unsigned textures[2] = {};
    std::unique_ptr<VBO> vbo;
    VertexChannelBindings bindings;
};

void BM_DeviceDrawsAgainstDirectGL(benchmark::State& state)
{
    std::unique_ptr<HeadlessSurface> surface = HeadlessSurface::Create(kSize, kSize, LogHostMessage);
    if (surface == nullptr)
    {
        // The reporter counts this as an error, so the program ends with exit code 1.
        state.SkipWithError("no headless OpenGL ES 1.1 context");
        return;
    }
    // Locals are destroyed in reverse order: the scene goes before the device that made its
    // objects, and the device before its surface.
    std::unique_ptr<GfxDevice> device = CreateGfxDevice(*surface);
    Scene scene(*device);
    // Both loops leave GL in the state the device's caches expect: the last draw of each is alike.
    // The warm-up lets llvmpipe compile the state combinations both sides use.
    MeasureAgainstBaseline(
        state, "10 000 draws with state changes through the device / the same GL calls made directly",
        [&] {
            device->GetFrameStats().ResetFrame();
            scene.DrawThroughDevice(*device);
        },
        [&] { scene.DrawDirectly(); }, 10);
    // The benchmark's time is the engine's time, so the resulting rate is draws per second through
    // the device; 41 rounds make 410 000 draws.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kDraws);
    // Releases the buffer while the device and its context still exist.
    scene.vbo.reset();
}
// Manual time is required because MeasureAgainstBaseline reports each round's time itself. With an
// odd number of rounds the median is one measured ratio, not the mean of two; the device goes
// first in 20 of the 41.
BENCHMARK(BM_DeviceDrawsAgainstDirectGL)->UseManualTime()->Iterations(41)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksAndPrintRatios(argc, argv);
}
