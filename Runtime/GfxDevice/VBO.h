// A vertex buffer: one mesh's interleaved vertex data (uploaded into a GL buffer when it can)
// drawn by index ranges with the vertex inputs the current pass binds.
#pragma once

#include "Runtime/GfxDevice/VertexStreamLayout.h"
#include "Runtime/Shaders/VertexChannelBindings.h"

#include <cstdint>

enum VBOKind
{
    // Uploaded into a GL buffer object.
    kVBOStatic = 0,
    // Kept only in client memory: rewritten every frame (skinned meshes), never uploaded.
    kVBOClientMemory = 1
};

class VBO
{
public:
    virtual ~VBO() = default;
    VBO(const VBO&) = delete;
    VBO& operator=(const VBO&) = delete;

    virtual void UpdateVertexData(const VertexStreamLayout& streams) = 0;
    virtual void UpdateIndexData(const VertexStreamLayout& streams) = 0;
    virtual void DrawVBO(const VertexChannelBindings& bindings, uint32_t firstByte, uint32_t indexCount, bool isStrip,
                         uint32_t triangleCount, uint32_t firstVertex, uint32_t vertexCount,
                         uint32_t missingChannels) = 0;
    virtual void DrawCustomIndexed(const VertexChannelBindings& bindings, const uint16_t* indices, uint32_t indexCount,
                                   bool isStrip, uint32_t triangleCount, uint32_t firstVertex, uint32_t vertexEnd,
                                   uint32_t vertexCount, uint32_t missingChannels) = 0;
    virtual void ReleaseBuffers() = 0;
    virtual void CreateBuffer() = 0;
    virtual bool MapStreams(VertexStreamLayout& outLayout) = 0;
    virtual void UnmapStreams() = 0;
    virtual bool IsBufferLost() const = 0;
    virtual bool MapStreamsForRead(VertexStreamLayout& outLayout) = 0;
    virtual bool GetStreamLayout(VertexStreamLayout& outLayout) const = 0;

    bool AreStreamsMapped() const { return m_StreamsMapped; }
    VBOKind GetKind() const { return m_Kind; }
    void SetKind(VBOKind kind) { m_Kind = kind; }

protected:
    VBO() = default;

    bool m_StreamsMapped = false;
    VBOKind m_Kind = kVBOStatic;
};
