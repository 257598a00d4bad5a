// The OpenGL ES vertex buffer.
#include "Runtime/GfxDevice/opengles/GLESVBO.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Utilities/LogAssert.h"

#include <GLES/gl.h>

#include <cstdint>

// Keeps an interleaved copy of a mesh's vertices and draws it with indices that stay in the
// caller's memory, which must therefore outlive the draws. UpdateVertexData builds the copy, notes
// where each channel lies and uploads it unless the buffer is of the client-memory kind; both draw
// methods end in DrawIndexed. The copy is kept after the upload, so CreateBuffer can refill a lost
// GL buffer and the map methods can hand out the copy instead of GL memory. A stride of 0 means
// there are no vertices to draw.
GLESVBO::~GLESVBO()
{
    ReleaseBuffers();
}

void GLESVBO::UpdateVertexData(const VertexStreamLayout& streams)
{
    // Tangents never go into a device vertex buffer.
    VertexStreamLayout layout = streams;
    layout.channels[kShaderChannelTangent] = nullptr;
    layout.strides[kShaderChannelTangent] = 0;
    const size_t size = ComputeVertexDataSize(layout);
    // Memory is reused while the size stays the same. A failed allocation records size 0 and a
    // null pointer, so the next update tries again.
    if (size != m_VertexDataSize || m_VertexData == nullptr)
    {
        m_VertexData.reset(size != 0 ? static_cast<uint8_t*>(std::malloc(size)) : nullptr);
        m_VertexDataSize = m_VertexData != nullptr ? size : 0;
        if (size != 0 && m_VertexData == nullptr)
            ErrorString("Could not allocate " + std::to_string(size) + " bytes of vertex data");
    }

    // This also takes the index pointer, size and count from the streams, replacing what an
    // earlier UpdateIndexData stored.
    m_Layout = layout;
    m_Stride = m_VertexData != nullptr ? BuildVertexBufferData(layout, m_VertexData.get()) : 0;
    if (m_Stride == 0)
    {
        // Nothing usable was interleaved: the buffer offers no channels and draws nothing.
        ClearChannels();
        return;
    }

    // Interleaved: every present channel at the running sum of the sizes before it, all with
    // the vertex stride. Kept as byte offsets unless the buffer lives in client memory.
    uint8_t* base = m_Kind == kVBOClientMemory ? m_VertexData.get() : nullptr;
    // Position, normal and one texture coordinate lie at 0, 12 and 24 with stride 32. As a byte
    // offset the position is then a null pointer, so presence has to be read from the strides, not
    // from the channel pointers.
    uintptr_t offset = 0;
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
    {
        if (layout.channels[channel] == nullptr)
        {
            m_Layout.channels[channel] = nullptr;
            m_Layout.strides[channel] = 0;
            continue;
        }
        m_Layout.channels[channel] = reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(base) + offset);
        m_Layout.strides[channel] = static_cast<uint16_t>(m_Stride);
        offset += GetVertexChannelSize(channel);
    }

    if (m_Kind == kVBOClientMemory)
        return;
    // If GL gives no name the copy and its offsets remain, IsBufferLost reports true, and drawing
    // falls back to the copy.
    if (m_VertexBuffer == 0 && !GenerateBuffer())
        return;
    Upload();
}

bool GLESVBO::GenerateBuffer()
{
    glGenBuffers(1, &m_VertexBuffer);
    // The name may be one of a deleted buffer that the device still remembers.
    m_Device.ForgetArrayBuffer(m_VertexBuffer);
    return m_VertexBuffer != 0;
}

void GLESVBO::Upload()
{
    m_Device.BindArrayBuffer(m_VertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_VertexDataSize), m_VertexData.get(), GL_STATIC_DRAW);
    // While an array buffer is bound, GL takes vertex pointers as offsets into it, so it is
    // unbound for draws from client memory.
    m_Device.BindArrayBuffer(0);
    GfxDeviceStats& stats = m_Device.GetFrameStats();
    stats.AddChange(GfxDeviceStats::kStateVBOUpload);
    stats.AddChange(GfxDeviceStats::kStateVBOUploadBytes, static_cast<int>(m_VertexDataSize));
}

void GLESVBO::UpdateIndexData(const VertexStreamLayout& streams)
{
    m_Layout.indexData = streams.indexData;
    m_Layout.indexSize = streams.indexSize;
    m_Layout.indexCount = streams.indexCount;
}

void GLESVBO::GetClientLayout(VertexStreamLayout& outLayout) const
{
    outLayout = m_Layout;
    if (m_Kind == kVBOClientMemory)
        return;
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
    {
        // A stride of 0 marks an absent channel. A null pointer would not do, since it is also the
        // offset of the first channel.
        if (m_Layout.strides[channel] == 0)
            continue;
        const uintptr_t offset = reinterpret_cast<uintptr_t>(m_Layout.channels[channel]);
        outLayout.channels[channel] = m_VertexData.get() + offset;
    }
}

void GLESVBO::DrawVBO(const VertexChannelBindings& bindings, uint32_t firstByte, uint32_t indexCount, bool isStrip,
                      uint32_t triangleCount, uint32_t /*firstVertex*/, uint32_t vertexCount, uint32_t missingChannels)
{
    if (m_Layout.indexData == nullptr)
        return;
    // The start is given in bytes, not indices: 12 begins at the seventh 16-bit index.
    const uint16_t* indices =
        reinterpret_cast<const uint16_t*>(static_cast<const uint8_t*>(m_Layout.indexData) + firstByte);
    DrawIndexed(bindings, indices, indexCount, isStrip, triangleCount, vertexCount, missingChannels);
}

void GLESVBO::DrawCustomIndexed(const VertexChannelBindings& bindings, const uint16_t* indices, uint32_t indexCount,
                                bool isStrip, uint32_t triangleCount, uint32_t /*firstVertex*/, uint32_t /*vertexEnd*/,
                                uint32_t vertexCount, uint32_t missingChannels)
{
    if (indices == nullptr)
        return;
    DrawIndexed(bindings, indices, indexCount, isStrip, triangleCount, vertexCount, missingChannels);
}

void GLESVBO::DrawIndexed(const VertexChannelBindings& bindings, const uint16_t* indices, uint32_t indexCount,
                          bool isStrip, uint32_t triangleCount, uint32_t vertexCount, uint32_t missingChannels)
{
    // Only 16-bit indices are drawn; vertex data that could not be interleaved is not drawn.
    if (m_Layout.indexSize != 2 || m_Stride == 0 || m_VertexData == nullptr)
        return;
    // A static buffer whose GL buffer is lost keeps byte offsets: it is drawn from its copy.
    VertexStreamLayout clientLayout;
    const VertexStreamLayout* layout = &m_Layout;
    if (m_VertexBuffer != 0)
    {
        // The buffer must be bound before the arrays are set, because GL's pointer calls remember
        // the array buffer bound at that moment.
        m_Device.BindArrayBuffer(m_VertexBuffer);
    }
    else if (m_Kind != kVBOClientMemory)
    {
        GetClientLayout(clientLayout);
        layout = &clientLayout;
    }
    m_Device.BindVertexChannelArrays(bindings, layout->channels, layout->strides, missingChannels);
    m_Device.ApplyTextureMatrices();

    const int64_t start = GfxDeviceStats::GetTicks();
    glDrawElements(isStrip ? GL_TRIANGLE_STRIP : GL_TRIANGLES, static_cast<GLsizei>(indexCount), GL_UNSIGNED_SHORT,
                   indices);
    const int64_t elapsed = GfxDeviceStats::GetTicks() - start;
    const int primitives = isStrip ? static_cast<int>(indexCount) - 2 : static_cast<int>(indexCount / 3);
    m_Device.GetFrameStats().AddDrawCall(static_cast<int>(triangleCount), static_cast<int>(vertexCount), elapsed,
                                         primitives);
    if (m_VertexBuffer != 0)
        m_Device.BindArrayBuffer(0);
}

void GLESVBO::ReleaseBuffers()
{
    if (m_VertexBuffer != 0)
        glDeleteBuffers(1, &m_VertexBuffer);
    // Name 0 stands for no buffer. For a kind other than client memory IsBufferLost is then true,
    // but CreateBuffer has no copy to upload until UpdateVertexData has run again.
    m_VertexBuffer = 0;
    m_VertexData.reset();
    m_VertexDataSize = 0;
    ClearChannels();
}

// Only the channels and the stride are reset; the index pointer and the counts in the layout stay.
void GLESVBO::ClearChannels()
{
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
    {
        m_Layout.channels[channel] = nullptr;
        m_Layout.strides[channel] = 0;
    }
    m_Stride = 0;
}

void GLESVBO::CreateBuffer()
{
    // Restores the GL buffer from the kept copy, so without a copy there is nothing to do.
    if (m_Kind == kVBOClientMemory || m_VertexData == nullptr)
        return;
    if (m_VertexBuffer == 0 && !GenerateBuffer())
        return;
    Upload();
}

bool GLESVBO::MapStreams(VertexStreamLayout& outLayout)
{
    // The caller writes into the client copy, not into GL memory, so the changes reach GL only
    // when UnmapStreams uploads them.
    m_Device.BindArrayBuffer(m_VertexBuffer);
    GetClientLayout(outLayout);
    m_StreamsMapped = true;
    m_ReadOnlyMapping = false;
    return true;
}

bool GLESVBO::MapStreamsForRead(VertexStreamLayout& outLayout)
{
    GetClientLayout(outLayout);
    m_StreamsMapped = true;
    m_ReadOnlyMapping = true;
    return true;
}

void GLESVBO::UnmapStreams()
{
    m_StreamsMapped = false;
    // A mapping for reading changed nothing, so it ends without an upload.
    if (m_ReadOnlyMapping)
    {
        m_ReadOnlyMapping = false;
        return;
    }
    if (m_VertexBuffer != 0)
    {
        m_Device.BindArrayBuffer(m_VertexBuffer);
        // The whole copy is sent again, however little of it was written.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_VertexDataSize), m_VertexData.get(), GL_STATIC_DRAW);
    }
    m_Device.BindArrayBuffer(0);
}

bool GLESVBO::IsBufferLost() const
{
    return m_VertexBuffer == 0 && m_Kind != kVBOClientMemory;
}

bool GLESVBO::GetStreamLayout(VertexStreamLayout& outLayout) const
{
    // Outside client memory the channels are byte offsets here, not readable pointers; the map
    // methods give pointers.
    outLayout = m_Layout;
    return true;
}
