// Vertex channel sizes and the conversion of channel arrays into interleaved vertices.
#include "Runtime/GfxDevice/VertexStreamLayout.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"

#include <cstring>

namespace
{
// Packs the separate channel arrays of a mesh into one array of interleaved vertices. The non-null
// channel pointers form a mask, the mask is looked up in a fixed table of sets, and a listed set
// is copied vertex by vertex in enum order. ComputeVertexDataSize counts the same non-null
// channels, so a caller sizes the destination with it before it calls BuildVertexBufferData.
// Nothing is kept between calls.
constexpr uint32_t P = kShaderChannelsVertex;
constexpr uint32_t N = kShaderChannelsNormal;
constexpr uint32_t C = kShaderChannelsColor;
constexpr uint32_t U = kShaderChannelsTexCoord0;
constexpr uint32_t UU = kShaderChannelsTexCoord0 | kShaderChannelsTexCoord1;
constexpr uint32_t T = kShaderChannelsTangent;

// The channel sets the interleaving routines cover. Both texture coordinates are 8 bytes, so
// a set with only the second one is looked up as if it had the first.
constexpr uint32_t kSupportedSets[] = {
    P,
    P | T,
    P | N,
    P | U,
    P | C,
    P | N | T,
    P | N | U,
    P | N | C,
    P | U | T,
    P | UU,
    P | C | T,
    P | C | U,
    P | N | U | T,
    P | N | UU,
    P | N | C | U,
    P | N | C | T,
    P | C | U | T,
    P | C | UU,
    P | N | UU | T,
    P | N | C | U | T,
    P | N | C | UU,
    P | N | C | UU | T,
};
// Each set holds P, so vertices without positions are refused. Tangents with both texture
// coordinates are listed only together with normals: P | UU | T finds no entry.
static_assert(sizeof(kSupportedSets) / sizeof(kSupportedSets[0]) == 22);

uint32_t PresentChannels(const VertexStreamLayout& streams)
{
    uint32_t mask = 0;
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
    {
        if (streams.channels[channel] != nullptr)
            mask |= 1u << channel;
    }
    return mask;
}
} // namespace

size_t ComputeVertexDataSize(const VertexStreamLayout& streams)
{
    size_t vertexSize = 0;
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
    {
        if (streams.channels[channel] != nullptr)
            vertexSize += kVertexChannelSizes[channel];
    }
    // A negative count becomes 0 before the cast, which would otherwise wrap it to a huge size.
    return vertexSize * static_cast<size_t>(streams.vertexCount > 0 ? streams.vertexCount : 0);
}

bool IsSupportedVertexChannelSet(uint32_t channelMask)
{
    // Flipping both bits moves the second coordinate's bit to the first: position with only the
    // second set is 1 + 16 = 17, and 17 ^ 24 = 9, which is P | U.
    if ((channelMask & kShaderChannelsTexCoord1) != 0 && (channelMask & kShaderChannelsTexCoord0) == 0)
        channelMask ^= kShaderChannelsTexCoord1 | kShaderChannelsTexCoord0;
    for (uint32_t set : kSupportedSets)
    {
        if (set == channelMask)
            return true;
    }
    return false;
}

int BuildVertexBufferData(const VertexStreamLayout& streams, void* destination)
{
    const uint32_t present = PresentChannels(streams);
    if (!IsSupportedVertexChannelSet(present))
        return 0;

    // The present channels are gathered without gaps, so the copy loop below tests no absent ones.
    const uint8_t* sources[kShaderChannelCount] = {};
    int sizes[kShaderChannelCount] = {};
    int sourceStrides[kShaderChannelCount] = {};
    int count = 0;
    int stride = 0;
    int colorSlot = -1;
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
    {
        if ((present & (1u << channel)) == 0)
            continue;
        if (channel == kShaderChannelColor)
            colorSlot = count;
        sources[count] = static_cast<const uint8_t*>(streams.channels[channel]);
        sizes[count] = kVertexChannelSizes[channel];
        sourceStrides[count] = streams.strides[channel] != 0 ? streams.strides[channel] : kVertexChannelSizes[channel];
        stride += kVertexChannelSizes[channel];
        ++count;
    }

    const bool swapRedBlue = GetGraphicsCaps().vertexColorsBGRA;
    uint8_t* out = static_cast<uint8_t*>(destination);
    for (int vertex = 0; vertex < streams.vertexCount; ++vertex)
    {
        for (int i = 0; i < count; ++i)
        {
            std::memcpy(out, sources[i], sizes[i]);
            // The swap is done in the destination, so the mesh keeps its own byte order: 10 20 30
            // 40 is stored as 30 20 10 40.
            if (i == colorSlot && swapRedBlue)
            {
                const uint8_t red = out[0];
                out[0] = out[2];
                out[2] = red;
            }
            // The source moves by its own stride and the output by the bare channel size. With
            // position and one texture coordinate the stride is 20, so vertex 1 has its coordinate
            // at byte 32.
            sources[i] += sourceStrides[i];
            out += sizes[i];
        }
    }
    return stride;
}
