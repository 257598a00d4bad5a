// Vertex channels and stream layouts: where each channel of a mesh or a vertex buffer lives,
// and the conversion of separate channel arrays into one interleaved vertex layout.
#pragma once

#include <cstddef>
#include <cstdint>

// Source channels of a mesh, in the order interleaved vertices store them.
enum ShaderChannel
{
    kShaderChannelVertex = 0,
    kShaderChannelNormal,
    kShaderChannelColor,
    kShaderChannelTexCoord0,
    kShaderChannelTexCoord1,
    kShaderChannelTangent,
    kShaderChannelCount
};

enum ShaderChannelMask : uint32_t
{
    kShaderChannelsVertex = 1 << kShaderChannelVertex,
    kShaderChannelsNormal = 1 << kShaderChannelNormal,
    kShaderChannelsColor = 1 << kShaderChannelColor,
    kShaderChannelsTexCoord0 = 1 << kShaderChannelTexCoord0,
    kShaderChannelsTexCoord1 = 1 << kShaderChannelTexCoord1,
    kShaderChannelsTangent = 1 << kShaderChannelTangent,
    kShaderChannelsAll = (1 << kShaderChannelCount) - 1
};

// Target slots of VertexChannelBindings that the fixed-function device reads: position,
// colour, normal and the texture coordinates of units 0-7 (5 + unit). Slot 4 (the pass-wide
// texture coordinate) and the generic attributes 13-28 are never read.
enum VertexChannelTarget
{
    kVertexTargetPosition = 1,
    kVertexTargetColor = 2,
    kVertexTargetNormal = 3,
    kVertexTargetTexCoord0 = 5
};

inline constexpr int kVertexChannelSizes[kShaderChannelCount] = {12, 12, 4, 8, 8, 16};

// Bytes of one vertex of the channel: 12, 12, 4, 8, 8, 16; 0 for no channel. Inline, since
// the batching asks for every channel of every merged mesh.
inline int GetVertexChannelSize(int channel)
{
    return channel >= 0 && channel < kShaderChannelCount ? kVertexChannelSizes[channel] : 0;
}

struct VertexStreamLayout
{
    // Null marks an absent channel. In a mesh's description these point at its channel arrays;
    // in a vertex buffer's layout they are byte offsets into its GL buffer (or client pointers
    // when the buffer lives in client memory).
    void* channels[kShaderChannelCount] = {};
    // 0 means tightly packed (the channel's own size).
    uint16_t strides[kShaderChannelCount] = {};
    const void* indexData = nullptr;
    int indexSize = 2;
    int vertexCount = 0;
    int indexCount = 0;
};

// Vertex count times the sizes of the present channels.
size_t ComputeVertexDataSize(const VertexStreamLayout& streams);

// Interleaves the present channels into destination, packed in channel order, and returns
// the vertex stride; 0 (destination untouched) for a channel set without a copy routine.
int BuildVertexBufferData(const VertexStreamLayout& streams, void* destination);

// True when the channel set (a channel mask) can be interleaved by BuildVertexBufferData.
bool IsSupportedVertexChannelSet(uint32_t channelMask);
