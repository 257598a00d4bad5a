// The scratch vertex buffer for geometry rebuilt every frame: a producer opens a chunk with
// room for some vertices and indices, writes interleaved vertices into it, closes it with the
// counts it wrote and draws it.
#pragma once

#include "Runtime/Shaders/VertexChannelBindings.h"

#include <cstdint>

enum DynamicVBOPrimitive
{
    kDrawIndexedTriangles = 0,
    kDrawTriangleStrip = 1,
    kDrawQuads = 2,
    kDrawIndexedTriangleStrip = 3
};

class DynamicVBO
{
public:
    virtual ~DynamicVBO() = default;
    DynamicVBO(const DynamicVBO&) = delete;
    DynamicVBO& operator=(const DynamicVBO&) = delete;

    // Opens a chunk with room for maxVertices (8 when 0) vertices of the channels in the
    // mask and, for the indexed kinds, maxIndices 16-bit indices; false when there is no room.
    virtual bool GetChunk(uint32_t channelMask, int maxVertices, int maxIndices, DynamicVBOPrimitive primitive,
                          void** outVertices, uint16_t** outIndices) = 0;
    // Closes the chunk with the counts written.
    virtual void ReleaseChunk(int actualVertices, int actualIndices) = 0;
    virtual void DrawChunk(const VertexChannelBindings& bindings) = 0;

    uint32_t GetChannelMask() const { return m_LastChunkShaderChannelMask; }
    int GetStride() const { return m_LastChunkStride; }
    int GetVertexCount() const { return m_LastChunkVertices; }
    int GetIndexCount() const { return m_LastChunkIndices; }
    bool IsChunkOpen() const { return m_LendedChunk; }

protected:
    DynamicVBO() = default;

    // 0: nothing to draw.
    uint32_t m_LastChunkShaderChannelMask = 0;
    int m_LastChunkStride = 0;
    int m_LastChunkVertices = 0;
    int m_LastChunkIndices = 0;
    bool m_LendedChunk = false;
};
