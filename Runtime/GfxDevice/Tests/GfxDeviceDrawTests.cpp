// Pictures drawn through the device and read back: clears, a screen-covering triangle with
// each vertex channel combination through vertex buffers, the dynamic buffer and immediate
// mode, and texture filtering.
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/Tests/GfxDeviceTestFixture.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Shaders/VertexChannelBindings.h"

#include <cstring>

namespace
{
// The expected colours use only 0 and 255 per channel. These survive the rounding of a 16-bit
// screen, so the pictures can be compared exactly instead of with a tolerance.
const Pixel kWhite{255, 255, 255, 255};
const Pixel kBlack{0, 0, 0, 255};
const Pixel kRed{255, 0, 0, 255};
const Pixel kGreen{0, 255, 0, 255};
const Pixel kBlue{0, 0, 255, 255};
const Pixel kYellow{255, 255, 0, 255};
const Pixel kCyan{0, 255, 255, 255};
const Pixel kMagenta{255, 0, 255, 255};

// Points in the four quadrants: bottom left, bottom right, top left, top right.
const int kProbes[4][2] = {{16, 16}, {48, 16}, {16, 48}, {48, 48}};

// A triangle over the whole 64 x 64 screen. The first texture coordinate runs along x, the
// second along y, so a texture that varies in u shows which set a unit read.
const Vector3f kPositions[3] = {{0.0f, 0.0f, 0.0f}, {128.0f, 0.0f, 0.0f}, {0.0f, 128.0f, 0.0f}};
// The normals point along -z. The device hands GL a directional light's vector negated, so the
// light (0, 0, 1) set in PrepareState shines from -z and meets them face on, while GL's default
// normal (0, 0, 1) stays dark.
const Vector3f kNormals[3] = {{0.0f, 0.0f, -1.0f}, {0.0f, 0.0f, -1.0f}, {0.0f, 0.0f, -1.0f}};
// The coordinate reaches 2 at 128 pixels, so it runs from 0 to 1 over the 64-pixel screen. The
// probes at 16 and 48 land near 0.25 and 0.75, well inside the left and right texel.
const Vector2f kUV0[3] = {{0.0f, 0.0f}, {2.0f, 0.0f}, {0.0f, 2.0f}};
const Vector2f kUV1[3] = {{0.0f, 0.0f}, {0.0f, 2.0f}, {2.0f, 0.0f}};
const float kTangents[3][4] = {{1, 0, 0, 1}, {1, 0, 0, 1}, {1, 0, 0, 1}};
const uint16_t kIndices[3] = {0, 1, 2};

// One combination of channels and the picture it must give. The colour counts only when the
// channel mask includes colours, and the expected pixels are in the order of kProbes.
struct ChannelCase
{
    const char* name;
    uint32_t channels;
    uint8_t color[4];
    Pixel expected[4];
};

constexpr uint32_t P = kShaderChannelsVertex;
constexpr uint32_t N = kShaderChannelsNormal;
constexpr uint32_t C = kShaderChannelsColor;
// PrepareState finds the mask of a unit as U0 << unit, so the two texture coordinate bits have to
// stay next to each other.
constexpr uint32_t U0 = kShaderChannelsTexCoord0;
constexpr uint32_t U1 = kShaderChannelsTexCoord1;
constexpr uint32_t T = kShaderChannelsTangent;

// Texture 0 is white | blue along u, texture 1 white | yellow along u. Without a colour
// channel the current colour is cyan (P) or white (with textures); with normals the triangle
// is lit red by a light the default normal faces away from.
const ChannelCase kChannelCases[] = {
    {"P", P, {}, {kCyan, kCyan, kCyan, kCyan}},
    {"P C", P | C, {255, 255, 0, 255}, {kYellow, kYellow, kYellow, kYellow}},
    {"P N", P | N, {}, {kRed, kRed, kRed, kRed}},
    {"P U0", P | U0, {}, {kWhite, kBlue, kWhite, kBlue}},
    {"P C U0", P | C | U0, {0, 255, 0, 255}, {kGreen, kBlack, kGreen, kBlack}},
    {"P N U0", P | N | U0, {}, {kRed, kBlack, kRed, kBlack}},
    {"P U0 U1", P | U0 | U1, {}, {kWhite, kBlue, kYellow, kBlack}},
    {"P N C U0 U1 T", P | N | C | U0 | U1 | T, {255, 0, 255, 255}, {kMagenta, kBlue, kRed, kBlack}},
};

class DrawTest : public GfxDeviceTest
{
protected:
    void SetUp() override
    {
        GfxDeviceTest::SetUp();
        // Set 0 runs along x and set 1 along y, so the blue half of texture 0 appears on the right
        // and the yellow half of texture 1 at the top. Each quadrant then gets its own product of
        // the two.
        textures[0] = MakeTexture(0, {255, 255, 255, 255}, {0, 0, 255, 255});
        textures[1] = MakeTexture(1, {255, 255, 255, 255}, {255, 255, 0, 255});
    }

    // A 2 x 1 texture on the unit, nearest filtering, clamped.
    unsigned MakeTexture(int unit, std::array<uint8_t, 4> left, std::array<uint8_t, 4> right)
    {
        const unsigned id = static_cast<unsigned>(device->CreateTextureID());
        // Binding comes first because glTexImage2D fills whatever texture is bound to the active
        // unit. The unit is switched off again at the end, so a texture takes part only in draws
        // that ask for it.
        device->SetTexture(unit, id, kTexDim2D);
        uint8_t texels[8];
        std::memcpy(texels, left.data(), 4);
        std::memcpy(texels + 4, right.data(), 4);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
        // The texture has a single level. GL's default minification filter expects mipmaps and
        // would treat it as incomplete, so the filter is set without them.
        device->SetTextureParams(id, kTexDim2D, kTexFilterNearest, kTexWrapClamp, 1, false);
        device->DisableTextureUnit(unit);
        return id;
    }

    // Textures, lighting and the current colour for the channels of the case.
    void PrepareState(const ChannelCase& c)
    {
        // Mid grey is none of the expected colours, so a triangle that was not drawn fails at
        // every probe.
        ClearScreen(ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f));
        for (int unit = 0; unit < 2; ++unit)
        {
            if ((c.channels & (U0 << unit)) != 0)
                device->SetTexture(unit, textures[unit], kTexDim2D);
            else
                device->DisableTextureUnit(unit);
        }
        // Vertex colours take the place of lighting here: the case with both normals and colours
        // is drawn unlit and expects its own magenta modulated by the textures.
        const bool lit = (c.channels & N) != 0 && (c.channels & C) == 0;
        device->SetLighting(lit, false, kColorMatDisabled);
        // Starting from light 0 clears what an earlier case enabled, since all cases of a test
        // share one device.
        device->DisableLights(0);
        if (lit)
        {
            const ColorRGBAf black(0, 0, 0, 1);
            // Ambient, specular and emission are black and only diffuse is red, so red can reach
            // the screen only if the normals arrive and face the light.
            device->SetAmbient(black);
            device->SetMaterial(black, ColorRGBAf(1, 0, 0, 1), black, black, 0.0f);
            GfxVertexLight light;
            light.position = Vector4f(0.0f, 0.0f, 1.0f, 0.0f);
            light.color = ColorRGBAf(1, 1, 1, 1);
            device->SetLight(0, light);
            device->EnableLight(0);
        }
        const bool textured = (c.channels & (U0 | U1)) != 0;
        // White leaves the texels as they are. Cyan, for the untextured case without colours,
        // proves that the current colour is used when the buffer has none.
        device->SetColor(textured ? ColorRGBAf(1, 1, 1, 1) : ColorRGBAf(0, 1, 1, 1));
    }

    // Tangents are never bound. The case that supplies them only checks that the extra channel
    // does not disturb the others.
    VertexChannelBindings BindingsFor(uint32_t channels)
    {
        VertexChannelBindings bindings;
        bindings.Bind(kShaderChannelVertex, kVertexTargetPosition);
        if (channels & C)
            bindings.Bind(kShaderChannelColor, kVertexTargetColor);
        if (channels & N)
            bindings.Bind(kShaderChannelNormal, kVertexTargetNormal);
        if (channels & U0)
            bindings.Bind(kShaderChannelTexCoord0, kVertexTargetTexCoord0);
        if (channels & U1)
            bindings.Bind(kShaderChannelTexCoord1, kVertexTargetTexCoord0 + 1);
        return bindings;
    }

    // The case's channels as separate arrays, as a mesh describes them.
    VertexStreamLayout StreamsFor(const ChannelCase& c)
    {
        VertexStreamLayout streams;
        for (int i = 0; i < 3; ++i)
            std::memcpy(colors[i], c.color, 4);
        // The order must match the channel numbers, because the loop below tests bit 1 << channel
        // of the mask and takes the array at the same index.
        void* arrays[kShaderChannelCount] = {
            const_cast<Vector3f*>(kPositions), const_cast<Vector3f*>(kNormals), colors,
            const_cast<Vector2f*>(kUV0),       const_cast<Vector2f*>(kUV1),     const_cast<float(*)[4]>(kTangents)};
        for (int channel = 0; channel < kShaderChannelCount; ++channel)
            streams.channels[channel] = (c.channels & (1u << channel)) != 0 ? arrays[channel] : nullptr;
        streams.vertexCount = 3;
        streams.indexData = kIndices;
        streams.indexCount = 3;
        streams.indexSize = 2;
        return streams;
    }

    // For the last case magenta is multiplied by both textures: white x white leaves magenta, blue
    // x white leaves blue, white x yellow leaves red, and blue x yellow leaves black.
    void ExpectPicture(const ChannelCase& c)
    {
        for (int probe = 0; probe < 4; ++probe)
        {
            const Pixel pixel = ReadPixelGL(kProbes[probe][0], kProbes[probe][1]);
            EXPECT_EQ(pixel, c.expected[probe])
                << c.name << " at (" << kProbes[probe][0] << ", " << kProbes[probe][1] << ")";
        }
    }

    unsigned textures[2] = {};
    // Kept in the fixture because the layout from StreamsFor points into it. The next call
    // overwrites it, so only the latest layout is valid.
    uint8_t colors[3][4] = {};
};
} // namespace

TEST_F(GfxDeviceTest, ClearWritesTheColourAndReadPixelsReturnsIt)
{
    ClearScreen(ColorRGBAf(1.0f, 0.0f, 1.0f, 1.0f));
    std::vector<uint8_t> pixels(kSize * kSize * 4);
    ASSERT_TRUE(device->ReadPixels(0, 0, kSize, kSize, pixels.data()));
    for (int i = 0; i < kSize * kSize; ++i)
    {
        // ASSERT stops at the first wrong pixel instead of reporting thousands of them.
        ASSERT_EQ((Pixel{pixels[i * 4], pixels[i * 4 + 1], pixels[i * 4 + 2], pixels[i * 4 + 3]}), kMagenta) << i;
    }
    // A grey comes back rounded to the 16-bit screen.
    ClearScreen(ColorRGBAf(0.5f, 0.25f, 0.75f, 1.0f));
    // A channel of 5 bits has steps of 255 / 31, about 8.2, so rounding moves a value by about 4
    // at most, which the tolerance of 5 allows.
    EXPECT_TRUE(PixelNear(ReadPixelGL(3, 3), Pixel{128, 64, 191, 255}, 5));
}

TEST_F(GfxDeviceTest, ReadPixelsReportsARefusedRead)
{
    uint8_t pixel[4];
    EXPECT_FALSE(device->ReadPixels(0, 0, 0, 1, pixel));
    EXPECT_FALSE(device->ReadPixels(0, 0, 1, 1, nullptr));
    // An empty area and a null destination are each refused with one reported error.
    EXPECT_EQ(errors.Errors().size(), 2u);

    // An incomplete framebuffer makes GL refuse the read.
    const GLESExtensions& ext = surface->GetExtensions();
    GLuint empty = 0;
    ext.glGenFramebuffersOES(1, &empty);
    // A framebuffer without attachments is incomplete, and GL answers a read from it with
    // GL_INVALID_FRAMEBUFFER_OPERATION, 0x0506.
    ext.glBindFramebufferOES(GL_FRAMEBUFFER_OES, empty);
    errors.Clear();
    EXPECT_FALSE(device->ReadPixels(0, 0, 1, 1, pixel));
    EXPECT_TRUE(errors.HasErrorContaining("ReadPixels failed (OpenGLES error 0x0506)")) << errors.Errors().size();
    // The surface's framebuffer is bound again before the empty one is deleted, since deleting a
    // bound framebuffer drops the binding to 0. The last read then shows that the refused one left
    // nothing behind.
    ext.glBindFramebufferOES(GL_FRAMEBUFFER_OES, surface->GetRenderFramebuffer());
    ext.glDeleteFramebuffersOES(1, &empty);
    EXPECT_TRUE(device->ReadPixels(0, 0, 1, 1, pixel));
}

TEST_F(DrawTest, VertexBufferDrawsEveryChannelCombination)
{
    for (const ChannelCase& c : kChannelCases)
    {
        PrepareState(c);
        std::unique_ptr<VBO> vbo = device->CreateVBO();
        const VertexStreamLayout streams = StreamsFor(c);
        vbo->UpdateVertexData(streams);
        vbo->UpdateIndexData(streams);
        vbo->DrawVBO(BindingsFor(c.channels), 0, 3, false, 1, 0, 3, 0);
        ExpectPicture(c);
        // DeleteVBO takes over ownership, so the pointer is empty afterwards.
        device->DeleteVBO(std::move(vbo));
    }
    EXPECT_TRUE(errors.Errors().empty());
}

TEST_F(DrawTest, ClientMemoryVertexBufferDrawsEveryChannelCombination)
{
    for (const ChannelCase& c : kChannelCases)
    {
        PrepareState(c);
        std::unique_ptr<VBO> vbo = device->CreateVBO();
        vbo->SetKind(kVBOClientMemory);
        const VertexStreamLayout streams = StreamsFor(c);
        vbo->UpdateVertexData(streams);
        vbo->UpdateIndexData(streams);
        // The indices are passed with the draw itself, so this also covers the path that does not
        // use the buffer's own index data.
        vbo->DrawCustomIndexed(BindingsFor(c.channels), kIndices, 3, false, 1, 0, 3, 3, 0);
        ExpectPicture(c);
    }
}

TEST_F(DrawTest, DynamicBufferDrawsEveryChannelCombination)
{
    DynamicVBO& dynamic = device->GetDynamicVBO();
    for (const ChannelCase& c : kChannelCases)
    {
        PrepareState(c);
        // The device never takes tangents from the dynamic buffer either.
        const uint32_t channels = c.channels & ~T;
        void* vertices = nullptr;
        uint16_t* indices = nullptr;
        // The chunk is asked for with the channels that will be written. The stride from
        // BuildVertexBufferData must equal the chunk's, or the vertices would be read at the wrong
        // places.
        ASSERT_TRUE(dynamic.GetChunk(channels, 3, 3, kDrawIndexedTriangles, &vertices, &indices));
        VertexStreamLayout streams = StreamsFor(c);
        streams.channels[kShaderChannelTangent] = nullptr;
        ASSERT_EQ(BuildVertexBufferData(streams, vertices), dynamic.GetStride());
        std::memcpy(indices, kIndices, sizeof(kIndices));
        // Releasing states how many vertices and indices were really written and ends the writing,
        // so it has to come before the draw.
        dynamic.ReleaseChunk(3, 3);
        dynamic.DrawChunk(BindingsFor(c.channels));
        ExpectPicture(c);
    }
}

TEST_F(DrawTest, ImmediateModeDrawsEveryChannelCombinationWithoutNormals)
{
    for (const ChannelCase& c : kChannelCases)
    {
        if ((c.channels & N) != 0)
            continue; // immediate mode has no way to set a normal
        PrepareState(c);
        device->ImmediateBegin(kPrimitiveTriangles);
        for (int i = 0; i < 3; ++i)
        {
            if (c.channels & C)
                device->ImmediateColor(c.color[0] / 255.0f, c.color[1] / 255.0f, c.color[2] / 255.0f,
                                       c.color[3] / 255.0f);
            // Both coordinates are sent in every case, even where a unit is off; a disabled unit
            // ignores them.
            device->ImmediateTexCoord(0, kUV0[i].x, kUV0[i].y);
            device->ImmediateTexCoord(1, kUV1[i].x, kUV1[i].y);
            device->ImmediateVertex(kPositions[i].x, kPositions[i].y, kPositions[i].z);
        }
        device->ImmediateEnd();
        ExpectPicture(c);
    }
}

TEST_F(DrawTest, BilinearFilteringBlendsNeighbouringTexels)
{
    const unsigned id = MakeTexture(0, {0, 0, 0, 255}, {255, 255, 255, 255});
    // MakeTexture leaves the unit disabled and the filter at nearest, so the texture is set again
    // and its filter changed before drawing.
    device->SetTexture(0, id, kTexDim2D);
    device->SetTextureParams(id, kTexDim2D, kTexFilterBilinear, kTexWrapClamp, 1, false);
    device->SetColor(ColorRGBAf(1, 1, 1, 1));
    ClearScreen(ColorRGBAf(1, 0, 0, 1));
    device->ImmediateBegin(kPrimitiveQuads);
    const float corners[4][2] = {{0, 0}, {0, 64}, {64, 64}, {64, 0}};
    for (const auto& corner : corners)
    {
        device->ImmediateTexCoord(0, corner[0] / 64.0f, 0.5f);
        device->ImmediateVertex(corner[0], corner[1], 0.0f);
    }
    device->ImmediateEnd();
    // Texel centres sit at u = 0.25 and 0.75; halfway between them the two mix evenly.
    EXPECT_TRUE(PixelNear(ReadPixelGL(8, 32), kBlack, 8));
    // The pixel centre 32.5 gives u = 0.508, which is 0.516 of the way from the black centre to
    // the white one, or about 132. Pixels 8 and 56 lie outside the two centres, where clamping
    // leaves pure black and white.
    EXPECT_TRUE(PixelNear(ReadPixelGL(32, 32), Pixel{128, 128, 128, 255}, 10));
    EXPECT_TRUE(PixelNear(ReadPixelGL(56, 32), kWhite, 8));
}
