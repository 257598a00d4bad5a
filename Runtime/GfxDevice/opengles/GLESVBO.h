// The OpenGL ES vertex buffer: an interleaved copy of a mesh's vertex channels, uploaded into
// a GL buffer object unless it is kept in client memory, drawn with the mesh's own 16-bit indices.
#pragma once

#include "Runtime/GfxDevice/VBO.h"

#include <cstdlib>
#include <memory>

class GfxDevice;

class GLESVBO final : public VBO
{
public:
    explicit GLESVBO(GfxDevice& device) : m_Device(device) {}
    ~GLESVBO() override;

    void UpdateVertexData(const VertexStreamLayout& streams) override;
    // Keeps the streams' index data pointer, index size and count; nothing is copied.
    void UpdateIndexData(const VertexStreamLayout& streams) override;
    void DrawVBO(const VertexChannelBindings& bindings, uint32_t firstByte, uint32_t indexCount, bool isStrip,
                 uint32_t triangleCount, uint32_t firstVertex, uint32_t vertexCount, uint32_t missingChannels) override;
    void DrawCustomIndexed(const VertexChannelBindings& bindings, const uint16_t* indices, uint32_t indexCount,
                           bool isStrip, uint32_t triangleCount, uint32_t firstVertex, uint32_t vertexEnd,
                           uint32_t vertexCount, uint32_t missingChannels) override;
    void ReleaseBuffers() override;
    void CreateBuffer() override;
    bool MapStreams(VertexStreamLayout& outLayout) override;
    void UnmapStreams() override;
    bool IsBufferLost() const override;
    bool MapStreamsForRead(VertexStreamLayout& outLayout) override;
    bool GetStreamLayout(VertexStreamLayout& outLayout) const override;

    unsigned GetBufferName() const { return m_VertexBuffer; }
    int GetStride() const { return m_Stride; }
    size_t GetVertexDataSize() const { return m_VertexDataSize; }

private:
    struct FreeDeleter
    {
        void operator()(void* memory) const { std::free(memory); }
    };

    // The layout with its channels as client pointers into the vertex copy.
    void GetClientLayout(VertexStreamLayout& outLayout) const;
    bool GenerateBuffer();
    void ClearChannels();
    void Upload();
    void DrawIndexed(const VertexChannelBindings& bindings, const uint16_t* indices, uint32_t indexCount, bool isStrip,
                     uint32_t triangleCount, uint32_t vertexCount, uint32_t missingChannels);

    GfxDevice& m_Device;
    VertexStreamLayout m_Layout;
    unsigned m_VertexBuffer = 0;
    size_t m_VertexDataSize = 0;
    int m_Stride = 0;
    std::unique_ptr<uint8_t, FreeDeleter> m_VertexData;
    bool m_ReadOnlyMapping = false;
};
