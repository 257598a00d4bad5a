// Interleaving of separate channel arrays into one vertex layout.
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/VertexStreamLayout.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

// Checks how separate channel arrays are merged into one vertex layout: which channel sets are
// accepted, how the bytes are placed, and what a refused set does. BuildVertexBufferData returns
// the size of one vertex, or 0 when the set is not supported.
TEST(VertexStreamLayout, OnlyTheTabledChannelSetsAreInterleaved)
{
    constexpr uint32_t P = kShaderChannelsVertex, N = kShaderChannelsNormal, C = kShaderChannelsColor,
                       U0 = kShaderChannelsTexCoord0, U1 = kShaderChannelsTexCoord1, T = kShaderChannelsTangent;
    struct Case
    {
        uint32_t channels;
        bool supported;
    };
    // Support goes by listed sets, not by a rule on single channels: position, colour, first
    // texture coordinate and tangent pass together, but adding the second texture coordinate
    // fails. The sets here without a position are refused.
    const Case cases[] = {
        {P, true},
        {P | T, true},
        {P | U1, true},
        {P | N | C | U0 | U1 | T, true},
        {P | C | U0 | T, true},
        {P | N | U0 | U1 | T, true},
        {P | U0 | U1 | T, false},
        {P | C | U0 | U1 | T, false},
        {N, false},
        {C | U0, false},
        {0, false},
        {P | N | C, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsSupportedVertexChannelSet(c.channels), c.supported) << c.channels;
}

TEST(VertexStreamLayout, ChannelsArePackedInOrderFromTheirOwnStrides)
{
    // Positions tightly packed, colours every 8 bytes (interleaved with padding), first
    // texture coordinates every 12 bytes.
    const float positions[2][3] = {{1, 2, 3}, {4, 5, 6}};
    const uint8_t colors[2][8] = {{10, 20, 30, 40, 99, 99, 99, 99}, {50, 60, 70, 80, 99, 99, 99, 99}};
    const float uvs[2][3] = {{0.5f, 0.25f, 99}, {0.75f, 1.0f, 99}};
    VertexStreamLayout streams;
    streams.channels[kShaderChannelVertex] = const_cast<float(*)[3]>(positions);
    streams.channels[kShaderChannelColor] = const_cast<uint8_t(*)[8]>(colors);
    streams.strides[kShaderChannelColor] = 8;
    streams.channels[kShaderChannelTexCoord0] = const_cast<float(*)[3]>(uvs);
    streams.strides[kShaderChannelTexCoord0] = 12;
    streams.vertexCount = 2;
    // One packed vertex is 12 bytes of position, 4 of colour and 8 of texture coordinate. The 99
    // values are source padding and must not be copied.
    ASSERT_EQ(ComputeVertexDataSize(streams), 2u * 24u);

    std::vector<uint8_t> out(48, 0xEE);
    ASSERT_EQ(BuildVertexBufferData(streams, out.data()), 24);
    for (int vertex = 0; vertex < 2; ++vertex)
    {
        const uint8_t* v = out.data() + vertex * 24;
        EXPECT_EQ(std::memcmp(v, positions[vertex], 12), 0);
        EXPECT_EQ(std::memcmp(v + 12, colors[vertex], 4), 0);
        EXPECT_EQ(std::memcmp(v + 16, uvs[vertex], 8), 0);
    }

    // Colours in BGRA order swap red and blue.
    GraphicsCaps& caps = GetGraphicsCaps();
    // The capability record is shared by the whole process, so the flag is put back before
    // anything is checked.
    const bool saved = caps.vertexColorsBGRA;
    caps.vertexColorsBGRA = true;
    BuildVertexBufferData(streams, out.data());
    caps.vertexColorsBGRA = saved;
    // Colour starts at byte 12, so 10, 20, 30, 40 is stored as 30, 20, 10, 40.
    EXPECT_EQ(out[12], 30);
    EXPECT_EQ(out[14], 10);
}

TEST(VertexStreamLayout, UnsupportedSetLeavesTheDestinationAlone)
{
    float data[64] = {};
    VertexStreamLayout streams;
    streams.channels[kShaderChannelVertex] = data;
    streams.channels[kShaderChannelTexCoord0] = data;
    streams.channels[kShaderChannelTexCoord1] = data;
    streams.channels[kShaderChannelTangent] = data;
    streams.vertexCount = 1;
    uint8_t out[64];
    std::memset(out, 0xAB, sizeof(out));
    // The set would need 12 + 8 + 8 + 16 = 44 bytes and would fit in the buffer, so the 0 comes
    // from the set being refused, not from lack of room.
    EXPECT_EQ(BuildVertexBufferData(streams, out), 0);
    EXPECT_EQ(out[0], 0xAB);
    EXPECT_EQ(out[63], 0xAB);
}
