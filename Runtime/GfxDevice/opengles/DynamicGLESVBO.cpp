// The OpenGL ES dynamic vertex buffer.
#include "Runtime/GfxDevice/opengles/DynamicGLESVBO.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Utilities/LogAssert.h"

#include <GLES/gl.h>

#include <new>

namespace
{
// Lends client memory to producers of per-frame geometry and draws what they wrote. GetChunk makes
// room and hands out pointers, ReleaseChunk takes the counts really written and works out where
// each channel lies, and DrawChunk can then draw the chunk until the next GetChunk. The chunks
// share one vertex and one index buffer, so a new request ends the previous chunk and lets its
// contents be overwritten. A stored channel mask of 0 means there is nothing to draw.
bool UsesIndices(DynamicVBOPrimitive primitive)
{
    return primitive == kDrawIndexedTriangles || primitive == kDrawIndexedTriangleStrip;
}
} // namespace

DynamicGLESVBO::DynamicGLESVBO(GfxDevice& device) : m_Device(device)
{
    // A failure here leaves a null buffer with capacity 0, and GetChunk then tries the reservation
    // again.
    Reserve(m_VertexBuffer, m_VertexCapacity, kInitialVertexBytes);
    Reserve(m_IndexBuffer, m_IndexCapacity, kInitialIndexBytes);
}

bool DynamicGLESVBO::Reserve(Buffer& buffer, size_t& capacity, size_t bytes)
{
    if (buffer != nullptr && capacity >= bytes)
        return true;
    void* grown = std::realloc(buffer.get(), bytes);
    if (grown == nullptr)
        return false;
    // realloc has already freed or taken over the old block, so the pointer must let go of it
    // without freeing; reset alone would free it a second time.
    buffer.release();
    buffer.reset(static_cast<uint8_t*>(grown));
    capacity = bytes;
    return true;
}

// Leaves the state in which ReleaseChunk and DrawChunk both return at once. The buffers and their
// capacities stay for the next chunk.
void DynamicGLESVBO::CloseEmpty()
{
    m_LendedChunk = false;
    m_LastChunkShaderChannelMask = 0;
    m_LastChunkVertices = 0;
    m_LastChunkIndices = 0;
    m_GrantedVertices = 0;
    m_GrantedIndices = 0;
}

bool DynamicGLESVBO::GetChunk(uint32_t channelMask, int maxVertices, int maxIndices, DynamicVBOPrimitive primitive,
                              void** outVertices, uint16_t** outIndices)
{
    *outVertices = nullptr;
    if (outIndices != nullptr)
        *outIndices = nullptr;
    // The previous chunk is dropped before any check, so a refused request leaves nothing that
    // DrawChunk could draw by mistake.
    CloseEmpty();
    if (maxVertices < 0 || maxIndices < 0)
    {
        ErrorString("Dynamic vertex buffer: negative vertex or index count requested");
        return false;
    }

    int stride = 0;
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
    {
        // Position, colour and one texture coordinate give 12 + 4 + 8 = 24. Mask bits beyond the
        // last channel add nothing and are cut from the stored mask below.
        if ((channelMask & (1u << channel)) != 0)
            stride += GetVertexChannelSize(channel);
    }
    // A request for 0 vertices is given room for 8.
    const int vertices = maxVertices != 0 ? maxVertices : 8;
    // 64-bit sizes: an int count times a stride of at most 60 bytes cannot overflow.
    if (!Reserve(m_VertexBuffer, m_VertexCapacity, static_cast<size_t>(vertices) * stride))
    {
        ErrorString("Dynamic vertex buffer: out of memory for " + std::to_string(vertices) + " vertices");
        return false;
    }
    // Strips and quads without indices get no index memory, whatever count was asked for. An
    // indexed primitive with a maximum of 0 is granted 0 indices, so its release can only be an
    // empty one.
    const bool indexed = maxIndices != 0 && primitive != kDrawTriangleStrip && primitive != kDrawQuads;
    if (indexed && !Reserve(m_IndexBuffer, m_IndexCapacity, static_cast<size_t>(maxIndices) * sizeof(uint16_t)))
    {
        ErrorString("Dynamic vertex buffer: out of memory for " + std::to_string(maxIndices) + " indices");
        return false;
    }

    // Reached only after both reservations succeeded, so a chunk is never open with too little
    // memory.
    m_LendedChunk = true;
    m_Primitive = primitive;
    m_LastChunkShaderChannelMask = channelMask & kShaderChannelsAll;
    m_LastChunkStride = stride;
    m_GrantedVertices = vertices;
    m_GrantedIndices = indexed ? maxIndices : 0;
    *outVertices = m_VertexBuffer.get();
    if (indexed && outIndices != nullptr)
        *outIndices = reinterpret_cast<uint16_t*>(m_IndexBuffer.get());
    return true;
}

void DynamicGLESVBO::ReleaseChunk(int actualVertices, int actualIndices)
{
    if (!m_LendedChunk)
        return;
    const bool indexed = UsesIndices(m_Primitive);
    if (actualVertices < 0 || actualVertices > m_GrantedVertices ||
        (indexed && (actualIndices < 0 || actualIndices > m_GrantedIndices)))
    {
        // More than the chunk had room for was claimed: drawing it would read past the buffers.
        ErrorString("Dynamic vertex buffer: chunk released with more vertices or indices than it was given");
        CloseEmpty();
        return;
    }
    m_LendedChunk = false;
    m_LastChunkVertices = actualVertices;
    m_LastChunkIndices = indexed ? actualIndices : 0;
    if (actualVertices == 0 || (indexed && actualIndices == 0))
    {
        // An empty chunk is valid but not drawn: the zero mask makes DrawChunk return.
        m_LastChunkShaderChannelMask = 0;
        return;
    }

    // Present channels at the running sum of the sizes before them; absent ones have neither a
    // pointer nor a stride.
    size_t offset = 0;
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
    {
        if ((m_LastChunkShaderChannelMask & (1u << channel)) == 0)
        {
            m_Channels[channel] = nullptr;
            m_Strides[channel] = 0;
            continue;
        }
        // With position, colour and one texture coordinate the offsets are 0, 12 and 16, each with
        // stride 24. The pointers hold until a later GetChunk grows the buffer and may move it.
        m_Channels[channel] = m_VertexBuffer.get() + offset;
        m_Strides[channel] = static_cast<uint16_t>(m_LastChunkStride);
        offset += GetVertexChannelSize(channel);
    }
}

bool DynamicGLESVBO::BuildQuadIndices()
{
    // The list is the same for all quad chunks, so it is built at the first quad draw and then
    // kept.
    if (m_QuadIndices != nullptr)
        return true;
    m_QuadIndices.reset(new (std::nothrow) uint16_t[kMaxQuads * 6]);
    if (m_QuadIndices == nullptr)
        return false;
    for (int quad = 0; quad < kMaxQuads; ++quad)
    {
        // Each quad becomes two triangles that share an edge: quad 1 has vertices 4 to 7 and gives
        // 5, 6, 4 and 6, 7, 4. The last index is 16379 * 4 + 3 = 65519, which fits 16 bits.
        const uint16_t first = static_cast<uint16_t>(quad * 4);
        uint16_t* indices = m_QuadIndices.get() + quad * 6;
        indices[0] = first + 1;
        indices[1] = first + 2;
        indices[2] = first;
        indices[3] = first + 2;
        indices[4] = first + 3;
        indices[5] = first;
    }
    return true;
}

void DynamicGLESVBO::DrawChunk(const VertexChannelBindings& bindings)
{
    if (m_LastChunkShaderChannelMask == 0 || m_LendedChunk)
        return;
    // Channels the bindings read but the chunk does not hold.
    const uint32_t missing = bindings.sourceMask & ~m_LastChunkShaderChannelMask;
    m_Device.BindVertexChannelArrays(bindings, m_Channels, m_Strides, missing);
    m_Device.ApplyTextureMatrices();

    const int64_t start = GfxDeviceStats::GetTicks();
    const uint16_t* indices = reinterpret_cast<const uint16_t*>(m_IndexBuffer.get());
    int triangles = 0;
    switch (m_Primitive)
    {
    case kDrawIndexedTriangles:
        glDrawElements(GL_TRIANGLES, m_LastChunkIndices, GL_UNSIGNED_SHORT, indices);
        triangles = m_LastChunkIndices / 3;
        break;
    case kDrawTriangleStrip:
        glDrawArrays(GL_TRIANGLE_STRIP, 0, m_LastChunkVertices);
        triangles = m_LastChunkVertices > 2 ? m_LastChunkVertices - 2 : 0;
        break;
    case kDrawQuads: {
        // Whole quads only, and no more than the quad list covers.
        int quads = m_LastChunkVertices / 4;
        // The division drops an incomplete quad: 10 vertices give 2 quads, 12 indices and 4
        // triangles.
        quads = quads < kMaxQuads ? quads : kMaxQuads;
        if (!BuildQuadIndices())
            return;
        glDrawElements(GL_TRIANGLES, quads * 6, GL_UNSIGNED_SHORT, m_QuadIndices.get());
        triangles = quads * 2;
        break;
    }
    case kDrawIndexedTriangleStrip:
        glDrawElements(GL_TRIANGLE_STRIP, m_LastChunkIndices, GL_UNSIGNED_SHORT, indices);
        triangles = m_LastChunkIndices > 2 ? m_LastChunkIndices - 2 : 0;
        break;
    default:
        return;
    }
    const int64_t elapsed = GfxDeviceStats::GetTicks() - start;
    m_Device.GetFrameStats().AddDrawCall(triangles, m_LastChunkVertices, elapsed, -1);
}
