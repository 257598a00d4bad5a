// The OpenGL ES dynamic vertex buffer: one growable client-memory vertex buffer and index
// buffer shared by every producer of per-frame geometry, drawn straight from client memory.
#pragma once

#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/VertexStreamLayout.h"

#include <cstddef>
#include <cstdlib>
#include <memory>

class GfxDevice;

class DynamicGLESVBO final : public DynamicVBO
{
public:
    enum
    {
        kInitialVertexBytes = 32768,
        kInitialIndexBytes = 8096,
        // A quad chunk holds at most this many quads (65520 vertices, within 16-bit indices).
        kMaxQuads = 16380
    };

    explicit DynamicGLESVBO(GfxDevice& device);

    bool GetChunk(uint32_t channelMask, int maxVertices, int maxIndices, DynamicVBOPrimitive primitive,
                  void** outVertices, uint16_t** outIndices) override;
    void ReleaseChunk(int actualVertices, int actualIndices) override;
    void DrawChunk(const VertexChannelBindings& bindings) override;

    size_t GetVertexCapacity() const { return m_VertexCapacity; }
    size_t GetIndexCapacity() const { return m_IndexCapacity; }
    void* const* GetChunkChannels() const { return m_Channels; }
    const uint16_t* GetChunkStrides() const { return m_Strides; }

private:
    struct FreeDeleter
    {
        void operator()(void* memory) const { std::free(memory); }
    };
    using Buffer = std::unique_ptr<uint8_t, FreeDeleter>;

    // Grows the buffer to exactly the given size; on failure the old buffer is kept.
    static bool Reserve(Buffer& buffer, size_t& capacity, size_t bytes);
    bool BuildQuadIndices();
    void CloseEmpty();

    GfxDevice& m_Device;
    void* m_Channels[kShaderChannelCount] = {};
    uint16_t m_Strides[kShaderChannelCount] = {};
    std::unique_ptr<uint16_t[]> m_QuadIndices;
    Buffer m_VertexBuffer;
    size_t m_VertexCapacity = 0;
    Buffer m_IndexBuffer;
    size_t m_IndexCapacity = 0;
    DynamicVBOPrimitive m_Primitive = kDrawIndexedTriangles;
    // What the open chunk was given room for; the released counts may not exceed it.
    int m_GrantedVertices = 0;
    int m_GrantedIndices = 0;
};
